// Renders small scenes offscreen (no display needed) and checks what lands where on the screen.
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/pointer_input.h"
#include "engine/render/particle_system.h"
#include "engine/render/screenshot.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label_3d.h"
#include "engine/render/ui_draw_queue.h"
#include "engine/testing/test_harness.h"
#include "engine/window/window.h"
#include "offscreen_support.h"
#include "render_scene.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {
float Distance(const Color& a, const Color& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// The colour of a box or board face under the test light stays close to its hue: the channel that
// dominates the material dominates the pixel.
bool Reddish(const Color& c) { return c.r > c.g + 0.25f && c.r > c.b + 0.25f; }
bool Greenish(const Color& c) { return c.g > c.r + 0.15f && c.g > c.b + 0.1f; }

using rendertest::OffscreenRender;
using rendertest::QueuesUi;

struct FillsUi : Component {
    void OnLateUpdate() override {
        UIDrawCommand rect;
        rect.min = {40, 820};
        rect.max = {240, 900};
        rect.color = Color::FromHex(0xFFD000);
        rect.cornerRadius = 20;
        UIDrawQueue::Get().commands.push_back(rect);
        UIDrawCommand text;
        text.kind = UIDrawCommand::Kind::Text;
        text.min = {300, 820};
        text.max = {520, 900};
        text.text = "1024";
        text.fontSize = 60;
        text.color = {0, 0, 0, 1};
        UIDrawQueue::Get().commands.push_back(text);
    }
};

}  // namespace

TEST_P(OffscreenRender, BoardBoxesAndSkyLandWhereTheCameraProjectsThem) {
    Camera* camera = testscene::AddCamera();
    testscene::AddLight();
    testscene::AddBoard();
    auto boxMesh = Mesh::Box({1, 1, 1}, 0.12f, 3);
    auto boxMaterial = Material::Create(ShaderKind::Lit, testscene::kBoxColor);
    auto* left = testscene::AddNumberedBox(boxMesh, boxMaterial, {-1.5f, 0.5f, 0}, "2");
    testscene::AddNumberedBox(boxMesh, boxMaterial, {1.2f, 0.5f, 3}, "64");
    testscene::AddNumberedBox(boxMesh, boxMaterial, {0, 0.5f, 7}, "1024");
    const Image frame = RenderFrame();
    ASSERT_EQ(frame.width, 540);
    ASSERT_EQ(frame.height, 960);

    // Sky: the top rows show the top colour of the gradient.
    EXPECT_LT(Distance(frame.Average(0, 940, 540, 960), testscene::kSkyTop), 0.08f);
    // Board: a spot on the near board away from the boxes and their shadows.
    const Vec3 boardSpot = camera->WorldToScreenPoint({1.8f, 0, -2.5f});
    EXPECT_TRUE(Greenish(frame.Average(int(boardSpot.x) - 4, int(boardSpot.y) - 4, int(boardSpot.x) + 4, int(boardSpot.y) + 4)));
    // Box: the corner of the near box's front face, clear of its label.
    const Vec3 boxSpot = camera->WorldToScreenPoint(left->GetTransform().Position() + Vec3(-0.35f, -0.3f, -0.5f));
    EXPECT_TRUE(Reddish(frame.Average(int(boxSpot.x) - 2, int(boxSpot.y) - 2, int(boxSpot.x) + 2, int(boxSpot.y) + 2)));
    // Labels: white strokes of the "2" on the top face and on the face towards the camera, whole (a label
    // that z-fights with its face loses part of its strokes).
    auto whitePixels = [&](Vec3 world) {
        const Vec3 p = camera->WorldToScreenPoint(world);
        int count = 0;
        for (int y = int(p.y) - 14; y <= int(p.y) + 14; ++y)
            for (int x = int(p.x) - 14; x <= int(p.x) + 14; ++x) {
                const Color c = frame.Pixel(x, y);
                if (std::min({c.r, c.g, c.b}) > 0.85f) ++count;
            }
        return count;
    };
    EXPECT_GT(whitePixels(left->GetTransform().Position() + Vec3(0, 0.5f, 0)), 20);
    EXPECT_GT(whitePixels(left->GetTransform().Position() + Vec3(0, 0, -0.5f)), 60);
}

// The light comes from above, behind and to the left, so a box throws its shadow forward and to the
// left on the board; the board beside the box in the other direction stays lit, and no lit face of the
// box shadows itself (acne shows as dark speckles on the top face).
TEST_P(OffscreenRender, BoxCastsItsShadowOnTheBoardAwayFromTheLight) {
    Camera* camera = testscene::AddCamera();
    testscene::AddLight();
    testscene::AddBoard();
    auto material = Material::Create(ShaderKind::Lit, testscene::kBoxColor);
    GameObject::Create("Box")
        ->AddComponent<MeshRenderer>(Mesh::Box({1, 1, 1}, 0.12f, 3), material)
        ->GetTransform()
        .SetPosition({0, 0.5f, 3});
    const Image frame = RenderFrame();
    auto brightness = [&](Vec3 world) {
        const Vec3 p = camera->WorldToScreenPoint(world);
        const Color c = frame.Average(int(p.x) - 2, int(p.y) - 2, int(p.x) + 2, int(p.y) + 2);
        return c.r + c.g + c.b;
    };
    const float shadowed = brightness({-0.7f, 0, 3.9f});
    const float lit = brightness({0.9f, 0, 3.9f});
    EXPECT_LT(shadowed, lit * 0.75f) << "shadowed " << shadowed << ", lit " << lit;
    const Vec3 top = camera->WorldToScreenPoint({0, 1, 3});
    float darkest = 3, brightest = 0;
    for (int y = int(top.y) - 6; y <= int(top.y) + 6; ++y)
        for (int x = int(top.x) - 12; x <= int(top.x) + 12; ++x) {
            const Color c = frame.Pixel(x, y);
            darkest = std::min(darkest, c.r + c.g + c.b);
            brightest = std::max(brightest, c.r + c.g + c.b);
        }
    EXPECT_GT(darkest, brightest * 0.85f) << "top face from " << darkest << " to " << brightest;
}

