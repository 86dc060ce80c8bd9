/*
 * Tests a slot per component type that names the current instance, claimed in OnCreate and given
 * back in OnDestroy. By default the first claimant keeps the slot and a later claim returns false;
 * under NewestWins the later one takes over. The slots are static but are cleared when the engine
 * goes away, and ResetWithEngine extends this to plain globals.
 */
#include "engine/core/scene_instance.h"

#include "engine/core/game_object.h"
#include "engine/testing/test_harness.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;

namespace {
struct Keeper : Component {
    void OnCreate() override {
        // A refused Keeper gives up its whole object. Destruction waits for the end of the frame,
        // so the AddComponent call in progress can still finish.
        if (!SceneInstance<Keeper>::Claim(this)) GameObject::Destroy(&Owner());
    }
    // A refused Keeper comes through here too; passing `this` lets the slot stay with its real
    // holder.
    void OnDestroy() override { SceneInstance<Keeper>::Release(this); }
};

struct Latest : Component {
    void OnCreate() override { SceneInstance<Latest, InstancePolicy::NewestWins>::Claim(this); }
    void OnDestroy() override { SceneInstance<Latest, InstancePolicy::NewestWins>::Release(this); }
};
using LatestInstance = SceneInstance<Latest, InstancePolicy::NewestWins>;
}  // namespace

TEST(SceneInstance, FirstWinsKeepsTheFirstAndTheSecondGivesItsObjectUp) {
    engine::testing::Harness h;
    Keeper* first = GameObject::Create("A")->AddComponent<Keeper>();
    // Held by handle because the object is gone after the frame, when a raw pointer would dangle.
    Handle<GameObject> second = GameObject::Create("B");
    second->AddComponent<Keeper>();
    h.Frame();
    EXPECT_EQ(SceneInstance<Keeper>::Get(), first);
    EXPECT_FALSE(second);
}

TEST(SceneInstance, NewestWinsAndAnOlderOneGoingAwayChangesNothing) {
    engine::testing::Harness h;
    Latest* older = GameObject::Create("Old")->AddComponent<Latest>();
    Latest* newer = GameObject::Create("New")->AddComponent<Latest>();
    EXPECT_EQ(LatestInstance::Get(), newer);
    // The older one releases a slot it has already lost.
    GameObject::Destroy(&older->Owner());
    h.Frame();
    EXPECT_EQ(LatestInstance::Get(), newer);
}

TEST(SceneInstance, ReadsNullOnceTheInstanceIsDestroyed) {
    engine::testing::Harness h;
    Keeper* keeper = GameObject::Create("A")->AddComponent<Keeper>();
    ASSERT_EQ(SceneInstance<Keeper>::Get(), keeper);
    GameObject::Destroy(&keeper->Owner());
    h.Frame();
    EXPECT_EQ(SceneInstance<Keeper>::Get(), nullptr);
    // A new one can claim the free slot.
    Keeper* next = GameObject::Create("B")->AddComponent<Keeper>();
    EXPECT_EQ(SceneInstance<Keeper>::Get(), next);
}

TEST(SceneInstance, TheEngineClearsEverySlotWhenItGoesAway) {
    {
        // The inner scope ends the engine before the checks, with the Keeper never destroyed by
        // hand.
        engine::testing::Harness h;
        GameObject::Create("A")->AddComponent<Keeper>();
        ASSERT_NE(SceneInstance<Keeper>::Get(), nullptr);
    }
    EXPECT_EQ(SceneInstance<Keeper>::Get(), nullptr);
    engine::testing::Harness next;
    EXPECT_EQ(SceneInstance<Keeper>::Get(), nullptr);
}

namespace {
// Plain global state outside any scene, as a manager class keeps its own static instance.
std::shared_ptr<int> plainInstance;
// The initialiser makes the registration run before main; the constant exists to carry that call.
const bool plainInstanceReset = ResetWithEngine([] { plainInstance.reset(); });
}  // namespace

TEST(SceneInstance, StateRegisteredWithResetWithEngineIsClearedWhenTheEngineGoesAway) {
    ASSERT_TRUE(plainInstanceReset);
    {
        engine::testing::Harness h;
        plainInstance = std::make_shared<int>(7);
    }
    EXPECT_EQ(plainInstance, nullptr);
}
