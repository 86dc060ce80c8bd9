/*
 * Drives the update service with frames and counts what it calls: per-frame, physics-step, pause
 * and unpause handlers, and actions run once after a delay or repeatedly. Recorders are bound as
 * callbacks, and some tests also write to a journal to compare order. Handlers can be added or
 * removed during a raise without changing it, while timed actions are checked from the newest
 * entry to the oldest. Timed actions follow the time scale; per-frame handlers do not. The last
 * tests cover clearing, destroyed targets and the single shared instance.
 */
#include "services/update_service.h"

#include "service_test_support.h"

#include "engine/core/time.h"

#include <stdexcept>

namespace {

class UpdateServiceTest : public ServicesTest {
protected:
    UpdateService* service = AddUpdateService();
    Recorder a;
    Recorder b;
};

// Writes "update" into a journal in its own per-frame pass.
class UpdateJournal : public engine::Component {
public:
    // Null until a test sets it. OnUpdate() uses it without a check, so it has to be set before
    // the first frame runs.
    std::vector<std::string>* journal = nullptr;
    void OnUpdate() override { journal->push_back("update"); }
};

TEST_F(UpdateServiceTest, AHandlerAddedTwiceRunsTwicePerFrameAndOneRemovalLeavesOne) {
    // The last argument marks a handler as surviving ClearAllEvents(false). Equal handlers are not
    // merged, so this one is recorded twice.
    service->AddOnUpdateHandler(a.TickCallback(), false);
    service->AddOnUpdateHandler(a.TickCallback(), false);
    h.Frame();
    EXPECT_EQ(a.runs, 2);

    service->RemoveOnUpdateHandler(a.TickCallback(), false);  // a freshly bound, equal callback
    h.Frame();
    // Two runs from the first frame and one from the second: a removal takes one matching entry,
    // not both.
    EXPECT_EQ(a.runs, 3);
}

TEST_F(UpdateServiceTest, RemovingAHandlerThatWasNeverAddedChangesNothing) {
    service->AddOnUpdateHandler(a.TickCallback(), false);
    // A callback matches when both its target and its operation are equal; these two removals each
    // differ in one of them.
    service->RemoveOnUpdateHandler(a.TockCallback(), false);  // same target, other operation
    service->RemoveOnUpdateHandler(b.TickCallback(), false);  // same operation, other target
    h.Frame();
    EXPECT_EQ(a.runs, 1);
    EXPECT_EQ(service->RecordedHandlerCount(false), 1);
}

TEST_F(UpdateServiceTest, ChangesMadeByAHandlerDuringARaiseTakeEffectFromTheNextRaise) {
    struct Changer {
        UpdateService* service;
        Recorder* added;
        Recorder* removed;
        void Change() {
            service->AddOnUpdateHandler(added->TickCallback(), false);
            service->RemoveOnUpdateHandler(removed->TickCallback(), false);
        }
    } changer{service, &a, &b};
    // The changer is added before b, so it removes b before b's turn comes. That b still runs
    // shows that a raise works through the handlers it had at its start.
    service->AddOnUpdateHandler(engine::Callback<>::Bind(&changer, &Changer::Change), false);
    service->AddOnUpdateHandler(b.TickCallback(), false);

    h.Frame();
    EXPECT_EQ(a.runs, 0) << "added during the raise: not part of it";
    EXPECT_EQ(b.runs, 1) << "removed during the raise: still part of it";
    h.Frame();
    EXPECT_EQ(a.runs, 1);
    EXPECT_EQ(b.runs, 1);
}

TEST_F(UpdateServiceTest, AFailingHandlerStopsOnlyThatRaiseAndIsLogged) {
    struct Thrower {
        void Fail() { throw std::runtime_error("broken handler"); }
    } thrower;
    // Added first, so the exception cuts the raise off before it reaches the second handler.
    service->AddOnUpdateHandler(engine::Callback<>::Bind(&thrower, &Thrower::Fail), false);
    service->AddOnUpdateHandler(a.TickCallback(), false);
    h.Frame();
    EXPECT_EQ(a.runs, 0);
    EXPECT_TRUE(h.Log().ContainsSubstring("broken handler"));

    // The failing handler stays registered after throwing, so it has to be removed for the next
    // raise to get past it.
    service->RemoveOnUpdateHandler(engine::Callback<>::Bind(&thrower, &Thrower::Fail), false);
    h.Frame();
    EXPECT_EQ(a.runs, 1);
}

TEST_F(UpdateServiceTest, FixedStepHandlersRunOncePerPhysicsStep) {
    service->AddOnFixedUpdateHandler(a.TickCallback(), false);
    h.Seconds(1.0f);  // 50 steps of 0.02 s
    // One run more or less is allowed, since 60 frames of summed time need not land exactly on the
    // 50th step.
    EXPECT_NEAR(a.runs, 50, 1);
}

TEST_F(UpdateServiceTest, PauseAndUnpauseRaiseTheirEventsAndTouchNothingElse) {
    service->AddOnPauseHandler(a.TickCallback(), false);
    service->AddOnUnpauseHandler(b.TickCallback(), true);
    // This recorder counts ticks and tocks together: the pause makes one run and the timed action
    // the second.
    service->AddActionToExecuteInSeconds(a.TockCallback(), 0.05f);
    service->Pause();
    EXPECT_EQ(a.runs, 1);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    service->Unpause();
    EXPECT_EQ(b.runs, 1);
    // Four frames are about 0.067 s, enough for the 0.05 s delay; Pause() did not stop the clock.
    h.Frames(4);
    EXPECT_EQ(a.runs, 2) << "the timed action still ran";
}

TEST_F(UpdateServiceTest, AZeroDelayActionRunsAfterTheFramesPerFrameWork) {
    std::vector<std::string> journal;
    a.journal = &journal;
    auto* other = engine::GameObject::Create("Other")->AddComponent<UpdateJournal>();
    other->journal = &journal;
    h.Frame();
    // Drops what the setup frame wrote, so the journal compared below holds a single frame.
    journal.clear();

    service->AddActionToExecuteInSeconds(a.TickCallback(), 0.0f);
    h.Frame();
    // The action was scheduled before the frame, yet it runs after the component's own update,
    // even with no delay.
    EXPECT_EQ(journal, (std::vector<std::string>{"update", "tick"}));
    h.Frames(3);
    EXPECT_EQ(a.runs, 1) << "a one-shot action runs once";
}

TEST_F(UpdateServiceTest, AOneSecondActionRunsAfterAboutOneSecondOfPlay) {
    service->AddActionToExecuteInSeconds(a.TickCallback(), 1.0f);
    // 58 frames are about 0.97 s and 62 about 1.03 s, which leaves two frames of room on either
    // side of the due time.
    h.Frames(58);
    EXPECT_EQ(a.runs, 0);
    h.Frames(4);
    EXPECT_EQ(a.runs, 1);
    EXPECT_EQ(service->ActionsToExecuteCount(), 0);
}

TEST_F(UpdateServiceTest, AtTimeScaleZeroTimedActionsWaitWhilePerFrameHandlersKeepRunning) {
    Recorder oneShot;
    service->AddActionToExecuteInSeconds(oneShot.TickCallback(), 1.0f);
    service->AddActionToRepeat(a.TickCallback(), 0.1f);
    service->AddOnUpdateHandler(b.TickCallback(), false);
    service->SetTimeScale(0.0f);
    // Two seconds of frames, longer than both delays, so either timed action would have run if
    // time were passing.
    h.Frames(120);
    EXPECT_EQ(oneShot.runs + a.runs, 0);
    EXPECT_EQ(b.runs, 120);

    service->SetTimeScale(1.0f);
    h.Frames(58);
    EXPECT_EQ(oneShot.runs, 0);
    // A period of 0.1 s is six frames, or seven when rounding leaves the sum just short. Dropped
    // overshoot does not make up for that, and 58 frames hold at least eight periods of seven.
    EXPECT_GE(a.runs, 8);
    h.Frames(4);
    EXPECT_EQ(oneShot.runs, 1) << "about one second of play after the time scale came back";
}

TEST_F(UpdateServiceTest, RemovingOneOfTwoEqualPendingActionsTakesTheOlderAndAllTakesBoth) {
    service->AddActionToExecuteInSeconds(a.TickCallback(), 0.1f);  // older
    service->AddActionToExecuteInSeconds(a.TickCallback(), 0.5f);  // newer
    service->RemoveActionToExecute(a.TickCallback(), false);
    EXPECT_EQ(service->ActionsToExecuteCount(), 1);
    // 0.3 s lies between the two delays. Had the newer entry been removed, the older one would
    // have run by now.
    h.Seconds(0.3f);
    EXPECT_EQ(a.runs, 0) << "the older (0.1 s) entry is the one that went";
    h.Seconds(0.3f);
    EXPECT_EQ(a.runs, 1);

    service->AddActionToExecuteInSeconds(a.TickCallback(), 0.1f);
    service->AddActionToExecuteInSeconds(b.TickCallback(), 0.1f);
    service->AddActionToExecuteInSeconds(a.TickCallback(), 0.1f);
    // With true, both entries of a go and the one of b between them stays. The count of a below is
    // still the single run from the first half of the test.
    service->RemoveActionToExecute(a.TickCallback(), true);
    EXPECT_EQ(service->ActionsToExecuteCount(), 1);
    h.Seconds(0.2f);
    EXPECT_EQ(a.runs, 1);
    EXPECT_EQ(b.runs, 1);
}

TEST_F(UpdateServiceTest, AmongActionsDueInTheSameFrameTheNewestRunsFirst) {
    std::vector<std::string> journal;
    a.journal = &journal;
    // Both delays are shorter than a frame of about 0.017 s, so both actions are due in the same
    // check.
    service->AddActionToExecuteInSeconds(a.TickCallback(), 0.01f);
    service->AddActionToExecuteInSeconds(a.TockCallback(), 0.01f);
    h.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"tock", "tick"}));
}