// Each kind of mesh material, drawn by its own variant of the mesh shader, gives the colour it stands
// for at the centre of a box held in front of the camera.
TEST_P(OffscreenRender, EachKindOfMeshMaterialShowsItsOwnColour) {
    Camera* camera = testscene::AddCamera();
    testscene::AddLight();
    const Color red = Color::FromHex(0xE8443A), blue = Color::FromHex(0x2050E0);
    auto lit = [&] { return Material::Create(ShaderKind::Lit, red); };
    auto halfSeeThrough = [&](std::shared_ptr<Material> m) {
        m->SetMainColor(Color{red.r, red.g, red.b, 0.5f});
        return m;
    };
    Color litColour;
    const Color behind = RenderFrame().Average(266, 476, 274, 484);
    const auto halfOverBehind = [&] {
        return Color{(litColour.r + behind.r) / 2, (litColour.g + behind.g) / 2, (litColour.b + behind.b) / 2, 1};
    };
    struct Case {
        const char* what;
        std::function<std::shared_ptr<Material>()> make;
        std::function<Color()> expected;
    };
    const Case cases[] = {
        {"unlit", [&] { return Material::Create(ShaderKind::Unlit, red); }, [&] { return red; }},
        {"unlit with emission",
         [&] {
             auto m = Material::Create(ShaderKind::Unlit, Color{0.2f, 0.2f, 0.2f, 1});
             m->SetColor("_EmissionColor", Color{0.3f, 0.1f, 0, 1});
             return m;
         },
         [&] {
             return Color{0.5f, 0.3f, 0.2f, 1};
         }},
        {"unlit under a white texture",
         [&] {
             auto m = Material::Create(ShaderKind::Unlit, red);
             m->SetTexture("sprites/white.png");
             return m;
         },
         [&] { return red; }},
        {"gradient, half way up",
         [&] {
             auto m = Material::Create(ShaderKind::Gradient, red);
             m->SetColor("_Color1", red);
             m->SetColor("_Color2", blue);
             return m;
         },
         [&] {
             return Color{(red.r + blue.r) / 2, (red.g + blue.g) / 2, (red.b + blue.b) / 2, 1};
         }},
        {"lit", lit, [&] { return litColour; }},
        {"lit under a white texture",
         [&] {
             auto m = lit();
             m->SetTexture("sprites/white.png");
             return m;
         },
         [&] { return litColour; }},
        // Blended over what lies behind by the colour's alpha, whether the vertex stage applies the
        // colour (no texture) or the pixel stage does.
        {"lit, half see-through", [&] { return halfSeeThrough(lit()); }, halfOverBehind},
        {"lit under a white texture, half see-through",
         [&] {
             auto m = halfSeeThrough(lit());
             m->SetTexture("sprites/white.png");
             return m;
         },
         halfOverBehind},
    };
    for (const Case& c : cases) {
        Handle<GameObject> box = GameObject::Create(c.what);
        box->AddComponent<MeshRenderer>(Mesh::Box({3, 3, 0.2f}, 0, 1), c.make());
        box->GetTransform().SetPosition(camera->GetTransform().Position() + camera->GetTransform().Forward() * 4.0f);
        box->GetTransform().SetRotation(camera->GetTransform().Rotation());
        const Image frame = RenderFrame();
        const Color centre = frame.Average(266, 476, 274, 484);
        if (std::string(c.what) == "lit") {
            litColour = centre;
            EXPECT_TRUE(Reddish(litColour)) << "a lit red face stays red";
        }
        EXPECT_LT(Distance(centre, c.expected()), 0.05f) << c.what;
        // Compiled in play, a program would stall the frame and bring back the driver's compiler.
        EXPECT_EQ(Window::LastRenderStats().programsBuilt, 0) << c.what;
        GameObject::Destroy(box.Get());
        h.Frame();
    }
}

