/*
 * Feeds pointer input to the event system and checks which objects receive which events, and in
 * what order. Recorders placed on the elements append "Name:event" entries to the fixture's log,
 * which the tests compare as a whole, so an extra or misplaced event fails too. Press, MoveTo and
 * Release send one input and run a frame, so the log is up to date when they return. The cases
 * cover hit order, blocking, passing events up to an ancestor, the drag threshold, several
 * pointers, and targets that vanish during a gesture.
 */
#include "engine/ui/event_system.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/input_surface.h"
#include "engine/ui/text.h"
#include "ui_test_util.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using Log = std::vector<std::string>;
using uitest::MakeImage;
using uitest::Recorder;

class EventSystemTest : public ::testing::Test {
protected:
    // Declared first so that it exists before MakeCanvas runs; root in turn needs canvas to be
    // set.
    engine::testing::Harness h;  // 540 x 960, canvas units are pixels
    Canvas* canvas = uitest::MakeCanvas();
    Transform& root = canvas->GetTransform();
    Log log;

    // Adds the recorder to the object that owns the given component, so that object becomes the
    // one handling events.
    Recorder* Record(Component* on) { return on->Owner().AddComponent<Recorder>(log); }
    void Press(Vec2 p) {
        h.PointerDown(p);
        h.Frame();
    }
    void MoveTo(Vec2 p) {
        h.PointerMove(p);
        h.Frame();
    }
    void Release(Vec2 p) {
        h.PointerUp(p);
        h.Frame();
    }
};

TEST_F(EventSystemTest, TheHarnessInstallsTheEventSystem) {
    ASSERT_NE(EventSystem::Current(), nullptr);
    // The drag tests below that leave the threshold alone count on this value.
    EXPECT_EQ(EventSystem::Current()->dragThreshold, 10);
}

TEST_F(EventSystemTest, TopmostElementReceivesThePress) {
    // Back covers 0..200 and Front 50..150 on both axes. Both lie under (100, 100), where the
    // later sibling wins, while (20, 20) is over Back alone.
    Record(MakeImage("Back", root, {0, 0}, {200, 200}));
    Record(MakeImage("Front", root, {50, 50}, {100, 100}));
    h.Tap({100, 100});
    h.Tap({20, 20});
    EXPECT_EQ(log, (Log{"Front:down", "Front:up", "Front:click", "Back:down", "Back:up", "Back:click"}));
}

TEST_F(EventSystemTest, CanvasWithHigherSortOrderIsHitFirstWhateverItsCreationOrder) {
    Canvas* top = uitest::MakeCanvas("Top", 10);
    Record(MakeImage("OnTop", top->GetTransform(), {0, 0}, {100, 100}));
    // Made last, so creation order alone would put it on top; the sort order of 10 has to outweigh
    // that.
    Record(MakeImage("Below", root, {0, 0}, {100, 100}));
    Press({50, 50});
    EXPECT_EQ(log, (Log{"OnTop:down"}));
}

TEST_F(EventSystemTest, ElementUnderANonRaycastImageStillReceives) {
    Record(MakeImage("Button", root, {0, 0}, {200, 200}));
    Record(MakeImage("Decoration", root, {0, 0}, {200, 200}, /*raycastTarget=*/false));
    Text* label = GameObject::Create("Label", &root)->AddComponent<Text>();  // labels let presses through
    label->text = "Play";
    Press({100, 100});
    EXPECT_EQ(log, (Log{"Button:down"}));
}

TEST_F(EventSystemTest, TextThatIsARaycastTargetReceives) {
    Record(MakeImage("Back", root, {0, 0}, {200, 200}));
    GameObject* label = uitest::MakeRect("Link", root, {0, 0}, {200, 100});
    Text* text = label->AddComponent<Text>();
    text->text = "Privacy";
    // Text must opt in to raycasts; the label in the test above kept its default and let the press
    // through.
    text->raycastTarget = true;
    Record(text);
    Press({100, 50});
    EXPECT_EQ(log, (Log{"Link:down"}));
}

TEST_F(EventSystemTest, InactiveElementsAndDisabledGraphicsNeverReceive) {
    Record(MakeImage("Back", root, {0, 0}, {200, 200}));
    UIImage* hidden = MakeImage("Hidden", root, {0, 0}, {200, 200});
    Record(hidden);
    // Hidden and Disabled are both later siblings covering Back, so either would take the press if
    // it still counted. One is switched off through its object, the other through its graphic.
    hidden->Owner().SetActive(false);
    UIImage* disabled = MakeImage("Disabled", root, {0, 0}, {200, 200});
    Record(disabled);
    disabled->SetEnabled(false);
    Press({100, 100});
    EXPECT_EQ(log, (Log{"Back:down"}));
}