TEST_F(UpdateServiceTest, AnActionThatSchedulesItselfRunsOncePerFrame) {
    struct Again {
        UpdateService* service;
        int runs = 0;
        void Run() {
            ++runs;
            // The entry added here waits for the next frame although its delay is zero. If it ran
            // in the same check, the action would keep scheduling itself and the check would never
            // end.
            service->AddActionToExecuteInSeconds(engine::Callback<>::Bind(this, &Again::Run), 0.0f);
        }
    } again{service};
    service->AddActionToExecuteInSeconds(engine::Callback<>::Bind(&again, &Again::Run), 0.0f);
    h.Frames(5);
    EXPECT_EQ(again.runs, 5);
    // The fifth run has scheduled the sixth, which is still waiting.
    EXPECT_EQ(service->ActionsToExecuteCount(), 1);
}

TEST_F(UpdateServiceTest, ARepeatingActionRunsAtMostOncePerFrameAndFirstAfterOnePeriod) {
    struct Case {
        float period;
        int frames;
        int expectedRuns;
    };
    const Case cases[] = {
        {0.01f, 10, 10},  // shorter than a frame: once per frame
        {0.5f, 29, 0},    // not yet one period
        {0.5f, 32, 1},
        {0.5f, 65, 2},  // the overshoot is dropped, so runs stay a full period apart
    };
    for (const Case& c : cases) {
        Recorder r;
        service->AddActionToRepeat(r.TickCallback(), c.period);
        // At 60 frames per second 0.5 s is 30 frames. The counts 29, 32 and 65 stay clear of the
        // exact multiples 30 and 60, so rounding can't tip a case.
        h.Frames(c.frames);
        EXPECT_EQ(r.runs, c.expectedRuns) << "period " << c.period << " over " << c.frames << " frames";
        // The callback is bound to r, which ends with this pass of the loop, so its entry has to
        // go first.
        service->RemoveActionToRepeat(r.TickCallback(), true);
    }
    EXPECT_EQ(service->ActionsToRepeatCount(), 0);
}

