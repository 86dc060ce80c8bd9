/*
 * Tests the score display and the labels that float up from merges. A gain changes the score and
 * its stored value at once, while the shown text counts up to it over about a second, so tests
 * compare the two at chosen moments. The best score is stored in the same configuration and
 * follows the score once it is beaten. The last two tests cover the label's text and its lifetime.
 */
#include "tests/gameplay/gameplay_test_support.h"

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/physics/contact.h"
#include "engine/render/text_label_3d.h"
#include "engine/ui/text.h"
#include "gameplay/plus_score.h"
#include "gameplay/score.h"
#include "progress/config_keys.h"
#include "progress/game_data_manager.h"

#include <gtest/gtest.h>

using gameplay_test::SceneHarness;

namespace {

class ScoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        s.Load(5);
        s.QuietBoard();
        score = s.Manager().score.Get();
        s.h.Seconds(1.0f);  // past the refresh after the first frame
    }
    // A key that was never stored reads as 0.
    int32_t Config(const char* key) { return GameDataManager::Instance()->GetGameConfig(key, 0).AsInt(); }
    // Reads the number on screen, which lags behind currentScore() during a count-up. std::stoi
    // throws if the text does not begin with a number.
    int32_t Shown() const { return std::stoi(score->scoreText->text); }
    SceneHarness s;
    Score* score = nullptr;
};

TEST_F(ScoreTest, AGainCountsUpToTheNewScoreAndIsStored) {
    score->AddScore(300);
    EXPECT_EQ(score->currentScore(), 300);
    EXPECT_EQ(Config(GameConfigNames::Score), 300);
    s.h.Seconds(0.5f);
    // Halfway through the count the text must be strictly between 0 and 300; at 1.1 s the count is
    // over.
    const int32_t midway = Shown();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 300);
    s.h.Seconds(0.6f);
    EXPECT_EQ(score->scoreText->text, "300");
}

TEST_F(ScoreTest, ASecondGainStartsFromTheShownNumberAndEndsAtTheTotal) {
    score->AddScore(1000);
    s.h.Seconds(0.5f);
    const int32_t shown = Shown();
    score->AddScore(24);
    s.h.Frame();
    EXPECT_GE(Shown(), shown);  // no jump back to zero: the first count-up has stopped
    s.h.Seconds(1.1f);
    EXPECT_EQ(score->scoreText->text, "1024");
}

TEST_F(ScoreTest, BeatingTheBestShowsTheBadgeForTheRestOfTheRun) {
    GameDataManager::Instance()->UpdateGameConfig(GameConfigNames::HighScore, 100);
    // The best score was changed in the configuration directly, so the texts have to be refreshed
    // by hand.
    score->UpdateTexts();
    EXPECT_EQ(score->highscoreText->text, "Best: 100");
    // The best is 100: the first 60 stays below it, the second makes 120 and beats it, and the
    // last 8 moves the stored best along to 128.
    score->AddScore(60);
    EXPECT_FALSE(score->highScore());
    EXPECT_EQ(Config(GameConfigNames::HighScore), 100);
    EXPECT_TRUE(score->highscoreText->Owner().ActiveSelf());
    score->AddScore(60);
    EXPECT_TRUE(score->highScore());
    EXPECT_FALSE(score->highscoreText->Owner().ActiveSelf());
    EXPECT_EQ(Config(GameConfigNames::HighScore), 120);
    score->AddScore(8);
    EXPECT_EQ(Config(GameConfigNames::HighScore), 128);
    EXPECT_TRUE(score->highScore());
}

TEST_F(ScoreTest, TheFloatingLabelReadsTheGainWithAPlus) {
    engine::GameObject* label = engine::Resources::Instantiate("Gameplay/PlusScore");
    ASSERT_NE(label, nullptr);
    label->GetComponent<PlusScore>()->SetScore(1024);
    EXPECT_EQ(label->GetComponent<engine::TextLabel3D>()->Text(), "1024+");
}

TEST_F(ScoreTest, EveryMergeLeavesAFloatingLabelForASecondAndAHalf) {
    Cube* a = s.Place(16, {-0.5f, 0.5f, 6});
    Cube* b = s.Place(16, {0.5f, 0.5f, 6});
    // The contact is built by hand and given to one of the two equal cubes, so the merge happens
    // inside this call, before any physics step.
    engine::Contact c;
    c.otherObject = &b->Owner();
    c.velocity = {0, 0, 5};
    a->OnContactBegin(c);
    auto labels = [] { return engine::FindAllComponents<PlusScore>().size(); };
    EXPECT_EQ(labels(), 1u);
    // The label is still there at 1.4 s and gone at 1.6 s, which places its end around 1.5 s.
    s.h.Seconds(1.4f);
    EXPECT_EQ(labels(), 1u);
    s.h.Seconds(0.2f);
    EXPECT_EQ(labels(), 0u);
}

}  // namespace
