/*
 * Opens, stacks and closes popups through the UI service and checks which one is active, how long
 * transitions last and when closed popups are destroyed. The fixture registers a template for two
 * popup types, each with an animator and a popup that counts its activations. A test opens a
 * popup, lets frames pass until its transition ends, then opens or closes others. That wait
 * matters: while the top popup is in transition, a further opening is refused unless it also
 * closes the others.
 */
#include "services/i_pop_up.h"

#include "level_flow_support.h"

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"

#include <string>
#include <vector>

namespace {

// Counts the calls the service makes, so that tests can tell a covered popup from one brought back
// to the top.
class TestPopup : public IPopUp {
public:
    int activations = 0;
    int deactivations = 0;
    void Activate() override { ++activations; }
    void Deactivate() override { ++deactivations; }
};

// The popup templates' animator: an opening state, and a closing one that "DoTransitionOut" starts.
std::shared_ptr<const engine::AnimatorController> PopupController() {
    auto c = std::make_shared<engine::AnimatorController>("Popup");
    c->AddParameter("DoTransitionOut", engine::ParameterType::Trigger);
    c->AddState("In");
    c->AddState("Out");
    c->AddTransition("In", "Out").WhenTrigger("DoTransitionOut");
    return c;
}

class UIServicePopupTest : public LevelFlowTest {
protected:
    UIServicePopupTest() {
        BuildUI();
        // Templates are looked up by "Popups/" plus the type's name. PopupType::None is left out
        // on purpose of the missing-template test, which needs a lookup that fails.
        for (PopupType type : {PopupType::LosePopup, PopupType::HighResultPopup}) {
            engine::Resources::RegisterTemplate("Popups/" + ToString(type), [type](engine::Transform* parent) {
                auto* object = engine::GameObject::Create(ToString(type), parent);
                object->AddComponent<engine::Animator>()->SetController(PopupController());
                object->AddComponent<TestPopup>()->type = type;
                return object;
            });
        }
        h.Frame();
    }