TEST_F(UpdateServiceTest, AnActionThatRemovesOtherEntriesLosesNoneAndTheRestWaitsForTheNextFrame) {
    struct Canceller {
        UpdateService* service;
        Recorder* victim;
        void Run() { service->RemoveActionToExecute(victim->TickCallback(), false); }
    } canceller{service, &a};
    service->AddActionToExecuteInSeconds(a.TickCallback(), 5.0f);  // position 0, cancelled below
    service->AddActionToExecuteInSeconds(b.TickCallback(), 0.0f);  // position 1
    service->AddActionToExecuteInSeconds(engine::Callback<>::Bind(&canceller, &Canceller::Run), 0.0f);  // position 2
    // The check starts at position 2, where the canceller runs and removes position 0. That leaves
    // b's entry alone at position 0 while the next position to look at is 1, past the end. The
    // check stops there, and this repeating entry waits too although its period is over.
    service->AddActionToRepeat(b.TockCallback(), 0.001f);

    h.Frame();
    EXPECT_EQ(b.runs, 0) << "the check stopped when its next position was past the end";
    h.Frame();
    EXPECT_EQ(b.runs, 2) << "the one-shot entry and the repeating entry both ran next frame";
    EXPECT_EQ(a.runs, 0);
    EXPECT_EQ(service->ActionsToExecuteCount(), 0);
}

