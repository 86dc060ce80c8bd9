/*
 * Checks when coroutines started on a component run, wait and end. The Runner's routines leave
 * their progress in its fields, which the tests read between frames. StartRoutine runs a body up
 * to its first wait at once, and from then on only stepping the harness moves it along. A routine
 * is tied to the component that started it, so deactivating the object or destroying the component
 * ends it.
 */
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/testing/test_harness.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
struct Runner : Component {
    int steps = 0;
    bool finished = false;
    // `steps` reads 1 during the wait and 2 after it.
    Routine CountSeconds(float seconds) {
        ++steps;
        co_await WaitSeconds{seconds};
        ++steps;
        finished = true;
    }
    Routine CountRealSeconds(float seconds) {
        co_await WaitRealSeconds{seconds};
        finished = true;
    }
    // Has no end of its own, so it stops only from outside: by its handle, by deactivation or by
    // destruction.
    Routine EveryFrame() {
        for (;;) {
            ++steps;
            co_await WaitFrame{};
        }
    }
    Routine Inner() {
        co_await WaitFrame{};
        co_await WaitFrame{};
        ++steps;
    }
    Routine Outer() {
        co_await Inner();
        finished = true;
    }
    bool flag = false;
    Routine UntilFlag() {
        // The condition reads the field through `this` at each check, so the component has to
        // outlive the wait.
        co_await WaitUntil{[this] { return flag; }};
        finished = true;
    }
};
}  // namespace

TEST(Routine, RunsAtOnceUpToItsFirstWait) {
    engine::testing::Harness h;
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    r->StartRoutine(r->CountSeconds(1.0f));
    EXPECT_EQ(r->steps, 1);
    EXPECT_FALSE(r->finished);
}

TEST(Routine, ScaledWaitStandsStillAtTimeScaleZeroAndRealWaitDoesNot) {
    engine::testing::Harness h;
    auto* scaled = GameObject::Create("S")->AddComponent<Runner>();
    auto* real = GameObject::Create("R")->AddComponent<Runner>();
    scaled->StartRoutine(scaled->CountSeconds(0.5f));
    real->StartRoutine(real->CountRealSeconds(0.5f));
    // Set before any frame has run, so the scaled wait gets none of the following second.
    Time::SetTimeScale(0);
    h.Seconds(1.0f);
    EXPECT_FALSE(scaled->finished);
    EXPECT_TRUE(real->finished);
    Time::SetTimeScale(1);
    // The extra 0.05 s leaves room for rounding to whole frames.
    h.Seconds(0.55f);
    EXPECT_TRUE(scaled->finished);
}

TEST(Routine, WaitOfHalfASecondEndsAfterThirtyFramesAtSixtyFramesPerSecond) {
    engine::testing::Harness h;
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    r->StartRoutine(r->CountSeconds(0.5f));
    int frames = 0;
    // The cap ends the loop if the routine never finishes, and 100 then fails the check below.
    while (!r->finished && frames < 100) {
        h.Frame();
        ++frames;
    }
    EXPECT_NEAR(frames, 30, 1);
}

TEST(Routine, StopsWithItsComponentAndWithDeactivation) {
    engine::testing::Harness h;
    GameObject* go = GameObject::Create("R");
    auto* r = go->AddComponent<Runner>();
    r->StartRoutine(r->EveryFrame());
    h.Frames(3);
    // One step at the start and one per frame: 1 + 3 = 4.
    EXPECT_EQ(r->steps, 4);
    go->SetActive(false);
    h.Frames(3);
    go->SetActive(true);
    EXPECT_EQ(r->steps, 4) << "deactivation stops the routine for good";

    auto* other = GameObject::Create("O")->AddComponent<Runner>();
    other->StartRoutine(other->EveryFrame());
    Component::Destroy(other);
    h.Frames(3);  // the routine's frame is gone with its component; ASan proves nothing runs on it
    // The count is for the whole world, so it covers the routine stopped by deactivation as well.
    EXPECT_EQ(World::Current().RunningRoutineCount(), 0);
}

TEST(Routine, StoppedByHandle) {
    engine::testing::Harness h;
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    RoutineHandle handle = r->StartRoutine(r->EveryFrame());
    h.Frame();
    r->StopRoutine(handle);
    // Read after the stop, so the check holds however many steps ran before.
    const int steps = r->steps;
    h.Frames(3);
    EXPECT_EQ(r->steps, steps);
}

TEST(Routine, RefusedOnAnInactiveObject) {
    engine::testing::Harness h;
    GameObject* go = GameObject::Create("R");
    auto* r = go->AddComponent<Runner>();
    go->SetActive(false);
    // A refused start returns a handle that reads false.
    EXPECT_FALSE(r->StartRoutine(r->EveryFrame()));
    EXPECT_TRUE(h.Log().ContainsSubstring("cannot start"));
}

TEST(Routine, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
    engine::testing::Harness h;
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    r->StartRoutine(r->Outer());
    // Starting runs Outer into Inner as far as the first wait; the two frames pass Inner's two
    // waits. Whether Outer goes on in that same frame is left open, hence the few more frames
    // allowed below.
    h.Frames(2);
    EXPECT_EQ(r->steps, 1);
    EXPECT_TRUE(h.FramesUntil([&] { return r->finished; }, 3));
}

TEST(Routine, WaitUntilChecksFromTheNextFrame) {
    engine::testing::Harness h;
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    // The condition already holds at the start, yet WaitUntil still suspends once.
    r->flag = true;
    r->StartRoutine(r->UntilFlag());
    EXPECT_FALSE(r->finished);
    h.Frame();
    EXPECT_TRUE(r->finished);
}