TEST_F(EventSystemTest, CanvasGroupThatDoesNotBlockRaycastsLetsPressesThrough) {
    Record(MakeImage("Board", root, {0, 0}, {200, 200}));
    GameObject* popup = uitest::MakeRect("Popup", root, {0, 0}, {200, 200});
    Record(MakeImage("PopupBack", popup->GetTransform(), {0, 0}, {200, 200}));
    // The group sits on the parent, yet it has to let presses through the PopupBack image below it
    // in the tree.
    popup->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Press({100, 100});
    EXPECT_EQ(log, (Log{"Board:down"}));
}

TEST_F(EventSystemTest, EventsGoToTheNearestAncestorThatHandlesThem) {
    GameObject* button = uitest::MakeRect("Button", root, {0, 0}, {200, 200});
    Record(button->AddComponent<UIImage>());
    // Icon is the topmost hit at (100, 100) but has no recorder, so the events climb to its
    // parent.
    MakeImage("Icon", button->GetTransform(), {50, 50}, {100, 100});  // hit, but handles nothing
    h.Tap({100, 100});
    EXPECT_EQ(log, (Log{"Button:down", "Button:up", "Button:click"}));
}

TEST_F(EventSystemTest, InputSurfaceCatchesPressesOverTheWholeScreen) {
    auto* surface = GameObject::Create("Surface", &root)->AddComponent<InputSurface>();
    Record(surface);
    // As a later sibling it lies above the surface. It covers 440..540 by 860..960, so the tap at
    // (500, 900) goes to it and the one at (270, 300) to the surface.
    Record(MakeImage("PauseButton", root, {440, 860}, {100, 100}));
    h.Tap({270, 300});
    h.Tap({500, 900});
    EXPECT_EQ(log,
              (Log{"Surface:down", "Surface:up", "Surface:click", "PauseButton:down", "PauseButton:up", "PauseButton:click"}));
}

TEST_F(EventSystemTest, MoveBelowTheDragThresholdStartsNoDrag) {
    Record(MakeImage("Pad", root, {0, 0}, {540, 960}));
    Press({100, 100});
    MoveTo({106, 107});  // 9.2 px from the press
    Release({106, 107});
    EXPECT_EQ(log, (Log{"Pad:down", "Pad:up", "Pad:click"}));
}

TEST_F(EventSystemTest, MovePastTheThresholdBeginsADragThenDrags) {
    Recorder* pad = Record(MakeImage("Pad", root, {0, 0}, {540, 960}));
    Press({100, 100});
    // Five pixels from the press is under the threshold, so this move raises nothing; the next, at
    // 12 pixels, starts the drag.
    MoveTo({105, 100});
    MoveTo({112, 100});
    MoveTo({130, 110});
    EXPECT_EQ(log, (Log{"Pad:down", "Pad:begin", "Pad:drag", "Pad:drag"}));
    // Begin and the first drag come on the move that crossed the threshold; deltas are per event.
    const PointerEventData& begin = pad->events[1];
    EXPECT_EQ(begin.position, Vec2(112, 100));
    EXPECT_EQ(begin.pressPosition, Vec2(100, 100));
    EXPECT_TRUE(begin.dragging);
    // Measured from the previous move at x 105, not from the press at x 100, even though that move
    // raised no event.
    EXPECT_EQ(pad->events[2].delta, Vec2(7, 0));
    EXPECT_EQ(pad->events[3].delta, Vec2(18, 10));
    EXPECT_EQ(pad->events[3].pressPosition, Vec2(100, 100));
}

TEST_F(EventSystemTest, DragThresholdIsASetting) {
    EventSystem::Current()->dragThreshold = 50;
    Record(MakeImage("Pad", root, {0, 0}, {540, 960}));
    Press({100, 100});
    MoveTo({140, 100});
    EXPECT_EQ(log, (Log{"Pad:down"}));
    // Exactly 50 pixels from the press: reaching the threshold is enough to start the drag.
    MoveTo({150, 100});
    EXPECT_EQ(log, (Log{"Pad:down", "Pad:begin", "Pad:drag"}));
}

TEST_F(EventSystemTest, DragThatEndsOnTheElementGivesNoClickAndReleaseComesBeforeEndDrag) {
    Record(MakeImage("Pad", root, {0, 0}, {540, 960}));
    // Four steps of 50 pixels. The first one already passes the threshold and raises both begin
    // and drag, hence four drags in the log.
    h.Drag({100, 100}, {300, 100}, 4);
    EXPECT_EQ(log, (Log{"Pad:down", "Pad:begin", "Pad:drag", "Pad:drag", "Pad:drag", "Pad:drag", "Pad:up", "Pad:end"}));
}

