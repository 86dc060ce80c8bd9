/*
 * Drives an animator through small state machines and checks which state it is in, how far that
 * state has played and what pose it leaves on the object. A test gives the animator a controller,
 * sets parameters or plays a state, then runs frames of fixed length. Parameters only take effect
 * at the animator's next update, whereas playing a state acts at once. The clips scale x linearly,
 * so the scale read back shows both the clip and its time. Behaviours, clip events and the log
 * record what the pose cannot show.
 */
#include "engine/anim/animator.h"

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/testing/test_harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace engine {
namespace {

// Frames of 1/8 s keep every time in these tests exact in binary floating point.
constexpr float kFrame = 0.125f;

// Animates only component 0, the x scale, from `from` to `to` over `seconds`. The value therefore
// gives the play time: with 0 to 1 in 0.5 s, a scale of 0.25 means 0.125 s.
std::shared_ptr<AnimationClip> ScaleClip(float from, float to, float seconds) {
    auto clip = std::make_shared<AnimationClip>("Scale");
    clip->SetCurve("", AnimatedProperty::LocalScale, 0, AnimationCurve::Linear(0, from, seconds, to));
    return clip;
}

// Idle --Spawn--> Grow (scale x 0 -> 1 in 0.5 s) --exit--> Settle (x 1 -> 2 in 0.5 s) --exit--> Idle.
std::shared_ptr<AnimatorController> CubeController() {
    // The first state added, Idle, is where an animator with this controller starts.
    auto c = std::make_shared<AnimatorController>("Cube");
    c->AddParameter("Spawn", ParameterType::Trigger);
    // No transition tests this trigger, so nothing ever consumes it.
    c->AddParameter("Unused", ParameterType::Trigger);
    c->AddState("Idle");
    c->AddState("Grow", ScaleClip(0, 1, 0.5f));
    c->AddState("Settle", ScaleClip(1, 2, 0.5f));
    c->AddTransition("Idle", "Grow").WhenTrigger("Spawn");
    // Exit times are fractions of the state's clip, so 1 is its end, here 0.5 s. With no condition
    // added, reaching that point is enough to move on.
    c->AddTransition("Grow", "Settle").AfterExitTime(1);
    c->AddTransition("Settle", "Idle").AfterExitTime(1);
    return c;
}

// Counts the calls made for one state, so that tests can tell a missed or doubled enter or exit
// from a correct one.
struct CountingBehaviour : StateBehaviour {
    int enters = 0, updates = 0, exits = 0;
    std::string exitedFrom;
    void OnStateEnter(Animator&, const AnimatorStateInfo&) override { ++enters; }
    void OnStateUpdate(Animator&, const AnimatorStateInfo&) override { ++updates; }
    void OnStateExit(Animator&, const AnimatorStateInfo& s) override {
        ++exits;
        // Kept as a string of its own, so it can be read after the callback has returned.
        exitedFrom = std::string(s.name);
    }
};

// Gives each test a fresh object with an animator that has no controller yet. The member order
// matters: each initializer uses what the one before it set up.
class AnimatorTest : public ::testing::Test {
protected:
    testing::Harness h{{.frameTime = kFrame}};
    GameObject* cube = GameObject::Create("Cube");
    Animator* animator = cube->AddComponent<Animator>();
    float ScaleX() const { return cube->GetTransform().LocalScale().x; }
};

// Setting the trigger only raises a flag. The next update takes the transition, clears the flag
// and plays Grow for the full 0.125 s, a quarter of its clip.
TEST_F(AnimatorTest, TriggerMovesToItsStateAtTheNextUpdateAndIsUsedUp) {
    animator->SetController(CubeController());
    h.Frame();
    EXPECT_TRUE(animator->IsInState("Idle"));
    animator->SetTrigger("Spawn");
    EXPECT_TRUE(animator->GetTrigger("Spawn"));
    EXPECT_TRUE(animator->IsInState("Idle")) << "nothing changes before the animator's update";
    h.Frame();
    EXPECT_TRUE(animator->IsInState("Grow"));
    EXPECT_FALSE(animator->GetTrigger("Spawn")) << "the transition used the trigger";
    EXPECT_FLOAT_EQ(ScaleX(), 0.25f) << "the new state plays the whole frame";
}

// A trigger stays raised across frames until a transition consumes it or it is reset by hand.
TEST_F(AnimatorTest, TriggerNoTransitionUsesStaysSetUntilReset) {
    animator->SetController(CubeController());
    animator->SetTrigger("Unused");
    h.Frames(3);
    EXPECT_TRUE(animator->GetTrigger("Unused"));
    animator->ResetTrigger("Unused");
    EXPECT_FALSE(animator->GetTrigger("Unused"));
}

// After two frames Short is exactly at its 0.25 s end, and that already counts as reaching the
// exit time. Nothing of the frame is left over, so After starts at 0 with scale 10. One more frame
// gives 10 + 10 * 0.125 = 11.25.
TEST_F(AnimatorTest, ExitTimeMovesOnWhenTheClipEndsAndCarriesTheRestOfTheFrame) {
    auto c = CubeController();
    c->AddState("Short", ScaleClip(0, 1, 0.25f));
    c->AddState("After", ScaleClip(10, 20, 1.0f));
    c->AddTransition("Short", "After").AfterExitTime(1);
    animator->SetController(c);
    animator->Play("Short");
    h.Frames(2);  // 0.25 s: exactly at the end of Short
    EXPECT_TRUE(animator->IsInState("After"));
    EXPECT_FLOAT_EQ(ScaleX(), 10.0f);
    h.Frame();  // 0.375 s in all: 0.125 s into After
    EXPECT_FLOAT_EQ(animator->CurrentStateInfo().time, 0.125f);
    EXPECT_FLOAT_EQ(ScaleX(), 11.25f);
}

// One frame may cross a state's end, and the remaining time must go to the next state or play
// would drift on slow frames. Grow is 0.125 s in and uses 0.375 s of the 0.75 s. Settle gets the
// other 0.375 s, so x is 1 + 0.375 / 0.5 = 1.75.
TEST_F(AnimatorTest, ExitTimeChainsThroughStatesWithinOneLongFrame) {
    animator->SetController(CubeController());
    animator->SetTrigger("Spawn");
    h.Frame();
    EXPECT_TRUE(animator->IsInState("Grow"));
    h.GetEngine().RunFrame(0.75f);  // Grow ends 0.375 s into this frame; Settle plays the other 0.375 s
    EXPECT_TRUE(animator->IsInState("Settle"));
    EXPECT_FLOAT_EQ(animator->CurrentStateInfo().time, 0.375f);
    EXPECT_FLOAT_EQ(ScaleX(), 1.75f);
}

TEST_F(AnimatorTest, ExitTimeWithAConditionWaitsForTheCondition) {
    auto c = std::make_shared<AnimatorController>("Door");
    c->AddParameter("open", ParameterType::Bool);
    c->AddState("Closing", ScaleClip(0, 1, 0.25f));
    c->AddState("Open");
    // Both must hold: the exit point at half of the 0.25 s clip and the bool. Four frames are 0.5
    // s, far past that point. The transition still fires once the bool turns true, so the exit
    // time is a lower limit, not a single moment to catch.
    c->AddTransition("Closing", "Open").AfterExitTime(0.5f).WhenBool("open", true);
    animator->SetController(c);
    h.Frames(4);
    EXPECT_TRUE(animator->IsInState("Closing")) << "past the exit point, but the bool is false";
    animator->SetBool("open", true);
    h.Frame();
    EXPECT_TRUE(animator->IsInState("Open"));
}

// Each case sets at most one parameter and lets one frame choose the state. The threshold cases
// show that Greater and Less are strict: a count of 2 is not above 2, and a speed of 0.5 is not
// below 0.5.
TEST_F(AnimatorTest, ParameterConditionsChooseTheState) {
    struct Case {
        const char* name;
        std::function<void(Animator&)> set;
        const char* expected;
    };
    const Case cases[] = {
        {"bool true", [](Animator& a) { a.SetBool("open", true); }, "Opened"},
        {"int above threshold", [](Animator& a) { a.SetInteger("count", 3); }, "Many"},
        {"int at threshold", [](Animator& a) { a.SetInteger("count", 2); }, "Idle"},
        {"int equal", [](Animator& a) { a.SetInteger("count", 7); }, "Seven"},
        {"float below", [](Animator& a) { a.SetFloat("speed", 0.25f); }, "Slow"},
        {"float not below", [](Animator& a) { a.SetFloat("speed", 0.5f); }, "Idle"},
        {"nothing set", [](Animator&) {}, "Idle"},
    };
    auto c = std::make_shared<AnimatorController>("Params");
    c->AddParameter("open", ParameterType::Bool);
    c->AddParameter("count", ParameterType::Int);
    // The default of 1 keeps the Less 0.5 transition from firing in the cases that do not set the
    // speed. A default of 0 would send them to Slow.
    c->AddParameter("speed", ParameterType::Float, 1.0f);
    for (const char* s : {"Idle", "Opened", "Seven", "Many", "Slow"}) c->AddState(s);
    c->AddTransition("Idle", "Opened").WhenBool("open", true);
    c->AddTransition("Idle", "Seven").When("count", ConditionMode::Equals, 7);
    // A count of 7 is also greater than 2. The second condition excludes it, so the result for 7
    // does not depend on which transition is tried first.
    c->AddTransition("Idle", "Many").When("count", ConditionMode::Greater, 2).When("count", ConditionMode::NotEqual, 7);
    c->AddTransition("Idle", "Slow").When("speed", ConditionMode::Less, 0.5f);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Without this, the state and the values of the previous case would carry over into the
        // next.
        animator->SetController(c);  // starts over with default parameters
        k.set(*animator);
        h.Frame();
        EXPECT_EQ(animator->CurrentStateName(), k.expected);
    }
}

// A wrong name and a wrong type are separate faults with separate messages. The single count for
// 'Nope' covers two writes and one read, so reading must not warn again either.
TEST_F(AnimatorTest, UnknownOrMistypedParametersWarnOnceAndChangeNothing) {
    animator->SetController(CubeController());
    animator->SetBool("Nope", true);
    animator->SetBool("Nope", true);
    animator->SetFloat("Spawn", 1);
    EXPECT_FALSE(animator->GetBool("Nope"));
    EXPECT_FALSE(animator->GetTrigger("Spawn"));
    EXPECT_EQ(h.Log().Count("Animator on 'Cube': no parameter 'Nope' in 'Cube'"), 1);
    EXPECT_EQ(h.Log().Count("Animator on 'Cube': parameter 'Spawn' is of another type"), 1);
}

// Grow is entered in the first frame and left in the fourth, when its 0.5 s are over. The three
// updates are therefore the entering frame and the two after it.
TEST_F(AnimatorTest, StateBehaviourSeesOneEnterAndOneExitPerVisit) {
    animator->SetController(CubeController());
    auto* grow = animator->AddStateBehaviour<CountingBehaviour>("Grow");
    animator->SetTrigger("Spawn");
    h.Frame();
    EXPECT_EQ(grow->enters, 1);
    EXPECT_EQ(grow->exits, 0);
    h.Frames(3);  // Grow ends at 0.5 s
    EXPECT_TRUE(animator->IsInState("Settle"));
    EXPECT_EQ(grow->exits, 1);
    EXPECT_EQ(grow->exitedFrom, "Grow");
    EXPECT_EQ(grow->updates, 3) << "updates while the state stays, not in the frame it is left";
    // Settle ends within these frames and play returns to Idle. The trigger is used up, so Grow is
    // not visited again and its counts stay at one.
    h.Frames(20);
    EXPECT_EQ(grow->enters, 1);
    EXPECT_EQ(grow->exits, 1);
    EXPECT_EQ(animator->GetBehaviour<CountingBehaviour>(), grow);
}

// A behaviour can only be attached once the controller is set. Entering the default state inside
// SetController would come too early for it to be told.
TEST_F(AnimatorTest, DefaultStateIsEnteredAtTheFirstUpdateSoBehavioursAddedLaterSeeIt) {
    animator->SetController(CubeController());
    auto* idle = animator->AddStateBehaviour<CountingBehaviour>("Idle");
    EXPECT_EQ(idle->enters, 0);
    h.Frame();
    EXPECT_EQ(idle->enters, 1);
}

// Playing a state that is already current counts as a new visit: exit, then enter, with the time
// back at 0.
TEST_F(AnimatorTest, PlayingTheCurrentStateRestartsIt) {
    animator->SetController(CubeController());
    auto* grow = animator->AddStateBehaviour<CountingBehaviour>("Grow");
    animator->Play("Grow");
    h.Frames(2);
    animator->Play("Grow");
    // No frame runs between Play and these checks, so the exit and the enter must happen inside
    // the call.
    EXPECT_EQ(grow->exits, 1);
    EXPECT_EQ(grow->enters, 2);
    EXPECT_FLOAT_EQ(animator->CurrentStateInfo().time, 0.0f);
    // An unknown name leaves the current state playing and only warns.
    animator->Play("Missing");
    EXPECT_TRUE(h.Log().Contains(LogLevel::Warning, "Animator on 'Cube': no state 'Missing' to play"));
    EXPECT_TRUE(animator->IsInState("Grow"));
}

TEST_F(AnimatorTest, PlayAtANormalizedTimeStartsPartWay) {
    animator->SetController(CubeController());
    // The second argument is a fraction of the clip: 0.5 of 0.5 s starts at 0.25 s. One frame
    // brings it to 0.375 s, so x is 1 + 0.75 = 1.75.
    animator->Play("Settle", 0.5f);
    h.Frame();
    EXPECT_FLOAT_EQ(ScaleX(), 1.75f);
}

// Grow is stopped halfway, at 0.25 s. Thirty frames would take it far past its end if any time got
// through.
TEST_F(AnimatorTest, TimeScaleZeroFreezesPoseStateAndTransitions) {
    animator->SetController(CubeController());
    animator->SetTrigger("Spawn");
    h.Frames(2);
    ASSERT_FLOAT_EQ(ScaleX(), 0.5f);
    Time::SetTimeScale(0);
    cube->GetTransform().SetLocalScale({0.5f, 1, 1});
    h.Frames(30);
    EXPECT_FLOAT_EQ(ScaleX(), 0.5f);
    EXPECT_TRUE(animator->IsInState("Grow"));
    Time::SetTimeScale(1);
    h.Frame();
    // Play goes on from where it stopped: 0.25 s plus one frame is 0.375 s of 0.5 s. Frames spent
    // paused are not made up for.
    EXPECT_FLOAT_EQ(ScaleX(), 0.75f);
}

TEST_F(AnimatorTest, UnscaledAnimatorRunsThroughAPause) {
    animator->SetController(CubeController());
    // Unscaled time ignores the time scale, so two frames still play 0.25 s of Grow while
    // everything on scaled time stands still.
    animator->SetUpdateMode(TimeMode::Unscaled);
    animator->SetTrigger("Spawn");
    Time::SetTimeScale(0);
    h.Frames(2);
    EXPECT_FLOAT_EQ(ScaleX(), 0.5f);
}

TEST_F(AnimatorTest, SpeedScalesPlay) {
    auto c = CubeController();
    // The state's speed belongs to the controller, the animator's to the animator, and the two
    // multiply: 2 * 0.5 = 1, so one frame plays 0.125 s.
    c->State(c->FindState("Grow")).speed = 2;
    animator->SetController(c);
    animator->SetSpeed(0.5f);  // with the state's speed of 2: normal pace
    animator->Play("Grow");
    h.Frame();
    EXPECT_FLOAT_EQ(ScaleX(), 0.25f);
    // Zero holds the pose and the state. At normal pace these three frames would bring Grow to its
    // end and on to Settle.
    animator->SetSpeed(0);
    h.Frames(3);
    EXPECT_FLOAT_EQ(ScaleX(), 0.25f);
    EXPECT_TRUE(animator->IsInState("Grow"));
}

// By default, disabling forgets the state, and Idle is reported as soon as the animator is enabled
// again, before any frame.
TEST_F(AnimatorTest, ReEnablingStartsOverFromTheDefaultStateUnlessAskedToKeepIt) {
    animator->SetController(CubeController());
    animator->Play("Settle");
    h.Frame();
    animator->SetEnabled(false);
    animator->SetEnabled(true);
    EXPECT_TRUE(animator->IsInState("Idle"));

    // The same steps with the option on must give the opposite result.
    animator->SetKeepStateOnDisable(true);
    animator->Play("Settle");
    h.Frame();
    animator->SetEnabled(false);
    animator->SetEnabled(true);
    EXPECT_TRUE(animator->IsInState("Settle"));
}

// An event fires in the frame whose play reaches or passes its time. Frame 1 covers 0 to 0.125 s,
// frame 3 goes from 0.25 to 0.375 s and so passes 0.3, and frame 4 lands on 0.5.
TEST_F(AnimatorTest, ClipEventsFireOnceWhenPlayPassesThem) {
    auto c = CubeController();
    auto clip = ScaleClip(0, 1, 0.5f);
    clip->AddEvent(0, "Start");
    clip->AddEvent(0.3f, "Middle");
    clip->AddEvent(0.5f, "End");
    c->AddState("Evented", clip);
    animator->SetController(c);
    std::vector<std::pair<int64_t, std::string>> fired;
    // The listener holds a reference to `fired`, which must stay alive for as long as frames run.
    // Storing the frame number shows when an event came, not only that it came.
    animator->ClipEvent().Add(Callback<std::string>::Make<Animator>(
        nullptr, "record", [&](std::string name) { fired.emplace_back(Time::FrameCount(), name); }));
    animator->Play("Evented");
    // Eight frames are twice the clip's length. Evented has no way out and does not loop, so
    // resting at its end must not fire anything again.
    h.Frames(8);
    const std::vector<std::pair<int64_t, std::string>> expected{{1, "Start"}, {3, "Middle"}, {4, "End"}};
    EXPECT_EQ(fired, expected);
}

TEST_F(AnimatorTest, AnyStateTransitionFiresFromEveryStateButNotIntoItself) {
    auto c = CubeController();
    c->AddParameter("DoTransitionOut", ParameterType::Trigger);
    c->AddState("Out", ScaleClip(1, 0, 0.25f));
    // This transition names no source state, so it can interrupt Settle before that clip is over.
    c->AddAnyStateTransition("Out").WhenTrigger("DoTransitionOut");
    animator->SetController(c);
    animator->Play("Settle");
    h.Frame();
    animator->SetTrigger("DoTransitionOut");
    h.Frame();
    EXPECT_TRUE(animator->IsInState("Out"));
    animator->SetTrigger("DoTransitionOut");
    h.Frame();
    // Out has played two frames, 0.25 s. Had the second trigger entered it again, the time would
    // be back at 0.125 s.
    EXPECT_FLOAT_EQ(animator->CurrentStateInfo().time, 0.25f) << "no restart";
}

// The faults are logged as soon as the controller is set, before any frame, yet the controller is
// still used. Neither transition may fire: a transition with no conditions and no exit time does
// not count as one that is always true.
TEST_F(AnimatorTest, FaultyControllerIsReportedWhenTaken) {
    auto c = std::make_shared<AnimatorController>("Faulty");
    c->AddState("A");
    c->AddState("B");
    c->AddTransition("A", "B");
    c->AddTransition("B", "A").WhenTrigger("Ghost");
    animator->SetController(c);
    EXPECT_TRUE(h.Log().ContainsSubstring("transition A -> B has neither conditions nor an exit time"));
    EXPECT_TRUE(h.Log().ContainsSubstring("transition B -> A tests the unknown parameter 'Ghost'"));
    h.Frames(3);
    EXPECT_TRUE(animator->IsInState("A"));
}

// A controller asset on disk, with a behaviour named in the data.
struct RecordsExit : StateBehaviour {
    // Static because the animator gets its instance from the registered factory and the test holds
    // no pointer to it. It must be set to 0 before use, since it outlives a single test.
    static inline int exits = 0;
    void OnStateExit(Animator&, const AnimatorStateInfo&) override { ++exits; }
};

// Writes a controller file to a temporary folder and plays it from the default state to the last
// one. The default is Opening although Shown is listed first, and the transition from "Nowhere"
// must be dropped without costing the others.
TEST_F(AnimatorTest, ControllerFromAJsonAssetRunsWithItsBehaviours) {
    const auto dir = std::filesystem::temp_directory_path() / "twofold_animator_test";
    std::filesystem::create_directories(dir / "Animations");
    std::ofstream(dir / "Animations" / "Popup.json") << R"({
      "parameters": [{"name": "DoTransitionOut", "type": "trigger"}, {"name": "level", "type": "int", "default": 1}],
      "clips": {
        "In": {"curves": [{"path": "", "property": "localScale", "component": "x",
                           "keys": [{"time": 0, "value": 0}, {"time": 0.25, "value": 1}]}]},
        "Out": {"length": 0.5, "curves": [{"path": "", "property": "localScale", "component": "x",
                           "keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": 0}]}]}
      },
      "defaultState": "Opening",
      "states": [{"name": "Shown"}, {"name": "Opening", "clip": "In"},
                 {"name": "Closing", "clip": "Out", "behaviours": ["RecordsExit"]}, {"name": "Gone"}],
      "transitions": [
        {"from": "Opening", "to": "Shown", "exitTime": 1},
        {"from": "*", "to": "Closing", "conditions": [{"parameter": "DoTransitionOut"}]},
        {"from": "Closing", "to": "Gone", "exitTime": 1},
        {"from": "Nowhere", "to": "Gone", "exitTime": 1}
      ]
    })";
    const std::string oldFolder = Resources::AssetsFolder();
    Resources::SetAssetsFolder(dir.string());
    // Registered before loading, because the Closing state refers to the behaviour only by this
    // name.
    StateBehaviours::Register("RecordsExit", [] { return std::make_unique<RecordsExit>(); });
    RecordsExit::exits = 0;

    const bool loaded = animator->LoadController("Animations/Popup");
    // The assets folder is a global setting, so it is put back before the assertion can leave the
    // test.
    Resources::SetAssetsFolder(oldFolder);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(h.Log().ContainsSubstring("transition 'Nowhere' -> 'Gone' names a missing state; skipped"));
    EXPECT_EQ(animator->GetInteger("level"), 1);
    h.Frame();
    EXPECT_TRUE(animator->IsInState("Opening"));
    // In lasts 0.25 s, so one frame is half of it. The second frame reaches the exit time and
    // moves on to Shown.
    EXPECT_FLOAT_EQ(ScaleX(), 0.5f);
    h.Frame();
    EXPECT_TRUE(animator->IsInState("Shown"));
    animator->SetTrigger("DoTransitionOut");
    h.Frames(2);
    EXPECT_TRUE(animator->IsInState("Closing"));
    // Out fades x from 1 to 0 in 0.5 s, so two frames leave 0.5. Two more end the clip, and
    // leaving Closing calls the registered behaviour once.
    EXPECT_FLOAT_EQ(ScaleX(), 0.5f);
    h.Frames(2);
    EXPECT_TRUE(animator->IsInState("Gone"));
    EXPECT_EQ(RecordsExit::exits, 1);
    std::filesystem::remove_all(dir);
}

// A failed load returns false and logs an error, and the animator stays without a controller.
// Setting a trigger and running a frame must still work then, with an empty state name.
TEST_F(AnimatorTest, MissingControllerAssetIsLogged) {
    EXPECT_FALSE(animator->LoadController("Animations/DoesNotExist"));
    EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "Animator on 'Cube': cannot load the controller 'Animations/DoesNotExist'"));
    animator->SetTrigger("Spawn");  // harmless without a controller
    h.Frame();
    EXPECT_EQ(animator->CurrentStateName(), "");
}

}  // namespace
}  // namespace engine
