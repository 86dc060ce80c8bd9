/*
 * Checks loading through the static SceneManager. A scene is registered as a name with a function
 * that builds its objects, and the order of registration gives the build index, from 0. LoadScene
 * only files a request, which the next h.Frame() carries out, so each test loads, steps a frame
 * and then looks for the root objects.
 */
#include "engine/core/scene.h"
#include "engine/core/game_object.h"
#include "engine/testing/test_harness.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(SceneManager, LoadsByNameOrIndexAtTheEndOfTheFrameAndAnnouncesIt) {
    engine::testing::Harness h;
    SceneManager::Register("Login", [](Scene&) { GameObject::Create("LoginRoot"); });
    SceneManager::Register("Menu", [](Scene&) { GameObject::Create("MenuRoot"); });
    // Keeps every announcement in order, so an early or repeated one would show.
    std::vector<std::string> loaded;
    SceneManager::SceneLoaded().Add(
        Callback<Scene*, LoadSceneMode>::Make<void>(nullptr, "t", [&](Scene* s, LoadSceneMode) { loaded.push_back(s->Name()); }));

    // Index 1 is "Menu", the second one registered.
    SceneManager::LoadScene(1);
    EXPECT_TRUE(loaded.empty());
    h.Frame();
    EXPECT_EQ(loaded, std::vector<std::string>{"Menu"});
    EXPECT_EQ(SceneManager::ActiveScene()->BuildIndex(), 1);
    EXPECT_NE(GameObject::Find("MenuRoot"), nullptr);

    // No mode is given, so the new scene replaces the loaded one and its objects go.
    SceneManager::LoadScene("Login");
    h.Frame();
    EXPECT_EQ(GameObject::Find("MenuRoot"), nullptr);
    EXPECT_NE(GameObject::Find("LoginRoot"), nullptr);
}

TEST(SceneManager, AdditiveLoadKeepsTheLoadedScene) {
    engine::testing::Harness h;
    SceneManager::Register("Main", [](Scene&) { GameObject::Create("MainRoot"); });
    SceneManager::Register("Overlay", [](Scene&) { GameObject::Create("OverlayRoot"); });
    SceneManager::LoadScene("Main");
    h.Frame();
    SceneManager::LoadScene("Overlay", LoadSceneMode::Additive);
    h.Frame();
    EXPECT_NE(GameObject::Find("MainRoot"), nullptr);
    EXPECT_NE(GameObject::Find("OverlayRoot"), nullptr);
    // An additive load does not change which scene is active.
    EXPECT_EQ(SceneManager::ActiveScene()->Name(), "Main");
    EXPECT_EQ(SceneManager::LoadedScenes().size(), 2u);
}

TEST(SceneManager, UnknownSceneIsRefusedWithAnError) {
    engine::testing::Harness h;
    SceneManager::Register("Main", [](Scene&) {});
    // Neither an unknown name nor an index past the single registered scene stops the program;
    // both end up in the log.
    SceneManager::LoadScene("Nowhere");
    SceneManager::LoadScene(7);
    h.Frame();
    EXPECT_TRUE(h.Log().ContainsSubstring("'Nowhere' is not in the build list"));
    EXPECT_TRUE(h.Log().ContainsSubstring("build index 7"));
}
