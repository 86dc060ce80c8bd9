/*
 * A static front to the current world, which holds the build list, the loaded scenes and the load
 * event. A scene's build index is its position in the order of registration, so scenes must be
 * registered before they are loaded by name, and clearing the list makes earlier indices
 * meaningless. Loading and unloading are passed to the world as requests.
 */
#include "engine/core/scene.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

void SceneManager::Register(std::string name, SceneBuilder builder) {
    World::Current().buildList.push_back({std::move(name), std::move(builder)});
}
void SceneManager::ClearBuildList() { World::Current().buildList.clear(); }
int SceneManager::SceneCountInBuildSettings() { return static_cast<int>(World::Current().buildList.size()); }

// A linear search in which the first match wins, so a second scene registered under the same name
// is reachable by index only.
int SceneManager::BuildIndexOf(const std::string& name) {
    auto& list = World::Current().buildList;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string SceneManager::NameOf(int buildIndex) {
    auto& list = World::Current().buildList;
    // With three scenes registered, 0 to 2 are valid, while -1 and 3 give an empty name.
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) return {};
    return list[static_cast<size_t>(buildIndex)].name;
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    const int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error("Scene '{}' is not in the build list", name);
        return;
    }
    World::Current().RequestLoad(index, mode);
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) { World::Current().RequestLoad(buildIndex, mode); }
void SceneManager::UnloadScene(const std::string& name) { World::Current().RequestUnload(name); }
Scene* SceneManager::ActiveScene() { return World::Current().ActiveScene(); }
std::vector<Scene*> SceneManager::LoadedScenes() { return World::Current().LoadedScenes(); }

Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (Scene* s : World::Current().LoadedScenes())
        if (s->Name() == name) return s;
    return nullptr;
}

Event<Scene*, LoadSceneMode>& SceneManager::SceneLoaded() { return World::Current().sceneLoaded; }

}  // namespace engine