TEST_F(EventSystemTest, ReleaseOverAnotherElementGivesUpToThePressedOneAndNoClick) {
    Record(MakeImage("A", root, {0, 0}, {100, 100}));
    Record(MakeImage("B", root, {200, 0}, {100, 100}));
    h.PointerDown({50, 50});
    h.PointerUp({250, 50});  // a jump without moves: no drag, just a release elsewhere
    h.Frame();
    EXPECT_EQ(log, (Log{"A:down", "A:up"}));
}

TEST_F(EventSystemTest, DragWithoutADragHandlerStillClicksOnRelease) {
    GameObject* button = uitest::MakeRect("Button", root, {0, 0}, {200, 200});
    button->AddComponent<UIImage>();
    // Records presses but handles no drags. With nothing to take the drag, moving 100 pixels does
    // not cost the click, since the release is still over the button.
    button->AddComponent<uitest::PressRecorder>(log);
    h.Drag({50, 50}, {150, 50}, 5);
    EXPECT_EQ(log, (Log{"Button:down", "Button:up", "Button:click"}));
}

TEST_F(EventSystemTest, PointersAreTrackedById) {
    Record(MakeImage("Left", root, {0, 0}, {200, 960}));
    Record(MakeImage("Right", root, {300, 0}, {240, 960}));
    h.PointerDown({100, 100}, 0);
    h.PointerDown({400, 100}, 1);
    h.Frame();
    // Pointer 1 moves 100 pixels and becomes a drag, so its release gives an end and no click.
    // Pointer 0 never moved, so it clicks even though the other drag is under way.
    h.PointerMove({400, 200}, 1);
    h.PointerUp({100, 100}, 0);
    h.Frame();
    h.PointerUp({400, 200}, 1);
    h.Frame();
    EXPECT_EQ(log,
              (Log{"Left:down", "Right:down", "Right:begin", "Right:drag", "Left:up", "Left:click", "Right:up", "Right:end"}));
    EXPECT_FALSE(EventSystem::Current()->IsPointerDown(0));
    EXPECT_FALSE(EventSystem::Current()->IsPointerDown(1));
}

TEST_F(EventSystemTest, ObjectDestroyedMidGestureGetsNoMoreEvents) {
    Recorder* pad = Record(MakeImage("Pad", root, {0, 0}, {540, 960}));
    Press({100, 100});
    MoveTo({150, 100});
    GameObject::Destroy(&pad->Owner());
    // Runs a frame after the destroy call, before the gesture goes on. The drag then loses its
    // target, and neither up nor end is logged.
    h.Frame();
    MoveTo({200, 100});
    Release({200, 100});
    EXPECT_EQ(log, (Log{"Pad:down", "Pad:begin", "Pad:drag"}));
}

TEST_F(EventSystemTest, ObjectDeactivatedMidGestureGetsNoRelease) {
    Recorder* pad = Record(MakeImage("Pad", root, {0, 0}, {540, 960}));
    Press({100, 100});
    // The object still exists but is inactive at the release, so it gets neither the up nor the
    // click.
    pad->Owner().SetActive(false);
    Release({100, 100});
    EXPECT_EQ(log, (Log{"Pad:down"}));
}

TEST_F(EventSystemTest, MovesAndReleasesWithoutAPressAreIgnored) {
    Record(MakeImage("Pad", root, {0, 0}, {540, 960}));
    MoveTo({100, 100});
    Release({100, 100});
    EXPECT_TRUE(log.empty());
}

TEST_F(EventSystemTest, RaycastAllListsTargetsTopFirst) {
    UIImage* back = MakeImage("Back", root, {0, 0}, {200, 200});
    UIImage* front = MakeImage("Front", root, {0, 0}, {100, 100});
    auto hits = EventSystem::Current()->RaycastAll({50, 50});
    EXPECT_EQ(hits, (std::vector<GameObject*>{&front->Owner(), &back->Owner()}));
    // (150, 150) is outside Front's 100 x 100, so Back is the top hit; (300, 300) is over neither,
    // and the result is null.
    EXPECT_EQ(EventSystem::Current()->Raycast({150, 150}), &back->Owner());
    EXPECT_EQ(EventSystem::Current()->Raycast({300, 300}), nullptr);
}

}  // namespace
}  // namespace engine