// A material with a top colour gives it to the faces turned up and its border colour to the others, lit or
// unlit; one without keeps its own colour all round. Each is drawn by a program built at the start.
TEST_P(OffscreenRender, TopColourGoesOnTheFacesTurnedUpOnly) {
    Camera* camera = testscene::AddCamera();
    testscene::AddLight();
    const Color main = Color::FromHex(0x3050E0), top = Color::FromHex(0x30E050), border = Color::FromHex(0xE04030);
    for (const ShaderKind kind : {ShaderKind::Unlit, ShaderKind::Lit})
        for (const bool withTop : {true, false}) {
            auto material = Material::Create(kind, main);
            if (withTop) {
                material->SetColor("_ColorTop", top);
                material->SetColor("_ColorBorder", border);
            }
            Handle<GameObject> box = GameObject::Create("Box");
            box->AddComponent<MeshRenderer>(Mesh::Box({2, 2, 2}, 0.1f, 2), material);
            box->GetTransform().SetPosition({0, 1, -3});  // below the camera's eye: its top and front face it
            const Image frame = RenderFrame();
            const Vec3 onTop = camera->WorldToScreenPoint({0, 2, -3}), onFront = camera->WorldToScreenPoint({0, 1, -4});
            const Color up = frame.Average(int(onTop.x) - 2, int(onTop.y) - 2, int(onTop.x) + 2, int(onTop.y) + 2);
            const Color front = frame.Average(int(onFront.x) - 2, int(onFront.y) - 2, int(onFront.x) + 2, int(onFront.y) + 2);
            const char* what = kind == ShaderKind::Lit ? "lit" : "unlit";
            const auto dominant = [](const Color& c) { return c.g > c.r && c.g > c.b ? 'g' : c.r > c.b ? 'r' : 'b'; };
            EXPECT_EQ(dominant(up), withTop ? 'g' : 'b') << what << (withTop ? " with a top" : "");
            EXPECT_EQ(dominant(front), withTop ? 'r' : 'b') << what << (withTop ? " with a top" : "");
            if (kind == ShaderKind::Unlit) {
                EXPECT_LT(Distance(up, withTop ? top : main), 0.05f) << (withTop ? "with a top" : "without");
            }
            EXPECT_EQ(Window::LastRenderStats().programsBuilt, 0) << what;
            GameObject::Destroy(box.Get());
            h.Frame();
        }
}

TEST_P(OffscreenRender, UiIsDrawnOverTheSceneAndThenCleared) {
    testscene::AddCamera();
    GameObject::Create("Ui")->AddComponent<FillsUi>();
    const Image frame = RenderFrame();
    EXPECT_LT(Distance(frame.Pixel(140, 860), Color::FromHex(0xFFD000)), 0.03f);
    // Rounded corner: the very corner pixel keeps the sky.
    EXPECT_GT(Distance(frame.Pixel(41, 899), Color::FromHex(0xFFD000)), 0.3f);
    // Text: some dark pixels inside the text box, none outside it.
    int dark = 0;
    for (int y = 820; y < 900; ++y)
        for (int x = 300; x < 520; ++x)
            if (frame.Pixel(x, y).r < 0.2f) ++dark;
    EXPECT_GT(dark, 200);
    EXPECT_TRUE(UIDrawQueue::Get().commands.empty());
    EXPECT_EQ(Window::LastRenderStats().programsBuilt, 0) << "the rounded corners' program is built at start";
}

// A frame whose draws stream many times the vertices the stream buffer holds, in hundreds of batches (a
// plain square, then a sprite, and so on, each a draw of its own): the buffer is renewed several times in
// the frame, and every square still shows, the first as the last.
TEST_P(OffscreenRender, AFrameStreamingMoreVerticesThanTheBufferHoldsDrawsThemAll) {
    testscene::AddCamera();
    auto* ui = GameObject::Create("Ui")->AddComponent<QueuesUi>();
    constexpr int kColumns = 27, kRows = 48;  // 20-pixel cells over 540 x 960
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const Vec2 cell{static_cast<float>(column * 20), static_cast<float>(row * 20)};
            UIDrawCommand square;
            square.min = cell + Vec2(2, 2);
            square.max = cell + Vec2(10, 10);
            square.color = Color::FromHex((row + column) % 2 ? 0xFF2020 : 0x20FF20);
            ui->commands.push_back(square);
            UIDrawCommand sprite;
            sprite.min = cell + Vec2(12, 12);
            sprite.max = cell + Vec2(18, 18);
            sprite.sprite = "sprites/coin.png";
            ui->commands.push_back(sprite);
        }
    const Image frame = RenderFrame();
    const RenderStats stats = Window::LastRenderStats();
    EXPECT_GT(stats.uiDrawCalls * 6, 8192) << "the frame streams more vertices than the buffer holds";
    int wrong = 0;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const Color c = frame.Pixel(column * 20 + 6, row * 20 + 6);
            const bool red = (row + column) % 2 == 1;
            if (!(red ? Reddish(c) : Greenish(c))) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_P(OffscreenRender, TimerRingSpriteShowsOnlyItsFilledPart) {
    Camera* camera = testscene::AddCamera();
    auto* go = GameObject::Create("Ring");
    go->GetTransform().SetPosition({0, 2, -3});
    go->GetTransform().SetRotation(camera->GetTransform().Rotation());
    auto* ring = go->AddComponent<SpriteRenderer>("sprites/circle.png");
    ring->color = {1, 0, 1, 1};
    ring->size = {2, 2};
    ring->fillMethod = UIFillMethod::Radial360;
    ring->fillAmount = 0.5f;  // the right half, from the top clockwise
    const Image frame = RenderFrame();
    const Vec3 c = camera->WorldToScreenPoint(go->GetTransform().Position());
    const Vec3 right = camera->WorldToScreenPoint(go->GetTransform().TransformPoint({0.5f, 0, 0}));
    const Vec3 left = camera->WorldToScreenPoint(go->GetTransform().TransformPoint({-0.5f, 0, 0}));
    EXPECT_LT(Distance(frame.Pixel(int(right.x), int(right.y)), {1, 0, 1, 1}), 0.05f);
    EXPECT_GT(Distance(frame.Pixel(int(left.x), int(left.y)), {1, 0, 1, 1}), 0.5f);
    EXPECT_GT(c.z, 0);
}