    TestPopup* Open(PopupType type, bool closeOthers = false) {
        // The cast holds because both registered templates add a TestPopup; a null result from a
        // refused or failed opening stays null.
        return static_cast<TestPopup*>(ui->OpenPopup(type, closeOthers));
    }
    // Runs past a popup transition (0.7 s at 60 frames per second is 42 frames).
    void PastTransition() { h.Frames(44); }
};

TEST_F(UIServicePopupTest, AnOpenedPopupIsACopyOfItsTemplateOnTopAndInTransitionForPointSevenSeconds) {
    TestPopup* lose = Open(PopupType::LosePopup);
    ASSERT_NE(lose, nullptr);
    EXPECT_EQ(lose->type, PopupType::LosePopup);
    EXPECT_EQ(&lose->GetTransform().Parent()->Owner(), &ui->Owner());
    EXPECT_EQ(ui->CurrentActivePopup(), lose);
    EXPECT_TRUE(ui->ArePopupsOpen());
    EXPECT_TRUE(lose->IsOnTransition());
    EXPECT_EQ(lose->activations, 1) << "a transition activates the popup";

    // 40 frames are about 0.67 s, just short of the 0.7 s transition; the four after them reach
    // about 0.73 s.
    h.Frames(40);
    EXPECT_TRUE(lose->IsOnTransition());
    h.Frames(4);
    EXPECT_FALSE(lose->IsOnTransition());
}

TEST_F(UIServicePopupTest, OpeningDuringTheTopPopupsTransitionReturnsNothingUnlessTheOthersAreClosed) {
    TestPopup* lose = Open(PopupType::LosePopup);
    h.Frames(10);
    EXPECT_EQ(Open(PopupType::HighResultPopup), nullptr);
    EXPECT_EQ(ui->CurrentActivePopup(), lose);
    EXPECT_EQ(lose->deactivations, 0) << "a refused opening changes nothing";

    TestPopup* high = Open(PopupType::HighResultPopup, true);
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(ui->CurrentActivePopup(), high);
    // The animator needs a frame to act on the closing trigger and move from "In" to "Out".
    h.Frame();
    auto* animator = lose->Owner().GetComponent<engine::Animator>();
    EXPECT_TRUE(animator->IsInState("Out")) << "the closing transition plays";
}

TEST_F(UIServicePopupTest, APopupOpenedOverAnotherCoversItAndClosingItActivatesTheOneBelow) {
    TestPopup* lose = Open(PopupType::LosePopup);
    PastTransition();
    // Held by handle because this popup is destroyed later in the test and the handle has to
    // report it.
    engine::Handle<TestPopup> high = Open(PopupType::HighResultPopup);
    ASSERT_TRUE(high);
    EXPECT_EQ(lose->deactivations, 1);
    EXPECT_EQ(ui->CurrentActivePopup(), high.Get());
    PastTransition();

    // Opening has already activated this popup, so the test measures the increase caused by the
    // close.
    const int activationsBefore = lose->activations;
    high->Close();
    EXPECT_EQ(ui->CurrentActivePopup(), lose) << "the closed popup is off the stack at once";
    EXPECT_EQ(lose->activations, activationsBefore + 1);
    EXPECT_TRUE(high);
    h.Frames(40);
    EXPECT_TRUE(high);
    h.Frames(4);
    EXPECT_FALSE(high) << "destroyed when its closing transition ends";
}

TEST_F(UIServicePopupTest, ClosePopupsRaisesOnCloseWithThePopup) {
    TestPopup* lose = Open(PopupType::LosePopup);
    PastTransition();
    struct Watcher {
        IPopUp* closed = nullptr;
        void OnClose(IPopUp* p) { closed = p; }
    } watcher;
    lose->OnClose.Add(engine::Callback<IPopUp*>::Bind(&watcher, &Watcher::OnClose));
    // No frame runs between Close() and the check: the event is raised during the call, while the
    // popup still exists.
    lose->Close();
    EXPECT_EQ(watcher.closed, lose);
}

TEST_F(UIServicePopupTest, CloseAllPopupsClosesEveryPopupAndEmptiesTheStack) {
    std::vector<engine::Handle<TestPopup>> popups;
    // LosePopup appears twice, so two copies of one template share the stack. Each opening waits
    // out the transition before it, or the next would be refused.
    for (PopupType type : {PopupType::LosePopup, PopupType::HighResultPopup, PopupType::LosePopup}) {
        popups.emplace_back(Open(type));
        ASSERT_TRUE(popups.back());
        PastTransition();
    }
    ui->CloseAllPopups();
    EXPECT_EQ(ui->CurrentActivePopup(), nullptr);
    EXPECT_FALSE(ui->ArePopupsOpen());
    // Closed popups leave the stack at once but live until their closing transitions end, so the
    // handles can still be followed here.
    for (auto& p : popups) EXPECT_TRUE(p->IsOnTransition());
    PastTransition();
    for (auto& p : popups) EXPECT_FALSE(p) << "every closed popup is destroyed";
}

TEST_F(UIServicePopupTest, APauseOfTheAppDestroysAClosingPopupAtOnce) {
    engine::Handle<TestPopup> lose = Open(PopupType::LosePopup);
    PastTransition();
    lose->Close();
    // Five frames into a closing transition of about 42, so what removes the popup is the pause
    // and not the transition running out.
    h.Frames(5);
    h.GetEngine().SetAppPaused(true);
    h.Frame();
    EXPECT_FALSE(lose);
}

TEST_F(UIServicePopupTest, APauseOfTheAppEndsAnOpeningTransitionAndKeepsThePopup) {
    TestPopup* lose = Open(PopupType::LosePopup);
    h.Frames(5);
    h.GetEngine().SetAppPaused(true);
    // Checked before any frame runs: the pause itself ends the transition. Unlike a closing popup,
    // an opening one is kept.
    EXPECT_FALSE(lose->IsOnTransition());
    h.Frame();
    EXPECT_TRUE(lose->IsAlive());
    EXPECT_NE(Open(PopupType::HighResultPopup), nullptr) << "no longer in transition: the next opens";
}

TEST_F(UIServicePopupTest, TransitionsWaitWhileTheTimeScaleIsZero) {
    TestPopup* lose = Open(PopupType::LosePopup);
    engine::Time::SetTimeScale(0.0f);
    h.Frames(100);
    EXPECT_TRUE(lose->IsOnTransition());
    engine::Time::SetTimeScale(1.0f);
    PastTransition();
    EXPECT_FALSE(lose->IsOnTransition());
}

TEST_F(UIServicePopupTest, ArePopupsOpenIsFalseOnceTheTopPopupHasBeenDestroyed) {
    TestPopup* lose = Open(PopupType::LosePopup);
    // Destroys the object directly, without Close(), so the service has to notice by itself that
    // its top popup is gone. The destruction shows after a frame.
    engine::GameObject::Destroy(&lose->Owner());
    h.Frame();
    EXPECT_FALSE(ui->ArePopupsOpen());
    EXPECT_EQ(ui->CurrentActivePopup(), nullptr);
}

TEST_F(UIServicePopupTest, AMissingTemplateOpensNothingAndLeavesTheCurrentPopupActive) {
    TestPopup* lose = Open(PopupType::LosePopup);
    // With the transition over, the null result below can only come from the missing template, not
    // from the rule against opening during a transition.
    PastTransition();
    EXPECT_EQ(ui->OpenPopup(PopupType::None, false), nullptr);
    EXPECT_TRUE(h.Log().ContainsSubstring("Popups/None"));
    EXPECT_EQ(ui->CurrentActivePopup(), lose);
    EXPECT_EQ(lose->deactivations, 0);
}

}  // namespace
