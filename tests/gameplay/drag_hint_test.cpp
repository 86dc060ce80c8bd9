/*
 * Plays the Gameplay scene through a pause and a first swipe, checking when the hint's finger
 * shows.
 */
#include "gameplay/drag_hint.h"

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "tests/gameplay/gameplay_test_support.h"

#include <gtest/gtest.h>

using gameplay_test::SceneHarness;

TEST(DragHint, ShowsOverTheLauncherUntilTheFirstLaunchAndNeverAgain) {
    SceneHarness s;
    s.Load(30);
    DragHint* hint = engine::FindAnyComponent<DragHint>();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->finger->ActiveInHierarchy());
    engine::Time::SetTimeScale(0);  // a pause hides it
    s.h.Frame();
    EXPECT_FALSE(hint->finger->ActiveInHierarchy());
    engine::Time::SetTimeScale(1);
    s.h.Frame();
    s.Swipe(40);
    s.h.Frames(2);
    EXPECT_EQ(engine::FindAnyComponent<DragHint>(true), nullptr);
    EXPECT_EQ(engine::Store::GetInt(DragHint::DONE_KEY, 0), 1);

    // The harness and its store are the same as before, so the flag written after the first swipe
    // is what keeps the hint away here.
    s.Load(30);  // the next run
    EXPECT_EQ(engine::FindAnyComponent<DragHint>(true), nullptr);
}