// A label on a surface shows its front only: seen from behind it lies on a face or wall turned away and
// leaves no ink, even with nothing in front to hide it. A label drawn on top reads from either side.
TEST_P(OffscreenRender, SurfaceLabelSeenFromBehindLeavesNoInkButOneOnTopStillShows) {
    struct Case {
        float yaw;  // about the camera's up: 0 shows the label's front to the camera
        bool onTop;
        bool inked;
    };
    const Case cases[] = {{0, false, true}, {180, false, false}, {180, true, true}, {0, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "yaw " << c.yaw << (c.onTop ? ", on top" : ", on a surface"));
        Camera* camera = testscene::AddCamera();
        auto* go = GameObject::Create("Label");
        go->GetTransform().SetPosition({0, 4, -3});
        go->GetTransform().SetRotation(camera->GetTransform().Rotation() * glm::angleAxis(glm::radians(c.yaw), Vec3(0, 1, 0)));
        auto* label = go->AddComponent<TextLabel3D>("88");
        label->fontSize = 1.2f;
        label->drawOnTop = c.onTop;
        const Image frame = RenderFrame();
        const Vec3 p = camera->WorldToScreenPoint(go->GetTransform().Position());
        int ink = 0;
        for (int y = int(p.y) - 40; y <= int(p.y) + 40; ++y)
            for (int x = int(p.x) - 60; x <= int(p.x) + 60; ++x) {
                const Color px = frame.Pixel(x, y);
                if (std::min({px.r, px.g, px.b}) > 0.9f) ++ink;
            }
        if (c.inked)
            EXPECT_GT(ink, 300);
        else
            EXPECT_EQ(ink, 0);
        GameObject::Destroy(go);
        GameObject::Destroy(&camera->Owner());
        h.Frame();
    }
}

// UI commands in a row that share a texture go out together, each keeping its own fill and corners; the
// picture is the one they give drawn one by one (here forced apart by a clip rectangle of their own that
// covers the whole screen).
TEST_P(OffscreenRender, UiCommandsDrawnTogetherGiveThePixelsOfSeparateDraws) {
    testscene::AddCamera();
    auto commands = [](bool apart) {
        std::vector<UIDrawCommand> out;
        const UIFillMethod fills[] = {UIFillMethod::None, UIFillMethod::Horizontal, UIFillMethod::Vertical,
                                      UIFillMethod::Radial360};
        for (int i = 0; i < 12; ++i) {
            UIDrawCommand rect;
            rect.min = {30.0f + 30.0f * static_cast<float>(i), 300.0f + 20.0f * static_cast<float>(i % 4)};
            rect.max = rect.min + Vec2(120, 90);
            rect.color = {0.2f + 0.06f * static_cast<float>(i), 0.9f - 0.05f * static_cast<float>(i), 0.5f, 0.7f};
            rect.cornerRadius = static_cast<float>(i % 3) * 15.0f;
            rect.fill = fills[i % 4];
            rect.fillAmount = 0.35f + 0.05f * static_cast<float>(i);
            rect.rotationDegrees = i == 5 ? 20.0f : 0.0f;
            if (apart) {
                rect.clipMin = {0, 0};
                rect.clipMax = {540.0f + static_cast<float>(i), 960};
            }
            out.push_back(rect);
        }
        return out;
    };
    auto* ui = GameObject::Create("Ui")->AddComponent<QueuesUi>();
    std::vector<Image> frames;
    for (bool apart : {false, true}) {
        ui->commands = commands(apart);
        frames.push_back(RenderFrame());
    }
    ASSERT_EQ(frames[0].rgba.size(), frames[1].rgba.size());
    EXPECT_TRUE(frames[0].rgba == frames[1].rgba);
    // And they did draw: the first rectangle, clear of the others, tints the sky.
    EXPECT_GT(Distance(frames[0].Pixel(40, 310), frames[0].Pixel(40, 200)), 0.3f);
}

// The UI's fills cut their rectangles and rounded corners cut their panels, with or without a fill in the
// same run of quads (the UI draws a run without a fill by a program without the fills' tests).
TEST_P(OffscreenRender, UiFillsCutTheirRectanglesAndCornersTheirPanels) {
    testscene::AddCamera();
    const Color green{0.1f, 0.9f, 0.2f, 1}, red{0.9f, 0.1f, 0.1f, 1}, blue{0.1f, 0.2f, 0.9f, 1};
    auto rect = [](Vec2 min, Color color, UIFillMethod fill, float corner) {
        UIDrawCommand c;
        c.min = min;
        c.max = min + Vec2(160, 160);
        c.color = color;
        c.fill = fill;
        c.fillAmount = 0.5f;  // radial: the right half, from the top clockwise; horizontal: the left half
        c.cornerRadius = corner;
        return c;
    };
    auto* ui = GameObject::Create("Ui")->AddComponent<QueuesUi>();
    for (const bool withFills : {true, false}) {
        SCOPED_TRACE(withFills ? "panel among fills" : "panels alone");
        ui->commands = {rect({20, 400}, green, UIFillMethod::None, 40)};
        if (withFills) {
            ui->commands.push_back(rect({190, 400}, red, UIFillMethod::Radial360, 0));
            ui->commands.push_back(rect({360, 400}, blue, UIFillMethod::Horizontal, 0));
        }
        const Image frame = RenderFrame();
        EXPECT_LT(Distance(frame.Pixel(100, 480), green), 0.05f) << "the panel's middle";
        for (const Vec2 corner : {Vec2(23, 403), Vec2(177, 403), Vec2(23, 557), Vec2(177, 557)})
            EXPECT_GT(Distance(frame.Pixel(int(corner.x), int(corner.y)), green), 0.5f) << "a cut corner";
        if (!withFills) continue;
        EXPECT_LT(Distance(frame.Pixel(310, 480), red), 0.05f) << "the radial fill's right half";
        EXPECT_GT(Distance(frame.Pixel(230, 480), red), 0.5f) << "the radial fill's left half";
        EXPECT_LT(Distance(frame.Pixel(400, 480), blue), 0.05f) << "the horizontal fill's left half";
        EXPECT_GT(Distance(frame.Pixel(480, 480), blue), 0.5f) << "the horizontal fill's right half";
    }
}

