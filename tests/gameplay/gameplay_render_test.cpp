// The Gameplay scene drawn offscreen: mid-run and during the stage-end sequence. The pictures are also
// written as PNG files (into TWOFOLD_SCREENSHOT_DIR, or the working folder) for a person to look at.
#include "tests/gameplay/gameplay_test_support.h"
#include "tests/gameplay/render_support.h"

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/screenshot.h"
#include "engine/render/text_label_3d.h"
#include "engine/ui/canvas.h"
#include "engine/window/window.h"
#include "gameplay/autoplay/autoplayer.h"
#include "gameplay/board.h"
#include "gameplay/color_pallette_manager.h"
#include "gameplay/plus_score.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

using gameplay_test::SceneHarness;

#if defined(__SANITIZE_ADDRESS__)
// The GL driver keeps small allocations for the life of the process that the leak checker cannot tell
// from leaks; this executable draws, so it leaves leak checking to the others.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif

namespace {

// How far a picture is from its reference image under tests/gameplay/reference/, both at half size (each
// pixel the mean of 2 x 2, which keeps the files small and compares what a person sees rather than where
// an edge's pixel steps fall): the share of pixels whose largest channel difference exceeds 24 levels of
// 255 (a change a person notices on a flat face), and the mean difference over every channel.
struct Difference {
    double noticeableShare = 1;
    double meanLevels = 255;
};

std::string ReferencePath(const char* name) { return std::string(TWOFOLD_ASSETS_DIR) + "/../tests/gameplay/reference/" + name; }

// How far `image` is from `other` (the same size), at half size as above; the picture of the differences
// is written as diff_<name>.
Difference Compare(const engine::Image& image, const engine::Image& other, const char* name) {
    engine::Image diff(image.width, image.height);
    size_t noticeable = 0;
    double sum = 0;
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        int largest = 0;
        for (size_t c = 0; c < 3; ++c) {
            const int d = std::abs(int{image.rgba[i + c]} - int{other.rgba[i + c]});
            largest = std::max(largest, d);
            sum += d;
        }
        if (largest > 24) ++noticeable;
        for (size_t c = 0; c < 3; ++c) diff.rgba[i + c] = static_cast<uint8_t>(std::min(255, largest * 4));
        diff.rgba[i + 3] = 255;
    }
    diff.SavePng(gameplay_test::ShotPath((std::string("diff_") + name).c_str()));
    const double pixels = static_cast<double>(image.rgba.size() / 4);
    const Difference d{static_cast<double>(noticeable) / pixels, sum / (pixels * 3)};
    std::printf("%s: %.3f%% of pixels differ noticeably, mean difference %.2f levels\n", name, d.noticeableShare * 100,
                d.meanLevels);
    return d;
}

Difference CompareWithReference(const engine::Image& full, const char* name) {
    const engine::Image image = full.Halved();
    // TWOFOLD_WRITE_REFERENCE=1 renews the reference images from the build under test (only when the
    // look is meant to change).
    if (const char* renew = std::getenv("TWOFOLD_WRITE_REFERENCE"); renew && *renew == '1') {
        std::string error;
        EXPECT_TRUE(image.SavePng(ReferencePath(name), &error)) << error;
    }
    std::string error;
    const auto reference = engine::Image::Load(ReferencePath(name), &error);
    EXPECT_TRUE(reference) << error;
    if (!reference || reference->width != image.width || reference->height != image.height) return {};
    return Compare(image, *reference, name);
}

float Distance(engine::Color a, engine::Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { s.Load(5); }
    // The game runs headless up to the picture (drawing every frame of a long run in software is slow);
    // the offscreen window joins for the frames that are drawn.
    bool Draw() { return gameplay_test::DrawOffscreen(s.h); }
    bool Draw(const engine::WindowSettings& settings) { return gameplay_test::DrawOffscreen(s.h, settings); }
    engine::Image Capture(const char* file) { return gameplay_test::CaptureShot(s.h, file); }
    SceneHarness s;
};

