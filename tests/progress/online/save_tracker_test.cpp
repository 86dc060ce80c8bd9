/*
 * Checks the bookkeeping that decides when a changed document may be sent and when it counts as
 * saved. A send opens with Begin, which hands out a ticket, and closes with Succeeded, Failed or
 * Cancelled. Times are plain seconds supplied by the tests, so no waiting is involved.
 */
#include "progress/online/save_tracker.h"

#include <gtest/gtest.h>

namespace {

TEST(SaveTrackerTest, AChangeIsDirtyUntilASendCarryingItSucceeds) {
    SaveTracker t;
    EXPECT_FALSE(t.ShouldSend(0)) << "nothing changed";
    t.MarkChanged();
    ASSERT_TRUE(t.ShouldSend(0));
    const auto ticket = t.Begin();
    EXPECT_TRUE(t.IsDirty()) << "on its way is not saved";
    EXPECT_FALSE(t.ShouldSend(0)) << "one send at a time";
    t.Succeeded(ticket);
    EXPECT_FALSE(t.IsDirty());
    EXPECT_FALSE(t.ShouldSend(100));
}

TEST(SaveTrackerTest, AChangeMadeWhileASendIsOnItsWayStaysDirtyAfterItsAnswer) {
    SaveTracker t;
    t.MarkChanged();
    const auto first = t.Begin();
    // This change comes after the ticket was taken, so the first answer cannot cover it. Clearing
    // the dirty state on any success would lose it.
    t.MarkChanged();
    t.Succeeded(first);
    EXPECT_TRUE(t.IsDirty());
    EXPECT_TRUE(t.ShouldSend(0));
    t.Succeeded(t.Begin());
    EXPECT_FALSE(t.IsDirty());
}

TEST(SaveTrackerTest, FailuresKeepTheChangeAndHoldTheNextTryBackLongerEachTime) {
    SaveTracker t;
    t.MarkChanged();
    double now = 10;
    const double expectedDelays[] = {1, 2, 4, 8, 16, 30, 30};
    for (double delay : expectedDelays) {
        // Each failure happens at the moment the previous wait ends: at 10, 11, 13, 17, 25, 41 and
        // 71 s. The sixth wait would double to 32 s but is capped at 30.
        t.Failed(t.Begin(), now);
        EXPECT_TRUE(t.IsDirty());
        EXPECT_FALSE(t.ShouldSend(now + delay - 0.01)) << "after a failure the wait is " << delay << " s";
        EXPECT_TRUE(t.ShouldSend(now + delay));
        now += delay;
    }
    t.Succeeded(t.Begin());
    EXPECT_EQ(t.Failures(), 0);
    t.MarkChanged();
    EXPECT_TRUE(t.ShouldSend(now)) << "a success ends the back-off";
}

TEST(SaveTrackerTest, TheRetryDelayDoublesFromOneSecondUpToThirty) {
    EXPECT_EQ(SaveTracker::RetryDelay(0), 0);
    EXPECT_EQ(SaveTracker::RetryDelay(1), 1);
    EXPECT_EQ(SaveTracker::RetryDelay(3), 4);
    EXPECT_EQ(SaveTracker::RetryDelay(5), 16);
    EXPECT_EQ(SaveTracker::RetryDelay(6), 30);
    EXPECT_EQ(SaveTracker::RetryDelay(1000), 30);
}

TEST(SaveTrackerTest, ReplacingTheDocumentKeepsTheSavedStateAsItWas) {
    SaveTracker clean;
    clean.MarkChangedAndSaved();
    EXPECT_FALSE(clean.IsDirty());

    SaveTracker dirty;
    dirty.MarkChanged();
    // The earlier change was never sent, so marking a further one as saved must not hide it. Only
    // MarkAllSaved clears both.
    dirty.MarkChangedAndSaved();
    EXPECT_TRUE(dirty.IsDirty());
    dirty.MarkAllSaved();
    EXPECT_FALSE(dirty.IsDirty());
}

TEST(SaveTrackerTest, ACancelledSendFreesTheSlotAndSavesNothing) {
    SaveTracker t;
    t.MarkChanged();
    t.Cancelled(t.Begin());
    EXPECT_TRUE(t.IsDirty());
    EXPECT_TRUE(t.ShouldSend(0));
    EXPECT_EQ(t.Failures(), 0);
}

}  // namespace
