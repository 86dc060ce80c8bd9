/*
 * Checks how InputManager turns pointer calls into tap, hold, drag, release and swipe events. The
 * base fixture listens to all five and writes them to a journal in the order they arrive; holds
 * are only counted, since one comes every frame and would flood it. Its tests call the pointer
 * handlers directly, in the order an event system would. InputSurfaceTest replaces the manager
 * with one on a canvas and sends harness input through the UI, so that the real order of calls is
 * covered too. Holds run through the update service, so clearing that service's events stops them.
 */
#include "services/input_manager.h"

#include "service_test_support.h"

#include "engine/ui/canvas.h"
#include "engine/ui/input_surface.h"

#include <vector>

namespace {

class InputManagerTest : public ServicesTest {
protected:
    InputManagerTest() {
        updates = AddUpdateService();
        input = engine::GameObject::Create("Input")->AddComponent<InputManager>();
        input->minSwipeDistance = 50.0f;
        Subscribe();
        h.Frame();
    }

    // The events belong to one manager, so this must be called again whenever `input` points to a
    // new one, as the derived fixture does.
    void Subscribe() {
        input->OnTapEv.Add(engine::Callback<const engine::PointerEventData&>::Bind(this, &InputManagerTest::OnTap));
        input->OnHoldEv.Add(engine::Callback<>::Bind(this, &InputManagerTest::OnHold));
        input->OnDragEv.Add(engine::Callback<const engine::PointerEventData&>::Bind(this, &InputManagerTest::OnDrag));
        input->OnReleaseEv.Add(engine::Callback<>::Bind(this, &InputManagerTest::OnRelease));
        input->OnSwipeEv.Add(engine::Callback<SwipeType>::Bind(this, &InputManagerTest::OnSwipe));
    }

    // An event with equal press and current positions. A swipe is measured between the positions
    // given at the beginning and the end of the drag.
    static engine::PointerEventData At(engine::Vec2 position) {
        engine::PointerEventData e;
        e.position = position;
        e.pressPosition = position;
        return e;
    }
    void OnTap(const engine::PointerEventData& e) {
        journal.push_back("tap");
        lastTap = e.position;
    }
    // Left out of the journal, so the order checks do not depend on how many frames ran.
    void OnHold() { ++holds; }
    void OnDrag(const engine::PointerEventData&) { journal.push_back("drag"); }
    void OnRelease() { journal.push_back("release"); }
    void OnSwipe(SwipeType s) {
        journal.push_back("swipe");
        swipes.push_back(s);
    }