TEST_F(UpdateServiceTest, ClearAllEventsWithoutSurvivorsKeepsSurvivingAndDirectHandlersAndDropsTheRest) {
    Recorder direct;
    Recorder surviving;
    service->AddOnUpdateHandler(a.TickCallback(), false);
    service->AddOnFixedUpdateHandler(a.TockCallback(), false);
    service->AddOnPauseHandler(a.TickCallback(), false);
    service->AddOnUpdateHandler(surviving.TickCallback(), true);
    // Added straight to the event, past the service's own record, so it is neither counted below
    // nor dropped by the clearing.
    service->OnUpdateEv.Add(direct.TickCallback());
    service->AddActionToExecuteInSeconds(b.TickCallback(), 0.0f);
    // Timed actions carry no survivor mark; clearing drops them even when surviving handlers are
    // kept.
    service->AddActionToRepeat(b.TockCallback(), 0.0f);

    service->ClearAllEvents(false);
    EXPECT_EQ(service->ActionsToExecuteCount(), 0);
    EXPECT_EQ(service->ActionsToRepeatCount(), 0);
    EXPECT_EQ(service->RecordedHandlerCount(false), 0);
    EXPECT_EQ(service->RecordedHandlerCount(true), 1);

    h.Frames(3);
    // Raises the pause event by hand, as frames alone would not show whether the pause handler was
    // removed.
    service->Pause();
    EXPECT_EQ(a.runs, 0);
    EXPECT_EQ(b.runs, 0);
    EXPECT_EQ(surviving.runs, 3);
    EXPECT_EQ(direct.runs, 3);
}

TEST_F(UpdateServiceTest, ClearAllEventsWithSurvivorsDetachesEveryHandlerAddedThroughTheService) {
    service->AddOnUpdateHandler(a.TickCallback(), true);
    service->AddOnFixedUpdateHandler(a.TickCallback(), true);
    service->AddOnPauseHandler(a.TickCallback(), true);
    service->AddOnUnpauseHandler(a.TickCallback(), true);
    // One handler without the survivor mark, to show that clearing with true takes both kinds.
    service->AddOnUnpauseHandler(b.TickCallback(), false);

    service->ClearAllEvents(true);
    EXPECT_EQ(service->RecordedHandlerCount(true), 0);
    EXPECT_EQ(service->RecordedHandlerCount(false), 0);
    h.Frames(3);
    service->Pause();
    service->Unpause();
    EXPECT_EQ(a.runs + b.runs, 0);
    EXPECT_EQ(service->OnUpdateEv.Count(), 1) << "only the do-nothing handler is left";
}

TEST_F(UpdateServiceTest, AHandlerOrActionOfADestroyedComponentIsNeverCalled) {
    struct Target : engine::Component {
        int runs = 0;
        void Tick() { ++runs; }
    };
    auto* object = engine::GameObject::Create("Target");
    auto* target = object->AddComponent<Target>();
    service->AddOnUpdateHandler(engine::Callback<>::Bind(target, &Target::Tick), false);
    // Due after about three frames. The object is destroyed after the first, so the action is
    // still pending when its target goes.
    service->AddActionToExecuteInSeconds(engine::Callback<>::Bind(target, &Target::Tick), 0.05f);
    h.Frame();
    // Read before the object is destroyed, since the pointer can't be used afterwards.
    EXPECT_EQ(target->runs, 1);
    engine::GameObject::Destroy(object);
    h.Frames(6);  // would crash or misbehave if the dead target were called
    // The entry of the dead target is dropped from the list instead of staying there uncalled.
    EXPECT_EQ(service->ActionsToExecuteCount(), 0);
}

TEST_F(UpdateServiceTest, ASecondServiceDestroysItsOwnObjectAndTheFirstStays) {
    engine::Handle<engine::GameObject> second = engine::GameObject::Create("Second");
    second->AddComponent<UpdateService>();
    h.Frame();
    EXPECT_FALSE(second);
    EXPECT_EQ(UpdateService::Instance(), service);
}

TEST_F(UpdateServiceTest, ANewServiceTakesOverOnceTheFirstIsDestroyed) {
    engine::GameObject::Destroy(&service->Owner());
    // The first service has to be gone before the next is created; a second one created beside it
    // would destroy its own object.
    h.Frame();
    EXPECT_EQ(UpdateService::Instance(), nullptr);
    auto* next = engine::GameObject::Create("Next")->AddComponent<UpdateService>();
    // No frame is needed: the new service is the instance as soon as the component is added.
    EXPECT_EQ(UpdateService::Instance(), next);
}

}  // namespace
