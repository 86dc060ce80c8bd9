/*
 * Fixes the order and timing of component callbacks by logging each one as "name.callback" in a
 * global list. The tests change objects between frames, then compare the whole list, so an
 * unexpected callback fails them as surely as a missing one. Clearing the list partway separates
 * callbacks that run at once from those that wait for a frame. The scene test uses handles
 * instead, to see which objects outlive a load.
 */
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/testing/test_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {
// Shared by all recorders in the program, so the fixture empties it before each test.
std::vector<std::string> calls;

struct Recorder : Component {
    std::string name;
    explicit Recorder(std::string n = "r") : name(std::move(n)) {}
    void OnCreate() override { calls.push_back(name + ".create"); }
    void OnEnable() override { calls.push_back(name + ".enable"); }
    void OnDisable() override { calls.push_back(name + ".disable"); }
    void OnStart() override { calls.push_back(name + ".start"); }
    void OnUpdate() override { calls.push_back(name + ".update"); }
    void OnLateUpdate() override { calls.push_back(name + ".late"); }
    void OnFixedUpdate() override { calls.push_back(name + ".fixed"); }
    void OnDestroy() override { calls.push_back(name + ".destroy"); }
};

// Creates its object from inside an update, and just once, so that later frames show that one
// recorder alone.
struct Spawner : Component {
    void OnUpdate() override {
        if (spawned) return;
        spawned = true;
        GameObject::Create("Spawned")->AddComponent<Recorder>("s");
    }
    bool spawned = false;
};
}  // namespace

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
};

TEST_F(Lifecycle, FirstFrameRunsStartThenFixedThenUpdateThenLate) {
    // This frame time is long enough for the first frame to include one fixed step. Tests that
    // expect no ".fixed" entry use shorter frames.
    engine::testing::Harness h(engine::testing::HarnessOptions{.frameTime = 0.02f});
    GameObject::Create("A")->AddComponent<Recorder>("a");
    // Both callbacks have already run inside AddComponent, before any frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.create", "a.enable"}));
    calls.clear();
    h.Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.start", "a.fixed", "a.update", "a.late"}));
}

TEST_F(Lifecycle, ComponentOnAnInactiveObjectIsCreatedAtItsFirstActivation) {
    engine::testing::Harness h;
    GameObject* go = GameObject::Create("A");
    // Must come before AddComponent; on an active object the component would be created and
    // enabled straight away.
    go->SetActive(false);
    go->AddComponent<Recorder>("a");
    h.Frame();
    EXPECT_TRUE(calls.empty());
    go->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.create", "a.enable"}));
}

TEST_F(Lifecycle, DeactivatingAParentDisablesChildrenAndDestroyCallsDisableThenDestroy) {
    engine::testing::Harness h(engine::testing::HarnessOptions{.frameTime = 0.01f});
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", &parent->GetTransform());
    child->AddComponent<Recorder>("c");
    h.Frame();
    calls.clear();
    parent->SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"c.disable"}));
    // The child's own flag is untouched and only its state in the hierarchy follows the parent, so
    // reactivating the parent is enough to enable it again.
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    calls.clear();
    parent->SetActive(true);
    // Takes effect during the next frame, so the list still holds just the enable caused by the
    // line above.
    GameObject::Destroy(parent);
    EXPECT_EQ(calls, (std::vector<std::string>{"c.enable"})) << "nothing is destroyed before the end of the frame";
    calls.clear();
    h.Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"c.disable", "c.destroy"}))
        << "an object on its way out gets no more frame callbacks";
}

TEST_F(Lifecycle, ComponentCreatedDuringUpdateStartsNextFrame) {
    engine::testing::Harness h(engine::testing::HarnessOptions{.frameTime = 0.001f});
    GameObject::Create("Spawner")->AddComponent<Spawner>();
    h.Frame();
    // The object was born during the update, yet neither its start nor its late update ran in that
    // same frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"s.create", "s.enable"}));
    calls.clear();
    h.Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"s.start", "s.update", "s.late"}));
}

TEST_F(Lifecycle, DisabledComponentGetsNoFrameCallbacks) {
    engine::testing::Harness h(engine::testing::HarnessOptions{.frameTime = 0.01f});
    auto* r = GameObject::Create("A")->AddComponent<Recorder>("a");
    // Creation and enabling are already over by now, but the start has not happened. It waits
    // through the disabled frames and runs in the first frame after enabling.
    r->SetEnabled(false);
    calls.clear();
    h.Frames(2);
    EXPECT_TRUE(calls.empty());
    r->SetEnabled(true);
    h.Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.enable", "a.start", "a.update", "a.late"}));
}

TEST_F(Lifecycle, ObjectsMarkedToSurviveOutliveASceneLoad) {
    engine::testing::Harness h;
    SceneManager::Register("One", [](Scene&) { GameObject::Create("InOne"); });
    SceneManager::Register("Two", [](Scene&) {});
    SceneManager::LoadScene("One");
    h.Frame();
    // A handle can be tested after its object is gone, where a raw pointer would be left dangling.
    Handle<GameObject> survivor = GameObject::Create("Survivor");
    DontDestroyOnLoad(survivor.Get());
    Handle<GameObject> local = GameObject::Find("InOne");
    // Stops here if the first scene did not load; otherwise the final check that this object is
    // gone would pass for the wrong reason.
    ASSERT_TRUE(local);
    SceneManager::LoadScene("Two");
    h.Frame();
    EXPECT_TRUE(survivor);
    EXPECT_FALSE(local);
}