TEST_F(RenderTest, MidRunTheLauncherCubeShowsInItsNumbersColourOnTheBoard) {
    // The scene may be between two stages (no gameplay manager for a frame) when this is asked.
    auto LauncherCubeGrown = [&] {
        return GameplayManager::Instance() && s.Launcher().LastCube && s.Launcher().LastCube->VisualScale().x > 0.99f;
    };
    engine::GameObject* autoplayer = engine::GameObject::Create("Autoplayer");
    autoplayer->AddComponent<Autoplayer>()->playAgain = false;  // a lost run stays on its board
    s.h.Seconds(20);
    ASSERT_FALSE(s.Manager().IsLost()) << "choose another seed: this run was lost before the picture";
    // The finger stays off while the picture is taken. Taking it away may launch the cube it held, so
    // the picture waits for the launcher's next cube to have grown in.
    engine::GameObject::Destroy(autoplayer);
    ASSERT_TRUE(s.h.FramesUntil([&] { return LauncherCubeGrown(); }, 900));
    if (!Draw()) GTEST_SKIP() << "no offscreen rendering here";
    ASSERT_TRUE(s.h.FramesUntil([&] { return LauncherCubeGrown(); }, 240));
    const engine::Image image = Capture("gameplay_mid_run.png");
    ASSERT_FALSE(image.Empty());
    Cube* held = s.Launcher().LastCube.Get();
    ASSERT_NE(held, nullptr);
    const engine::Vec3 screen = engine::Camera::Main()->WorldToScreenPoint(held->GetTransform().Position());
    const engine::Vec2 scale{image.width / engine::Canvas::ScreenSize().x, image.height / engine::Canvas::ScreenSize().y};
    const int x = static_cast<int>(screen.x * scale.x);
    const int y = static_cast<int>(screen.y * scale.y);
    const engine::Color seen = image.Average(x - 6, y - 6, x + 6, y + 6);
    const engine::Color cube = held->MaterialColor();
    const engine::Color board = ColorPalletteManager::Instance()->ogPalette.topColor;
    EXPECT_LT(Distance(seen, cube), Distance(seen, board));
}

TEST_F(RenderTest, TheStageEndPresentsTheWinningCubeBeforeTheCamera) {
    s.QuietBoard();
    Cube* winner = s.Place(128, {0, 0.5f, 7});
    s.Manager().board->MatchToDoor(winner, BoostersManager::BoosterTypesMM::Bomb);
    if (!Draw()) GTEST_SKIP() << "no offscreen rendering here";
    s.h.Seconds(1.4f);
    const engine::Image image = Capture("gameplay_stage_end.png");
    ASSERT_FALSE(image.Empty());
    // The cube fills the middle of the screen: its face shows in its colour above and below the number.
    const engine::Vec3 screen = engine::Camera::Main()->WorldToScreenPoint(winner->GetTransform().Position());
    EXPECT_NEAR(screen.x, engine::Canvas::ScreenSize().x / 2, 40);
    const float k = image.height / engine::Canvas::ScreenSize().y;
    const int x = static_cast<int>(screen.x * k);
    const int y = static_cast<int>(screen.y * k);
    const engine::Color face = image.Average(x - 8, y + 95, x + 8, y + 111);
    const engine::Color board = ColorPalletteManager::Instance()->ogPalette.topColor;
    EXPECT_LT(Distance(face, winner->MaterialColor()), Distance(face, board));
}

// The board as the game builds it looks as it did before the renderer was made cheaper: with a few cubes
// (shadows falling on the open board) and with 40 (labels and shadows crowded together).
class LooksLikeReference : public RenderTest, public ::testing::WithParamInterface<int> {};