// Sprites in a row that share a texture and a program go out in one draw, each keeping its colour and
// fill; the picture is the one they give drawn one by one (here forced apart by sprites of another texture
// between them in the drawing order, off to the camera's side where they cover nothing).
TEST_P(OffscreenRender, SpritesDrawnTogetherGiveThePixelsOfSeparateDraws) {
    Camera* camera = testscene::AddCamera();
    const Transform& eye = camera->GetTransform();
    struct Placed {
        Vec3 local;  // in the camera's frame: x right, z ahead
        Color color;
        UIFillMethod fill;
    };
    // Farthest first, as they are drawn; overlapping and half see-through, so the blend shows their order.
    const Placed placed[] = {
        {{-1.2f, 0, 10}, {1, 0, 0, 0.6f}, UIFillMethod::None}, {{-0.6f, 0.2f, 9}, {0, 1, 0, 0.6f}, UIFillMethod::None},
        {{0, 0, 8}, {0, 0, 1, 0.6f}, UIFillMethod::Radial360}, {{0.6f, 0.2f, 7}, {1, 1, 0, 0.6f}, UIFillMethod::Radial360},
        {{1.2f, 0, 6}, {1, 0, 1, 0.6f}, UIFillMethod::None},
    };
    std::vector<Image> frames;
    std::vector<int> drawCalls;
    for (bool apart : {false, true}) {
        std::vector<GameObject*> made;
        auto add = [&](const Vec3& local, const std::string& texture, const Color& color, UIFillMethod fill) {
            GameObject* go = GameObject::Create("Sprite");
            go->GetTransform().SetPosition(eye.TransformPoint(local));
            go->GetTransform().SetRotation(eye.Rotation());
            auto* s = go->AddComponent<SpriteRenderer>(texture);
            s->size = {2, 2};
            s->color = color;
            s->fillMethod = fill;
            s->fillAmount = 0.7f;
            made.push_back(go);
        };
        for (size_t i = 0; i < std::size(placed); ++i) {
            add(placed[i].local, "sprites/circle.png", placed[i].color, placed[i].fill);
            if (apart && i + 1 < std::size(placed)) {
                // Straight out to the side, halfway in distance between this sprite and the next.
                const float between = (glm::length(placed[i].local) + glm::length(placed[i + 1].local)) * 0.5f;
                add({between, 0, 0}, "sprites/white.png", {1, 1, 1, 1}, UIFillMethod::None);
            }
        }
        frames.push_back(RenderFrame());
        drawCalls.push_back(Window::LastRenderStats().drawCalls);
        for (GameObject* go : made) GameObject::Destroy(go);
        h.Frame();
    }
    // Together: the two plain, the two filled and the last plain one, three draws; apart, one for each
    // of the nine.
    EXPECT_EQ(drawCalls[1] - drawCalls[0], 6);
    ASSERT_EQ(frames[0].rgba.size(), frames[1].rgba.size());
    EXPECT_TRUE(frames[0].rgba == frames[1].rgba);
    // And they did draw: the farthest one tints the sky where nothing covers it.
    const Vec3 far = camera->WorldToScreenPoint(eye.TransformPoint(placed[0].local - Vec3(0.6f, 0, 0)));
    const Color tinted = frames[0].Pixel(int(far.x), int(far.y));
    EXPECT_TRUE(tinted.r > tinted.g + 0.2f && tinted.r > tinted.b) << tinted.r << " " << tinted.g << " " << tinted.b;
}

// More UI than the stream buffer holds at once still draws whole: the buffer takes fresh storage mid-frame.
TEST_P(OffscreenRender, UiLargerThanTheStreamBufferDrawsEveryCommand) {
    testscene::AddCamera();
    std::vector<UIDrawCommand> tiles;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 54; ++x) {
            UIDrawCommand rect;
            rect.min = {10.0f * static_cast<float>(x), 10.0f * static_cast<float>(y)};
            rect.max = rect.min + Vec2(10, 10);
            rect.color = (x + y) % 2 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1};
            rect.cornerRadius = (x * 7 + y) % 5 == 0 ? 1.0f : 0.0f;  // plain and shaped runs interleave
            tiles.push_back(rect);
        }
    GameObject::Create("Ui")->AddComponent<QueuesUi>()->commands = tiles;
    for (int frameIndex = 0; frameIndex < 3; ++frameIndex) {
        const Image frame = RenderFrame();
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 54; ++x) {
                const Color want = (x + y) % 2 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1};
                ASSERT_LT(Distance(frame.Pixel(10 * x + 5, 10 * y + 5), want), 0.02f) << "tile " << x << ", " << y;
            }
    }
}

