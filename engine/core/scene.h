#pragma once
// Scenes: a build list of named builders, loaded by name or index, replacing or additively.
#include "engine/core/event.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    const std::string& Name() const { return name; }
    int BuildIndex() const { return buildIndex; }
    bool IsLoaded() const { return loaded; }
    // Root objects in creation order.
    const std::vector<GameObject*>& Roots() const { return roots; }

private:
    friend class World;
    friend class SceneManager;
    friend class GameObject;
    friend class Transform;
    std::string name;
    int buildIndex = -1;
    bool loaded = false;
    std::vector<GameObject*> roots;
};

enum class LoadSceneMode { Single, Additive };

// Builds a scene's objects. Runs with the new scene active, so created objects land in it.
using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    // The build list. Indices are the order of registration unless given.
    static void Register(std::string name, SceneBuilder builder);
    static void ClearBuildList();
    static int SceneCountInBuildSettings();
    static int BuildIndexOf(const std::string& name);  // -1 when absent
    static std::string NameOf(int buildIndex);         // empty when absent

    // Requests a load; it is carried out at the end of this frame. Single unloads every loaded scene
    // (objects marked to survive stay). Unknown names or indices log an error and load nothing.
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static void UnloadScene(const std::string& name);

    static Scene* ActiveScene();
    static std::vector<Scene*> LoadedScenes();
    static Scene* GetSceneByName(const std::string& name);

    // Raised after a scene has been built, with the scene and the mode it was loaded in.
    static Event<Scene*, LoadSceneMode>& SceneLoaded();
};

}  // namespace engine