TEST_P(LooksLikeReference, TheBoardLooksAsItsReferenceImage) {
    s.FillBoard(GetParam());
    engine::WindowSettings settings = gameplay_test::GameWindowSettings();
    settings.minSceneScale = 1;  // the full-resolution look, however slow the machine
    if (!Draw(settings)) GTEST_SKIP() << "no offscreen rendering here";
    s.h.Frames(2);
    const std::string name = "board_" + std::to_string(GetParam()) + ".png";
    const engine::Image image = Capture(name.c_str());
    ASSERT_FALSE(image.Empty());
    const Difference d = CompareWithReference(image, name.c_str());
    // The tolerance: a softer or sharper shadow edge and the cubes' rounding drawn with fewer segments
    // change about 0.1% of the pixels noticeably and the mean by about 0.1 level; cube edges drawn as
    // flat chamfers, which a person sees at once, change 0.8% and 0.5 level of the 40-cube picture. About
    // half of that is allowed.
    EXPECT_LT(d.noticeableShare, 0.004);
    EXPECT_LT(d.meanLevels, 0.3);
}
INSTANTIATE_TEST_SUITE_P(Cubes, LooksLikeReference, ::testing::Values(5, 40));

// The 40-cube board drawn at the game's lowest scene resolution, with coarser cubes below `coarseBelow`
// (0: never); empty without offscreen rendering.
engine::Image LowestResolutionBoard(float coarseBelow, const char* file) {
    SceneHarness s;
    s.Load(5);
    s.FillBoard(40);
    engine::WindowSettings settings = gameplay_test::GameWindowSettings();
    settings.maxSceneScale = settings.minSceneScale;
    settings.coarseMeshesBelowScale = coarseBelow;
    if (!gameplay_test::DrawOffscreen(s.h, settings)) return {};
    s.h.Frames(2);
    return gameplay_test::CaptureShot(s.h, file);
}

// Where a slow device draws the scene at its lowest resolution, the cubes' edges are rounded in fewer
// steps: in a picture of that resolution they look as the finer rounding does.
TEST(LowestResolution, TheCoarserCubesLookAsTheFinerOnes) {
    const engine::WindowSettings game = gameplay_test::GameWindowSettings();
    ASSERT_LT(game.minSceneScale, game.coarseMeshesBelowScale) << "the game draws coarser cubes when it is slow";
    const engine::Image coarse = LowestResolutionBoard(game.coarseMeshesBelowScale, "board_40_coarse.png");
    if (coarse.Empty()) GTEST_SKIP() << "no offscreen rendering here";
    const engine::Image fine = LowestResolutionBoard(0, "board_40_fine.png");
    ASSERT_EQ(coarse.rgba.size(), fine.rgba.size());
    const Difference d = Compare(coarse.Halved(), fine.Halved(), "board_40_coarse.png");
    EXPECT_GT(d.meanLevels, 0.0) << "the coarser cubes were drawn";
    // A cube's rounded edge drawn in one step instead of two is a chamfer a few pixels wide here. It
    // changes 0.45% of the pixels noticeably (thin lines along the edges) and the mean by 0.6 level;
    // zoomed in twice, the two pictures side by side are hard to tell apart. The limits are about twice
    // that: a coarser mesh of another size or shape changes whole faces.
    EXPECT_LT(d.noticeableShare, 0.01);
    EXPECT_LT(d.meanLevels, 1.2);
}

// A run of the built-in player drawn as the game draws it (only what changed) gives the same pictures as
// the same run drawn whole every frame: flying and merging cubes, their shadows, particles, trails and
// counting labels leave nothing behind.
std::vector<engine::Image> PlayedFrames(bool redrawChangedOnly, float sceneScale, const std::vector<int>& captureAt) {
    std::vector<engine::Image> shots;
    SceneHarness s;
    s.Load(11);
    engine::WindowSettings settings = gameplay_test::GameWindowSettings();
    // The adaptive resolution follows the machine's speed, which is not reproducible: one scale throughout.
    settings.minSceneScale = settings.maxSceneScale = sceneScale;
    settings.redrawChangedOnly = redrawChangedOnly;
    if (!gameplay_test::DrawOffscreen(s.h, settings)) return shots;
    engine::GameObject::Create("Autoplayer")->AddComponent<Autoplayer>();
    // A particle system without a seed of its own draws from its object's number, which counts on across
    // the runs of one process: each is given one, so that both runs throw the same particles.
    auto step = [&] {
        uint32_t seed = 1;
        for (engine::ParticleSystem* p : engine::FindAllComponents<engine::ParticleSystem>(true)) p->randomSeed = seed++;
        s.h.Frame();
    };
    int frame = 0;
    for (const int at : captureAt) {
        for (; frame + 1 < at; ++frame) step();
        engine::Screenshot::RequestCapture();
        step();
        ++frame;
        auto image = engine::Screenshot::TakeCapture();
        shots.push_back(image ? *image : engine::Image());
    }
    return shots;
}

