// The ranking and emoji development scenes drawn offscreen after each of their buttons: the crowns,
// flags of colour and faces land where the layout puts them. The pictures are written to
// TWOFOLD_SCREENSHOT_DIR (or the working folder) for a person to look at.
#include "app/scenes/emoji_meter_scene.h"
#include "app/scenes/tournament_ranking_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "screens/ranking/fake_ping_tab_mb.h"
#include "tests/gameplay/render_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using gameplay_test::CaptureShot;
using gameplay_test::DrawOffscreen;

engine::Vec2 CentreOf(const std::string& name) {
    engine::GameObject* object = engine::GameObject::Find(name);
    EXPECT_NE(object, nullptr) << name;
    return object ? object->GetComponent<engine::RectTransform>()->ScreenRect().Center() : engine::Vec2{-1, -1};
}

engine::GameObject* FindBelow(engine::Transform& root, const std::string& name) {
    if (root.Owner().Name() == name) return &root.Owner();
    for (engine::Transform* child : root.Children())
        if (engine::GameObject* found = FindBelow(*child, name)) return found;
    return nullptr;
}

// The average colour of a small square around a screen point.
engine::Color Around(const engine::Image& frame, engine::Vec2 p, int r = 3) {
    return frame.Average(int(p.x) - r, int(p.y) - r, int(p.x) + r, int(p.y) + r);
}

class SideScenes : public ::testing::Test {
protected:
    void Load(const char* name, void (*build)(engine::Scene&)) {
        engine::Resources::SetAssetsFolder(TWOFOLD_ASSETS_DIR);
        engine::SceneManager::ClearBuildList();
        engine::SceneManager::Register(name, build);
        engine::Screenshot::Reset();
        if (!DrawOffscreen(h)) GTEST_SKIP() << "no offscreen GL";
        engine::SceneManager::LoadScene(name);
        h.Frames(3);
    }
    engine::testing::Harness h;
};

TEST_F(SideScenes, RankingButtonsShowCrownedRowsAndPingLights) {
    Load("TournamentRankingTest", BuildTournamentRankingScene);
    h.Tap(CentreOf("DefaultButton"));
    h.Frames(3);
    const engine::Image rows = CaptureShot(h, "ranking_default.png");
    engine::GameObject* grid = engine::GameObject::Find("PlayerGrid");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetTransform().Children().size(), 4u);
    // The gold crown of the first row: bright and warm; the fourth row has no crown, only its row colour.
    auto crownCentre = [&](size_t row) {
        return FindBelow(*grid->GetTransform().Children()[row], "Crown")
            ->GetComponent<engine::RectTransform>()
            ->ScreenRect()
            .Center();
    };
    const engine::Color gold = Around(rows, crownCentre(0) + engine::Vec2{0, -4});
    EXPECT_GT(gold.r, 0.8f);
    EXPECT_GT(gold.r, gold.b + 0.3f);
    const engine::Color none = Around(rows, crownCentre(3));
    EXPECT_GT(none.b, none.r);       // the blue row shows through
    h.Tap(CentreOf("CloseButton"));  // the window's own close button
    h.Frames(2);
    EXPECT_EQ(engine::GameObject::Find("PlayerGrid"), nullptr);

    h.Tap(CentreOf("TwoTabsButton"));
    h.Frames(3);
    CaptureShot(h, "ranking_two_tabs.png");
    h.Tap(CentreOf("CloseTestButton"));
    h.Frames(2);
    EXPECT_EQ(engine::GameObject::Find("PlayerGrid"), nullptr);

    h.Tap(CentreOf("FourTabsButton"));
    h.Frames(3);
    const engine::Image four = CaptureShot(h, "ranking_four_tabs.png");
    grid = engine::GameObject::Find("PlayerGrid");
    ASSERT_NE(grid, nullptr);
    auto* ping = grid->GetComponentInChildren<FakePingTabMB>();
    ASSERT_NE(ping, nullptr);
    const engine::Color light = Around(four, ping->pingColor->GetComponent<engine::RectTransform>()->ScreenRect().Center(), 2);
    const engine::Color expected = FakePingTabMB::PingColor(std::stoi(ping->ping->text));
    EXPECT_NEAR(light.r, expected.r, 0.15f);
    EXPECT_NEAR(light.g, expected.g, 0.15f);
}

TEST_F(SideScenes, EmojiButtonsShowTheThreeMoods) {
    Load("EmojiMeterTest", BuildEmojiMeterScene);
    const struct {
        const char* button;
        const char* file;
        bool centred;
    } moods[] = {{"SuccessButton", "emoji_success.png", false},
                 {"FailedButton", "emoji_failed.png", false},
                 {"NeutralButton", "emoji_neutral.png", true}};
    for (const auto& mood : moods) {
        h.Tap(CentreOf(mood.button));
        h.Seconds(0.6f);  // the pop has settled
        const engine::Image frame = CaptureShot(h, mood.file);
        const engine::Vec2 emoji = CentreOf("Emoji");
        const engine::Vec2 meter = CentreOf("Meter");
        EXPECT_EQ(std::abs(emoji.x - meter.x) < 2, mood.centred) << mood.button;
        // The face's cheek, left of its centre: warm yellow.
        const engine::Color face = Around(frame, emoji + engine::Vec2{-40, -10});
        EXPECT_GT(face.r, 0.85f) << mood.button;
        EXPECT_GT(face.g, 0.6f) << mood.button;
        EXPECT_LT(face.b, 0.6f) << mood.button;
    }
}

}  // namespace
