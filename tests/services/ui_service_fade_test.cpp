/*
 * Plays the UI service's fades frame by frame and checks the mask's opacity and visibility and the
 * completion event. The first fixture builds the UI and counts completions in a recorder; its
 * tests start a fade, advance the harness and read the mask. The second fixture swaps in a mask on
 * a canvas above a button, to see whether taps get through during a fade. Fades follow the
 * engine's time scale, a global setting that some tests stop and restart midway.
 */
#include "services/ui_service.h"

#include "level_flow_support.h"

#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"

namespace {

class UIServiceFadeTest : public LevelFlowTest {
protected:
    UIServiceFadeTest() {
        BuildUI();
        h.Frame();
        // Subscribing after the setup frame means that the count covers what the test body's own
        // fades raise.
        ui->OnFadeComplete.Add(completions.TickCallback());
    }
    Recorder completions;
};

TEST_F(UIServiceFadeTest, AHalfSecondFadeOutCoversTheScreenAfterAboutThirtyFrames) {
    ui->StartFadeOut();
    int frames = 0;
    // The limit of 100 frames ends the loop if completion never comes, so the upper bound below
    // fails instead of the test hanging. Half a second at 60 frames per second is 30 frames, and
    // one more is allowed for rounding in the summed time.
    while (completions.runs == 0 && frames < 100) {
        h.Frame();
        ++frames;
    }
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 31);
    EXPECT_EQ(completions.runs, 1);
}

TEST_F(UIServiceFadeTest, AZeroFadeTimeCompletesOneFrameAfterTheStart) {
    ui->fadeTime = 0.0f;
    ui->StartFadeOut();
    // Completion is not raised from inside StartFadeOut(), even with nothing to wait for; it comes
    // with the next frame.
    EXPECT_EQ(completions.runs, 0);
    EXPECT_TRUE(MaskShown());
    h.Frame();
    EXPECT_EQ(completions.runs, 1);
    EXPECT_EQ(Opacity(), 1.0f);
}

TEST_F(UIServiceFadeTest, AZeroFadeTimeStartedWhilePausedCompletesOnceTimeRunsAgain) {
    ui->fadeTime = 0.0f;
    engine::Time::SetTimeScale(0.0f);
    ui->StartFadeOut();
    // A fade of no length still needs a frame in which time moves, so these five paused frames
    // don't finish it.
    h.Frames(5);
    EXPECT_EQ(completions.runs, 0);
    engine::Time::SetTimeScale(1.0f);
    h.Frame();
    EXPECT_EQ(completions.runs, 1);
}

TEST_F(UIServiceFadeTest, AFadeOutRisesSteadilyAndLeavesTheMaskShownAndOpaqueUntilTheNextFadeIn) {
    ui->StartFadeOut();
    EXPECT_TRUE(MaskShown());
    EXPECT_EQ(Opacity(), 0.0f);
    float previous = 0.0f;
    // Fifteen frames are 0.25 s, half of the 0.5 s fade, hence an opacity near 0.5 after the loop.
    for (int i = 0; i < 15; ++i) {
        h.Frame();
        EXPECT_GT(Opacity(), previous);
        previous = Opacity();
    }
    EXPECT_NEAR(Opacity(), 0.5f, 0.01f);
    // Frame 55 in all, well past the end at about 30: the mask has to stay up, and completion must
    // not be raised again.
    h.Frames(40);
    EXPECT_TRUE(MaskShown());
    EXPECT_EQ(Opacity(), 1.0f);
    EXPECT_EQ(completions.runs, 1);
    // Only the opacity is the fade's; the colour stays as set.
    EXPECT_EQ(mask->color.r, 0.1f);
    EXPECT_EQ(mask->color.g, 0.2f);
    EXPECT_EQ(mask->color.b, 0.3f);
}

TEST_F(UIServiceFadeTest, AFadeInEndsWithTheMaskHiddenAndTransparent) {
    ui->StartFadeIn();
    EXPECT_TRUE(MaskShown());
    // No fade-out came before, yet the fade starts from full opacity rather than from the mask's
    // current one.
    EXPECT_EQ(Opacity(), 1.0f);
    EXPECT_TRUE(h.Log().Contains(engine::LogLevel::Warning, "Fade in"));
    h.Frames(15);
    EXPECT_NEAR(Opacity(), 0.5f, 0.01f);
    h.Frames(20);
    EXPECT_FALSE(MaskShown());
    EXPECT_EQ(Opacity(), 0.0f);
    EXPECT_EQ(completions.runs, 0) << "only a fade-out reports completion";
}