// At full resolution, and at a lower one where only the changed parts are stretched over the window.
class RedrawChangedOnlyInPlay : public ::testing::TestWithParam<float> {};

TEST_P(RedrawChangedOnlyInPlay, TheBuiltInPlayersRunLooksAsWhenEveryFrameIsDrawnWhole) {
    const float scale = GetParam();
    const std::vector<int> at = {90, 200, 330, 450};
    const std::vector<engine::Image> whole = PlayedFrames(false, scale, at);
    if (whole.empty()) GTEST_SKIP() << "no offscreen rendering here";
    const std::vector<engine::Image> changed = PlayedFrames(true, scale, at);
    ASSERT_EQ(changed.size(), whole.size());
    for (size_t i = 0; i < at.size(); ++i) {
        ASSERT_FALSE(whole[i].Empty());
        ASSERT_EQ(whole[i].rgba.size(), changed[i].rgba.size());
        int largest = 0;
        for (size_t p = 0; p < whole[i].rgba.size(); ++p)
            if (p % 4 != 3) largest = std::max(largest, std::abs(int{whole[i].rgba[p]} - int{changed[i].rgba[p]}));
        // At a lower resolution a texel spans more pixels: a blended edge may come out a few levels apart.
        EXPECT_LE(largest, scale < 1 ? 3 : 1) << "frame " << at[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, RedrawChangedOnlyInPlay, ::testing::Values(1.0f, 0.6f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return info.param < 1 ? std::string("LowerResolution") : std::string("FullResolution");
                         });

// The HUD over a crowded board (stage, target, coins, score, boosters, pause) draws its texts and plain
// panels from one atlas and its rounded panels without a texture: only its icons start draws of their
// own, where each text of its own would cost one. The picture is written for a person to look at.
TEST_F(RenderTest, TheHudGoesOutInAHandfulOfDraws) {
    s.FillBoard(40);
    if (!Draw(gameplay_test::GameWindowSettings())) GTEST_SKIP() << "no offscreen rendering here";
    s.h.Frames(2);
    ASSERT_FALSE(Capture("gameplay_hud.png").Empty());
    const engine::RenderStats stats = engine::Window::LastRenderStats();
    std::printf("the HUD: %d commands in %d draws\n", stats.uiCommands, stats.uiDrawCalls);
    ASSERT_GT(stats.uiCommands, 10);
    EXPECT_LE(stats.uiDrawCalls * 2, stats.uiCommands);
}

// Where the white ink of a label lies in a square of the picture around (cx, cy): its centroid relative
// to the square's centre, in pixels (x to the right, y up), and how many pixels are ink.
struct Ink {
    float x = 0, y = 0;
    int pixels = 0;
};
Ink InkAround(const engine::Image& image, int cx, int cy, int half) {
    Ink ink;
    for (int y = cy - half; y < cy + half; ++y)
        for (int x = cx - half; x < cx + half; ++x) {
            const engine::Color c = image.Pixel(x, y);
            if (c.r < 0.85f || c.g < 0.85f || c.b < 0.85f) continue;
            ink.x += static_cast<float>(x - cx);
            ink.y += static_cast<float>(y - cy);
            ++ink.pixels;
        }
    if (ink.pixels > 0) ink.x /= static_cast<float>(ink.pixels), ink.y /= static_cast<float>(ink.pixels);
    return ink;
}

// An upright cube (no rotation) seen straight on from outside each face, the face's up at the top of the
// screen: the side faces with the world's up, the top and bottom faces with the board's forward (away
// from the player) as up. Every face carries an "L", whose ink lies left of and below its centre only
// when it reads upright (turned half round it lies right and above, mirrored it lies right).
TEST_F(RenderTest, EveryFaceOfAnUprightCubeReadsUprightFromOutside) {
    s.QuietBoard();
    const engine::Vec3 centre{0, 30, 0};  // high above the board, against the sky
    Cube* cube = s.Place(2, centre);
    cube->Owner().GetComponent<engine::Rigidbody>()->SetKinematic(true);
    for (auto& label : cube->numbers) label->SetText("L");
    if (!Draw()) GTEST_SKIP() << "no offscreen rendering here";
    struct View {
        const char* face;
        engine::Vec3 normal, up;
    };
    const View views[] = {
        {"back (towards the player)", {0, 0, -1}, {0, 1, 0}},
        {"front", {0, 0, 1}, {0, 1, 0}},
        {"right", {1, 0, 0}, {0, 1, 0}},
        {"left", {-1, 0, 0}, {0, 1, 0}},
        {"top", {0, 1, 0}, {0, 0, 1}},
        {"bottom", {0, -1, 0}, {0, 0, 1}},
    };
    // A camera of the test's own: the game's camera follows the board.
    ASSERT_NE(engine::Camera::Main(), nullptr);
    engine::Camera::Main()->Owner().SetActive(false);
    engine::GameObject* eye = engine::GameObject::Create("Eye");
    eye->SetTag("MainCamera");
    engine::Camera* camera = eye->AddComponent<engine::Camera>();
    for (const View& v : views) {
        camera->GetTransform().SetPosition(cube->GetTransform().Position() + v.normal * 3.0f);
        camera->GetTransform().SetRotation(engine::LookRotation(-v.normal, v.up));
        const std::string file = "cube_face_" + std::string(v.face).substr(0, std::string(v.face).find(' ')) + ".png";
        const engine::Image image = Capture(file.c_str());
        ASSERT_FALSE(image.Empty());
        const Ink ink = InkAround(image, image.width / 2, image.height / 2, image.width / 6);
        EXPECT_GT(ink.pixels, 100) << v.face;
        EXPECT_LT(ink.x, -2.0f) << v.face << ": the L's stroke is not on the left";
        EXPECT_LT(ink.y, -2.0f) << v.face << ": the L's foot is not at the bottom";
    }
}

// The floating points label where a merge happened, over the pale board and inside a cube (whose own
// labels are blanked): it shows in white with a dark edge around it in both places.
TEST_F(RenderTest, FloatingPointsLabelsReadOverThePaleBoardAndInsideCubes) {
    s.QuietBoard();
    Cube* cube = s.Place(2, {1.5f, 0.5f, 4});
    for (auto& label : cube->numbers) label->SetText("");
    const engine::Vec3 places[] = {{-1.2f, 0.35f, 2}, cube->GetTransform().Position()};
    std::vector<engine::GameObject*> labels;
    for (const engine::Vec3& at : places) {
        engine::GameObject* o = engine::Resources::Instantiate("Gameplay/PlusScore", nullptr);
        ASSERT_NE(o, nullptr);
        o->GetComponent<PlusScore>()->riseSpeed = 0;
        o->GetComponent<PlusScore>()->SetScore(64);
        o->GetTransform().SetPosition(at);
        labels.push_back(o);
    }
    if (!Draw()) GTEST_SKIP() << "no offscreen rendering here";
    s.h.Frames(2);
    const engine::Image image = Capture("gameplay_plus_score.png");
    ASSERT_FALSE(image.Empty());
    const float k = image.height / engine::Canvas::ScreenSize().y;
    for (engine::GameObject* o : labels) {
        const engine::Vec3 screen = engine::Camera::Main()->WorldToScreenPoint(o->GetTransform().Position());
        const int cx = static_cast<int>(screen.x * k), cy = static_cast<int>(screen.y * k);
        int white = 0, dark = 0;
        for (int y = cy - 20; y < cy + 20; ++y)
            for (int x = cx - 50; x < cx + 50; ++x) {
                const engine::Color c = image.Pixel(x, y);
                const float light = (c.r + c.g + c.b) / 3;
                if (light > 0.97f) ++white;
                if (light < 0.3f) ++dark;
            }
        EXPECT_GT(white, 80) << "no text at " << cx << "," << cy;
        EXPECT_GT(dark, 80) << "no dark edge at " << cx << "," << cy;
    }
}

}  // namespace