TEST_P(OffscreenRender, ScreenshotRequestWritesThatFrameAsPng) {
    testscene::AddCamera();
    // One file per test process: the two graphics variants run side by side under ctest -j.
    const std::string path = ::testing::TempDir() + "twofold_shot_" + std::to_string(static_cast<int>(GetParam())) + "_" +
                             std::to_string(getpid()) + ".png";
    std::filesystem::remove(path);
    Screenshot::Request(path, 3, AfterScreenshot::Quit);
    h.Frames(2);
    EXPECT_FALSE(std::filesystem::exists(path));
    h.Frame();
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(h.GetEngine().QuitRequested());
    auto image = Image::Load(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 540);
    EXPECT_EQ(image->height, 960);
    // Rows are flipped into image order: the sky's top colour is in the first row.
    EXPECT_LT(Distance(image->Pixel(270, 959), testscene::kSkyTop), 0.08f);
}

TEST_P(OffscreenRender, ScreenSizeFollowsTheDrawableSize) {
    EXPECT_EQ(Window::DrawableSize(), Vec2(540, 960));
    EXPECT_EQ(PointerInput::ScreenSize(), Vec2(540, 960));
    EXPECT_FALSE(Window::GraphicsDescription().empty());
}

INSTANTIATE_TEST_SUITE_P(Apis, OffscreenRender, ::testing::Values(GraphicsApi::DesktopGL33, GraphicsApi::GLES30),
                         rendertest::ApiName);

TEST(Window, WithoutGlTheInstallFailsWithAReasonAndTheEngineStaysHeadless) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::testing::Harness h;
    std::string error;
    EXPECT_FALSE(Window::Install(h.GetEngine(), WindowSettings{}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Window::IsInstalled());
    testscene::AddCamera();
    h.Frames(3);  // headless frames go on
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

TEST(Window, OnlyOneWindowAtATime) {
    engine::testing::Harness h;
    WindowSettings settings;
    settings.surface = WindowSurface::Offscreen;
    ASSERT_TRUE(Window::Install(h.GetEngine(), settings));
    std::string error;
    EXPECT_FALSE(Window::Install(h.GetEngine(), settings, &error));
    EXPECT_EQ(error, "a window is already open");
}

namespace {
// An offscreen window whose scene may be drawn at half resolution, with coarser meshes below 0.75.
bool InstallWithCoarseMeshes(engine::testing::Harness& h) {
    WindowSettings settings;
    settings.surface = WindowSurface::Offscreen;
    settings.msaaSamples = 0;
    settings.minSceneScale = 0.5f;
    settings.coarseMeshesBelowScale = 0.75f;
    return Window::Install(h.GetEngine(), settings);
}

// Holds the scene at `scale` and draws the next frame, the whole scene, at it.
std::optional<Image> FrameAtScale(engine::testing::Harness& h, float scale) {
    Window::HoldSceneScale(scale);
    Screenshot::RequestCapture();
    h.Frame();
    return Screenshot::TakeCapture();
}
}  // namespace

// Below the settings' scale, a mesh with a coarser version is drawn with it; at that scale and above,
// with its own. Here the coarser version is also wider, so a pixel beside the mesh tells which was drawn.
TEST(CoarseMeshes, AreDrawnOnlyBelowTheirScale) {
    engine::testing::Harness h;
    ASSERT_TRUE(InstallWithCoarseMeshes(h));
    Camera* camera = testscene::AddCamera();
    testscene::AddLight();
    auto fine = Mesh::Box({1, 1, 1}, 0.1f, 2);   // 236 triangles
    fine->coarser = Mesh::Box({3, 1, 1}, 0, 1);  // 12
    auto* box = GameObject::Create("Box");
    box->AddComponent<MeshRenderer>(fine, Material::Create(ShaderKind::Unlit, Color{1, 0, 0, 1}));
    box->GetTransform().SetPosition(camera->GetTransform().Position() + camera->GetTransform().Forward() * 5.0f);
    box->GetTransform().SetRotation(camera->GetTransform().Rotation());
    const struct {
        float scale;
        bool coarse;
    } cases[] = {{1.0f, false}, {0.8f, false}, {0.75f, false}, {0.7f, true}, {0.5f, true}, {1.0f, false}};
    for (const auto& c : cases) {
        const auto frame = FrameAtScale(h, c.scale);
        ASSERT_TRUE(frame);
        const Color centre = frame->Pixel(270, 480), beside = frame->Pixel(270 + 100, 480);
        EXPECT_LT(Distance(centre, {1, 0, 0, 1}), 0.05f) << c.scale;
        EXPECT_EQ(Distance(beside, {1, 0, 0, 1}) < 0.05f, c.coarse) << c.scale;
        EXPECT_EQ(Window::LastRenderStats().meshTriangles, c.coarse ? 12 : 236) << c.scale;
        EXPECT_FLOAT_EQ(Window::LastRenderStats().sceneScale, c.scale);
    }
}

// Where the pixels of one colour lie in a picture: their centroid (x to the right, y down) and count.
struct Patch {
    float x = 0, y = 0;
    int pixels = 0;
};
Patch PatchOf(const Image& image, const Color& color) {
    Patch patch;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (Distance(image.Pixel(x, y), color) > 0.1f) continue;
            patch.x += static_cast<float>(x);
            patch.y += static_cast<float>(y);
            ++patch.pixels;
        }
    if (patch.pixels > 0) patch.x /= static_cast<float>(patch.pixels), patch.y /= static_cast<float>(patch.pixels);
    return patch;
}