TEST_F(UIServiceFadeTest, FadesWaitWhileTheTimeScaleIsZero) {
    ui->StartFadeOut();
    h.Frames(10);
    // About a third of the way, 10 of 30 frames. The exact comparison below shows that progress
    // stands still while paused, not that it merely slows.
    const float reached = Opacity();
    engine::Time::SetTimeScale(0.0f);
    h.Frames(100);
    EXPECT_EQ(Opacity(), reached);
    EXPECT_EQ(completions.runs, 0);
    engine::Time::SetTimeScale(1.0f);
    // The fade goes on from where it stopped: 10 frames before the pause and 25 after it make 35,
    // past the 30 it needs.
    h.Frames(25);
    EXPECT_EQ(completions.runs, 1);
}

// A button on a screen under a full-screen mask on a canvas above it, as the game places them.
class UIServiceFadePressTest : public UIServiceFadeTest {
protected:
    UIServiceFadePressTest() {
        using engine::UIFactory;
        engine::GameObject* screen = UIFactory::Canvas("Screen");
        engine::GameObject* play = UIFactory::Button("Play", &screen->GetTransform(),
                                                     engine::UIPlacement::At({0.5f, 0.5f}, {200, 80}), "PLAY", {1, 1, 1, 1});
        play->GetComponent<engine::Button>()->onClick.Add(presses.TickCallback());
        engine::GameObject* cover = UIFactory::Canvas("Cover", 10);
        engine::GameObject* maskObject =
            UIFactory::Panel("Mask", &cover->GetTransform(), engine::UIPlacement::Stretch(), {0, 0, 0, 0});
        maskObject->SetActive(false);
        // Fades in this fixture act on this panel from here on, not on the mask the base fixture
        // set up.
        ui->fadeMask = maskObject->GetComponent<engine::UIImage>();
        h.Frame();
        centre = play->GetComponent<engine::RectTransform>()->ScreenRect().Center();
    }
    Recorder presses;
    engine::Vec2 centre{0, 0};
};

TEST_F(UIServiceFadePressTest, TheScreenAnswersPressesWhileTheMaskUncoversItButNotWhileItCoversIt) {
    struct Case {
        bool fadeIn;
        int framesIntoTheFade;
        int presses;
    };
    // The direction decides, not the opacity. One frame into a fade-in the mask is still almost
    // opaque and the press arrives; one frame into a fade-out it is almost transparent and the
    // press is blocked. Frame 40 checks that a finished fade-out goes on blocking.
    for (const Case c : {Case{true, 1, 1}, Case{true, 15, 1}, Case{false, 1, 0}, Case{false, 15, 0}, Case{false, 40, 0}}) {
        presses.runs = 0;
        if (c.fadeIn)
            ui->StartFadeIn();
        else
            ui->StartFadeOut();
        h.Frames(c.framesIntoTheFade);
        h.Tap(centre);
        h.Frames(2);
        EXPECT_EQ(presses.runs, c.presses) << (c.fadeIn ? "fade-in" : "fade-out") << ", frame " << c.framesIntoTheFade;
        ui->StartFadeIn();  // uncover for the next case
        // Longer than the 30 frames of a fade-in, so the mask is hidden again before the next
        // case.
        h.Frames(40);
    }
}

TEST_F(UIServiceFadeTest, AFadePutsTheMaskAboveItsSiblings) {
    engine::Transform& canvas = ui->GetTransform();
    // Moved to the bottom first, so that the check can't pass just because the mask was already
    // last.
    mask->GetTransform().SetAsFirstSibling();
    ui->StartFadeOut();
    EXPECT_EQ(mask->GetTransform().SiblingIndex(), canvas.ChildCount() - 1);
}

TEST_F(UIServiceFadeTest, ASecondUIServiceDestroysItsOwnObject) {
    // A handle tests false once its object is destroyed, which a raw pointer could not show.
    engine::Handle<engine::GameObject> second = engine::GameObject::Create("Second UI");
    second->AddComponent<UIService>();
    h.Frame();
    EXPECT_FALSE(second);
    EXPECT_EQ(UIService::Instance(), ui);
}

TEST_F(UIServiceFadeTest, TheUIServiceSurvivesSceneLoads) {
    engine::SceneManager::LoadScene("Menu");
    h.Frame();
    EXPECT_EQ(UIService::Instance(), ui);
    EXPECT_TRUE(mask->IsAlive());
}

}  // namespace