    UpdateService* updates = nullptr;
    InputManager* input = nullptr;
    std::vector<std::string> journal;
    std::vector<SwipeType> swipes;
    engine::Vec2 lastTap{-1, -1};
    int holds = 0;
};

TEST_F(InputManagerTest, ADragEndsWithTheSwipeOfItsLongerAxis) {
    struct Case {
        engine::Vec2 end;
        SwipeType expected;
    };
    // From the start at (100, 100), an axis must cover more than 50. (130, 130) covers 30 on both,
    // so None; (150, 100) covers exactly 50, so None too; (160, 40) covers 60 on both, and the tie
    // goes to the vertical axis.
    const Case cases[] = {
        {{300, 120}, SwipeType::Right}, {{-100, 110}, SwipeType::Left},
        {{110, 300}, SwipeType::Up},    {{110, -100}, SwipeType::Down},
        {{130, 130}, SwipeType::None},  {{160, 40}, SwipeType::Down},  // both sizes 60: equal sizes count as vertical
        {{150, 100}, SwipeType::None},                                 // exactly the distance is not more than it
    };
    for (const Case& c : cases) {
        // The manager is shared by all cases, so the earlier swipe is removed before the count
        // below.
        swipes.clear();
        input->OnPointerDown(At({100, 100}));
        input->OnBeginDrag(At({100, 100}));
        input->OnDrag(At(c.end));
        input->OnPointerUp(At(c.end));
        input->OnEndDrag(At(c.end));
        // A drag that is too short still raises the event, with None as its type.
        ASSERT_EQ(swipes.size(), 1u);
        EXPECT_EQ(swipes[0], c.expected) << "to (" << c.end.x << ", " << c.end.y << ")";
    }
}

TEST_F(InputManagerTest, TheSwipeIsMeasuredFromWhereTheDragBeganNotFromThePress) {
    input->OnPointerDown(At({100, 100}));
    input->OnBeginDrag(At({140, 100}));  // the event system starts a drag past its threshold
    // From the press the way is 85, enough for a swipe to the right. From the drag's beginning it
    // is 45, under the distance of 50.
    input->OnEndDrag(At({185, 100}));
    ASSERT_EQ(swipes.size(), 1u);
    EXPECT_EQ(swipes[0], SwipeType::None);
}

TEST_F(InputManagerTest, APressAndReleaseInPlaceIsATapAndARelease) {
    input->OnPointerDown(At({200, 300}));
    input->OnPointerUp(At({200, 300}));
    // Without a drag no swipe event comes at all, not even one with None.
    EXPECT_EQ(journal, (std::vector<std::string>{"tap", "release"}));
    EXPECT_EQ(lastTap, engine::Vec2(200, 300));
}

TEST_F(InputManagerTest, AHeldPressRaisesHoldOncePerFrameEvenAfterASecondPress) {
    input->OnPointerDown(At({10, 10}));
    h.Frames(3);
    EXPECT_EQ(holds, 3);
    input->OnPointerDown(At({20, 20}));
    // The tap is raised by the press itself, not by the release: two presses have given two taps
    // with no release yet.
    EXPECT_EQ(journal, (std::vector<std::string>{"tap", "tap"}));
    h.Frames(3);
    // Three more and not six: the second press must not add a second hold handler beside the
    // first.
    EXPECT_EQ(holds, 6);
    input->OnPointerUp(At({20, 20}));
    h.Frames(3);
    EXPECT_EQ(holds, 6);
    EXPECT_FALSE(input->IsHolding());
}

TEST_F(InputManagerTest, ALevelChangeStopsTheHoldAndTheNextPressStartsItAgain) {
    input->OnPointerDown(At({10, 10}));
    h.Frame();
    updates->ClearAllEvents(false);  // what the level flow does before a load
    h.Frames(3);
    // Clearing removed the hold handler from the update service, so the count stays at 1. The
    // manager still counts as holding until the pointer is released.
    EXPECT_EQ(holds, 1);
    EXPECT_TRUE(input->IsHolding());

    input->OnPointerUp(At({10, 10}));
    EXPECT_EQ(journal.back(), "release") << "a release without a hold handler is still reported";
    EXPECT_FALSE(input->IsHolding());
    input->OnPointerDown(At({10, 10}));
    h.Frames(2);
    // 1 from before the clearing and 2 from the new press, which had to add its handler again.
    EXPECT_EQ(holds, 3);
}

TEST_F(InputManagerTest, ASecondInputManagerDestroysItsOwnObjectAndTheFirstSurvivesSceneLoads) {
    engine::Handle<engine::GameObject> second = engine::GameObject::Create("Second input");
    second->AddComponent<InputManager>();
    h.Frame();
    // The handle turns false when its object is destroyed, so the whole second object is gone and
    // not just its component.
    EXPECT_FALSE(second);
    EXPECT_EQ(InputManager::Instance(), input);
    EXPECT_TRUE(engine::World::Current().SurvivesSceneLoads(&input->Owner()));
}

// Through the UI event system: presses land on a full-screen input surface and go up to the input
// manager on the canvas root (which survives scene loads with its whole canvas).
class InputSurfaceTest : public InputManagerTest {
protected:
    InputSurfaceTest() {
        auto* canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        surface = engine::GameObject::Create("Input surface", &canvas->GetTransform());
        surface->AddComponent<engine::InputSurface>();
        // The first manager must be gone, a frame later, before the next is added. Otherwise the
        // new one would find an instance already there and destroy its own canvas object.
        engine::GameObject::Destroy(&input->Owner());
        h.Frame();
        input = canvas->AddComponent<InputManager>();
        input->minSwipeDistance = 50.0f;
        Subscribe();
        h.Frame();
    }
    engine::GameObject* surface = nullptr;
};

TEST_F(InputSurfaceTest, AFingerDragAcrossTheScreenIsTapDragsReleaseThenSwipe) {
    h.Drag({100, 100}, {300, 120}, 4);
    ASSERT_GE(journal.size(), 4u);
    EXPECT_EQ(journal.front(), "tap");
    EXPECT_EQ(journal[1], "drag");
    // The swipe is raised at the end of the drag, which the event system reports after the
    // release. The entry before last is therefore the release, however many drags came earlier.
    EXPECT_EQ(journal[journal.size() - 2], "release") << "the release comes before the drag end";
    EXPECT_EQ(journal.back(), "swipe");
    ASSERT_EQ(swipes.size(), 1u);
    EXPECT_EQ(swipes[0], SwipeType::Right);
    EXPECT_GE(holds, 4) << "held while the finger moved";
}

TEST_F(InputSurfaceTest, ATapIsAPressAndAReleaseWithoutDragOrSwipe) {
    h.Tap({270, 480});
    // The full list is compared, so a drag or swipe raised by a press without movement would fail.
    EXPECT_EQ(journal, (std::vector<std::string>{"tap", "release"}));
    EXPECT_EQ(lastTap, engine::Vec2(270, 480));
}

}  // namespace