// A frame drawn at a lower resolution is stretched over the whole window the right way up and in
// place: a box off the centre covers the same pixels as at full resolution, to within its
// edges' blur (its centroid moves by 0.4 pixels at most; turned over, or off by half a texel, it would
// move by most of a pixel or more).
TEST(AdaptiveResolution, ALowerResolutionFrameIsStretchedOverTheWindowInPlace) {
    engine::testing::Harness h;
    ASSERT_TRUE(InstallWithCoarseMeshes(h));
    Camera* camera = testscene::AddCamera();
    const Transform& eye = camera->GetTransform();
    auto* box = GameObject::Create("Box");
    const Color red{1, 0, 0, 1};
    box->AddComponent<MeshRenderer>(Mesh::Box({1, 1, 1}, 0, 1), Material::Create(ShaderKind::Unlit, red));
    box->GetTransform().SetPosition(eye.Position() + eye.Forward() * 8.0f - eye.Right() * 1.2f + eye.Up() * 2.0f);
    box->GetTransform().SetRotation(eye.Rotation());
    const auto full = FrameAtScale(h, 1.0f);
    ASSERT_TRUE(full);
    const Patch sharp = PatchOf(*full, red);
    ASSERT_GT(sharp.pixels, 2000);
    // Off the centre both ways, so that a picture turned over or mirrored would move it.
    ASSERT_GT(std::abs(sharp.x - full->width / 2.0f), 50.0f);
    ASSERT_GT(std::abs(sharp.y - full->height / 2.0f), 100.0f);
    for (const float scale : {0.8f, 0.6f, 0.5f}) {
        const auto frame = FrameAtScale(h, scale);
        ASSERT_TRUE(frame);
        ASSERT_FLOAT_EQ(Window::LastRenderStats().sceneScale, scale);
        const Patch stretched = PatchOf(*frame, red);
        EXPECT_NEAR(stretched.x, sharp.x, 0.5f) << scale;
        EXPECT_NEAR(stretched.y, sharp.y, 0.5f) << scale;
        EXPECT_NEAR(stretched.pixels, sharp.pixels, sharp.pixels * 0.05f) << scale;
    }
}

// Cube particles, a few pixels each, lose their rounded edges below the same scale.
TEST(CoarseMeshes, CubeParticlesAreDrawnSharpBelowTheScale) {
    engine::testing::Harness h;
    ASSERT_TRUE(InstallWithCoarseMeshes(h));
    Camera* camera = testscene::AddCamera();
    testscene::AddLight();
    auto* burst = GameObject::Create("Burst")->AddComponent<ParticleSystem>();
    burst->GetTransform().SetPosition(camera->GetTransform().Position() + camera->GetTransform().Forward() * 6.0f);
    burst->Stop(true, ParticleStop::StopEmittingAndClear);  // its burst on being added
    burst->renderMode = ParticleRenderMode::Cube;
    burst->startLifetime = 20;
    burst->Emit(10);
    Time::SetTimeScale(0);
    const int rounded = static_cast<int>(Mesh::Box({1, 1, 1}, 0.12f, 1)->indices.size() / 3);
    for (const float scale : {1.0f, 0.6f, 1.0f}) {
        ASSERT_TRUE(FrameAtScale(h, scale));
        EXPECT_EQ(Window::LastRenderStats().particles, 10) << scale;
        EXPECT_EQ(Window::LastRenderStats().meshTriangles, 10 * (scale < 0.75f ? 12 : rounded)) << scale;
    }
    Time::SetTimeScale(1);
}

// What changed is found from the mesh drawn: a coarser version larger than its mesh that moves leaves
// nothing of itself behind.
TEST(CoarseMeshes, AMovingCoarserMeshLeavesNothingBehind) {
    engine::testing::Harness h;
    ASSERT_TRUE(InstallWithCoarseMeshes(h));
    Camera* camera = testscene::AddCamera();
    auto fine = Mesh::Box({1, 1, 1}, 0, 1);
    fine->coarser = Mesh::Box({3, 1, 1}, 0, 1);
    auto* box = GameObject::Create("Box");
    box->AddComponent<MeshRenderer>(fine, Material::Create(ShaderKind::Unlit, Color{1, 0, 0, 1}));
    const Vec3 start = camera->GetTransform().Position() + camera->GetTransform().Forward() * 5.0f;
    box->GetTransform().SetPosition(start);
    box->GetTransform().SetRotation(camera->GetTransform().Rotation());
    auto before = FrameAtScale(h, 0.5f);
    ASSERT_TRUE(before);
    EXPECT_LT(Distance(before->Pixel(100, 480), {1, 0, 0, 1}), 0.05f) << "the wide coarser box reaches here";
    box->GetTransform().SetPosition(start + camera->GetTransform().Right() * 1.0f);  // 166 pixels to the right
    Screenshot::RequestCapture();
    h.Frame();
    const auto after = Screenshot::TakeCapture();
    ASSERT_TRUE(after);
    EXPECT_LT(Window::LastRenderStats().sceneRedrawn, 1.0f) << "only what changed is drawn again";
    EXPECT_GT(Distance(after->Pixel(100, 480), {1, 0, 0, 1}), 0.5f) << "the box's old left end is gone";
    EXPECT_LT(Distance(after->Pixel(500, 480), {1, 0, 0, 1}), 0.05f) << "and it reaches further right";
}

namespace {
// Numbered boxes turned every which way (one stretched, one mirrored, one see-through, two of two colours)
// on a board under a shadow-casting light, with a burst of cube particles; drawn whole, with only the facing
// triangles sent or with every triangle.
struct FacingFrame {
    Image image;
    RenderStats stats;
};
std::optional<FacingFrame> FrameOfTurnedBoxes(bool facingOnly) {
    engine::testing::Harness h;
    WindowSettings settings;
    settings.surface = WindowSurface::Offscreen;
    settings.msaaSamples = 0;
    settings.shadowMapSize = 512;
    settings.redrawChangedOnly = false;
    settings.sendFacingTrianglesOnly = facingOnly;
    if (!Window::Install(h.GetEngine(), settings)) return std::nullopt;
    testscene::AddCamera();
    testscene::AddLight();
    testscene::AddBoard();
    const auto mesh = Mesh::Box({1, 1, 1}, 0.12f, 2);
    const auto material = Material::Create(ShaderKind::Lit, testscene::kBoxColor);
    const struct {
        Vec3 position, euler, scale;
    } boxes[] = {
        {{-1.5f, 0.5f, 0}, {0, 0, 0}, {1, 1, 1}},     {{0, 0.5f, 0.5f}, {0, 37, 0}, {1, 1, 1}},
        {{1.6f, 0.9f, 1}, {30, 45, 60}, {1, 1, 1}},   {{-1.2f, 0.6f, 3}, {0, 10, 0}, {1.6f, 1.2f, 0.7f}},
        {{1.2f, 0.5f, 4}, {0, 0, 0}, {-1, 1, 1}},     {{0, 2.5f, 6}, {80, 0, 170}, {1, 1, 1}},
        {{-0.3f, 0.5f, -6.2f}, {0, 0, 0}, {1, 1, 1}},  // beside the camera's feet: seen from steeply above
    };
    for (const auto& b : boxes) {
        GameObject* box = testscene::AddNumberedBox(mesh, material, b.position, "64");
        box->GetTransform().SetEulerAngles(b.euler);
        box->GetTransform().SetLocalScale(b.scale);
    }
    // Two colours: the top's and the border's, drawn in runs of one colour where triangles are picked.
    auto twoColours = Material::Create(ShaderKind::Lit, Color::FromHex(0x3050E0));
    twoColours->SetColor("_ColorTop", Color::FromHex(0xF0D020));
    twoColours->SetColor("_ColorBorder", Color::FromHex(0x8040C0));
    for (const Vec3 euler : {Vec3(0, 20, 0), Vec3(25, 40, 70)}) {
        GameObject* box = GameObject::Create("Two colours");
        box->AddComponent<MeshRenderer>(Mesh::Box({1.4f, 0.8f, 1}, 0.2f, 3), twoColours);
        box->GetTransform().SetPosition({euler.x > 0 ? 1.5f : -1.9f, 0.8f, euler.x > 0 ? -1.2f : 1.2f});
        box->GetTransform().SetEulerAngles(euler);
    }
    auto seeThrough = Material::Create(ShaderKind::Lit, Color{0.2f, 0.4f, 1.0f, 0.5f});  // blended
    GameObject* glass = GameObject::Create("Glass");
    glass->AddComponent<MeshRenderer>(mesh, seeThrough);
    glass->GetTransform().SetPosition({0.4f, 1.4f, 2});
    glass->GetTransform().SetEulerAngles({20, 30, 0});
    auto* burst = GameObject::Create("Burst")->AddComponent<ParticleSystem>();
    burst->GetTransform().SetPosition({0, 1.5f, 1});
    burst->Stop(true, ParticleStop::StopEmittingAndClear);
    burst->renderMode = ParticleRenderMode::Cube;
    burst->startLifetime = 20;
    burst->startSize = 0.5f;
    burst->randomSeed = 7;  // the same burst in both frames
    burst->burstCount = 12;
    burst->Play();
    Time::SetTimeScale(0);
    h.Frames(2);
    Screenshot::RequestCapture();
    h.Frame();
    Time::SetTimeScale(1);
    auto image = Screenshot::TakeCapture();
    if (!image) return std::nullopt;
    return FacingFrame{*image, Window::LastRenderStats()};
}
}  // namespace

// Sending only the triangles that face the eye, and into the shadow map only those facing back at the
// light, leaves out about half of them and changes no pixel; so does drawing a material of two colours in
// runs of one colour.
TEST(FacingTriangles, SentAloneTheyGiveThePixelsOfWholeMeshes) {
    const auto whole = FrameOfTurnedBoxes(false);
    const auto facing = FrameOfTurnedBoxes(true);
    ASSERT_TRUE(whole && facing);
    EXPECT_EQ(whole->stats.trianglesLeftOut, 0);
    EXPECT_EQ(facing->stats.meshTriangles, whole->stats.meshTriangles);
    EXPECT_GT(facing->stats.trianglesLeftOut, facing->stats.meshTriangles / 3);
    ASSERT_EQ(facing->image.width, whole->image.width);
    size_t differing = 0;
    for (size_t i = 0; i < whole->image.rgba.size(); ++i) differing += whole->image.rgba[i] != facing->image.rgba[i];
    EXPECT_EQ(differing, 0u);
    if (differing && std::getenv("TWOFOLD_SCREENSHOT_DIR")) {
        whole->image.SavePng(std::string(std::getenv("TWOFOLD_SCREENSHOT_DIR")) + "/turned_boxes_whole.png");
        facing->image.SavePng(std::string(std::getenv("TWOFOLD_SCREENSHOT_DIR")) + "/turned_boxes_facing.png");
    }
}
