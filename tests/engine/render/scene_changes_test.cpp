// Drawing again only what changed: the bookkeeping of what changed where, and frames that come out pixel for
// pixel as when the whole scene is drawn every frame.
#include "engine/render/scene_changes.h"

#include "engine/render/screenshot.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/test_harness.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/window/window.h"
#include "tests/engine/render/render_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace engine {
namespace {

const int kA = 1, kB = 2;  // two drawables, named by their addresses
const PixelRect kAll{0, 0, 100, 100};

using Parts = std::vector<PixelRect>;

TEST(SceneChanges, ReportsWhereThingsChangedWasAndIs) {
    struct Case {
        const char* what;
        std::function<void(SceneChanges&)> frame;  // the second frame, after A at (10..20) and B at (50..60)
        Parts expected;
    };
    const PixelRect a{10, 10, 20, 20}, b{50, 50, 60, 60};
    const std::vector<Case> cases = {
        {"nothing changed", [&](SceneChanges& c) { c.Add(&kA, 1, a), c.Add(&kB, 2, b); }, {}},
        {"A moved a little: one part",
         [&](SceneChanges& c) {
             c.Add(&kA, 9, {12, 10, 22, 20}), c.Add(&kB, 2, b);
         },
         {{10, 10, 22, 20}}},
        {"A moved away: where it was and where it is",
         [&](SceneChanges& c) {
             c.Add(&kA, 9, {30, 10, 40, 20}), c.Add(&kB, 2, b);
         },
         {a, {30, 10, 40, 20}}},
        {"A is gone", [&](SceneChanges& c) { c.Add(&kB, 2, b); }, {a}},
        {"C came",
         [&](SceneChanges& c) {
             c.Add(&kA, 1, a), c.Add(&kB, 2, b), c.Add(&kAll, 3, {0, 0, 5, 5});
         },
         {{0, 0, 5, 5}}},
        {"both changed, far apart", [&](SceneChanges& c) { c.Add(&kA, 8, a), c.Add(&kB, 9, b); }, {a, b}},
    };
    for (const Case& k : cases) {
        SceneChanges changes;
        changes.Begin(7, 100, 100, false);
        changes.Add(&kA, 1, a);
        changes.Add(&kB, 2, b);
        EXPECT_EQ(changes.End(), Parts{kAll}) << k.what << ": a first frame is drawn whole";
        changes.Begin(7, 100, 100, false);
        k.frame(changes);
        EXPECT_EQ(changes.End(), k.expected) << k.what;
        EXPECT_FALSE(changes.Whole()) << k.what;
    }
}

TEST(SceneChanges, ManyScatteredChangesBecomeAFewPartsThatCoverThemAll) {
    static const int names[8] = {};
    SceneChanges changes;
    changes.Begin(7, 100, 100, false);
    for (int i = 0; i < 8; ++i) changes.Add(&names[i], 1, {i * 12, i * 12, i * 12 + 4, i * 12 + 4});
    changes.End();
    changes.Begin(7, 100, 100, false);
    for (int i = 0; i < 8; ++i) changes.Add(&names[i], 2, {i * 12, i * 12, i * 12 + 4, i * 12 + 4});
    const Parts parts = changes.End();
    EXPECT_LE(parts.size(), SceneChanges::kMaxParts);
    for (size_t a = 0; a < parts.size(); ++a)
        for (size_t b = a + 1; b < parts.size(); ++b) EXPECT_FALSE(parts[a].Intersects(parts[b])) << a << " and " << b;
    for (int i = 0; i < 8; ++i) {
        const PixelRect r{i * 12, i * 12, i * 12 + 4, i * 12 + 4};
        EXPECT_TRUE(std::any_of(parts.begin(), parts.end(), [&](const PixelRect& p) { return p.Union(r) == p; }))
            << "change " << i << " is in no part";
    }
}

// Which of the 100 x 100 pixels the rectangles cover, and how many times each.
std::vector<int> Coverage(const Parts& rects) {
    std::vector<int> times(100 * 100, 0);
    for (const PixelRect& r : rects)
        for (int y = std::max(0, r.y0); y < std::min(100, r.y1); ++y)
            for (int x = std::max(0, r.x0); x < std::min(100, r.x1); ++x) ++times[static_cast<size_t>(y * 100 + x)];
    return times;
}

// A large change does not swallow a small one beside it: the rectangle around both would draw four times
// the small one again where nothing changed. Two changes that nearly coincide still share a part.
TEST(SceneChanges, ASmallChangeBesideALargeOneStaysApartUnlessTheRectangleAroundBothAddsLittle) {
    struct Case {
        const char* what;
        PixelRect large, small;
        size_t parts;
    };
    const std::vector<Case> cases = {
        {"beside, a strip's height", {0, 0, 80, 80}, {80, 0, 90, 20}, 2},
        {"beside, as high", {0, 0, 80, 80}, {80, 0, 90, 80}, 1},
        {"inside", {0, 0, 80, 80}, {20, 20, 30, 30}, 1},
        {"moved a little", {10, 10, 60, 60}, {12, 10, 62, 60}, 1},
    };
    for (const Case& c : cases) {
        SceneChanges changes;
        changes.Begin(7, 100, 100, false);
        changes.Add(&kA, 1, c.large);
        changes.Add(&kB, 2, c.small);
        changes.End();
        changes.Begin(7, 100, 100, false);
        changes.Add(&kA, 8, c.large);
        changes.Add(&kB, 9, c.small);
        EXPECT_EQ(changes.End().size(), c.parts) << c.what;
    }
}

// Two long changes that cross (a cube's path up the board and the aim strip across it): the parts are the
// two strips cut where they cross, not the square around both.
TEST(SceneChanges, LongChangesThatCrossAreCutWhereTheyCrossNotJoined) {
    const PixelRect up{40, 0, 50, 100}, across{0, 60, 100, 70};
    SceneChanges changes;
    changes.Begin(7, 100, 100, false);
    changes.Add(&kA, 1, up);
    changes.Add(&kB, 2, across);
    changes.End();
    changes.Begin(7, 100, 100, false);
    changes.Add(&kA, 8, up);
    changes.Add(&kB, 9, across);
    const Parts parts = changes.End();
    std::vector<int> expected = Coverage({up});
    for (int y = 60; y < 70; ++y)
        for (int x = 0; x < 100; ++x) expected[static_cast<size_t>(y * 100 + x)] = 1;
    EXPECT_EQ(Coverage(parts), expected) << "each changed pixel once, and nothing else";
    EXPECT_FALSE(changes.Whole());
}

TEST(SceneChanges, AChangeOfViewSizeOrAForgottenImageDrawsTheWhole) {
    struct Case {
        const char* what;
        uint64_t whole;
        int width;
        bool forget;
    };
    for (const Case& k :
         std::vector<Case>{{"camera or light", 8, 100, false}, {"size", 7, 120, false}, {"image lost", 7, 100, true}}) {
        SceneChanges changes;
        changes.Begin(7, 100, 100, false);
        changes.Add(&kA, 1, {10, 10, 20, 20});
        changes.End();
        changes.Begin(k.whole, k.width, 100, k.forget);
        changes.Add(&kA, 1, {10, 10, 20, 20});
        EXPECT_EQ(changes.End(), (Parts{PixelRect{0, 0, k.width, 100}})) << k.what;
        EXPECT_TRUE(changes.Whole()) << k.what;
    }
}

TEST(SceneChanges, AFrameDrawnElsewhereMakesTheNextOneWholeThoughTheViewStands) {
    SceneChanges changes;
    changes.Begin(7, 100, 100, false);
    EXPECT_TRUE(changes.ViewChanged()) << "the first frame";
    changes.End();
    changes.Begin(8, 100, 100, false);
    EXPECT_TRUE(changes.ViewChanged());
    changes.End();
    changes.ForgetImage();
    changes.Begin(8, 100, 100, false);
    EXPECT_FALSE(changes.ViewChanged());
    EXPECT_EQ(changes.End(), Parts{kAll});
    changes.Begin(8, 100, 100, false);
    EXPECT_TRUE(changes.End().empty());
}

TEST(PixelRect, CoversTheProjectionWidenedAndKeptOnTheTarget) {
    const Mat4 viewProj = glm::perspectiveLH_NO(glm::radians(90.0f), 1.0f, 0.1f, 100.0f);
    const Vec3 centre[2] = {{-0.1f, -0.1f, 1}, {0.1f, 0.1f, 1}};  // 0.1 of the half-width each way at z = 1
    EXPECT_EQ(PixelRect::Covering(viewProj, centre, 2, 100, 100, 2), (PixelRect{43, 43, 58, 58}));
    const Vec3 offTheEdge[2] = {{0.5f, 0.5f, 1}, {5, 5, 1}};
    EXPECT_EQ(PixelRect::Covering(viewProj, offTheEdge, 2, 100, 100, 2), (PixelRect{73, 73, 100, 100}));
    const Vec3 outside[2] = {{3, 3, 1}, {5, 5, 1}};
    EXPECT_TRUE(PixelRect::Covering(viewProj, outside, 2, 100, 100, 2).Empty());
    const Vec3 behind[2] = {{0, 0, 1}, {0, 0, -1}};  // its projection is unbounded
    EXPECT_EQ(PixelRect::Covering(viewProj, behind, 2, 100, 100, 2), (PixelRect{0, 0, 100, 100}));
}

// Rectangles that overlap become the one around them, and joining repeats: a joined pair may reach a
// third. Rectangles that only touch stay apart.
TEST(PixelRect, OverlappingRectanglesAreJoinedUntilNoneOverlap) {
    struct Case {
        const char* what;
        Parts rects, joined;
    };
    const std::vector<Case> cases = {
        {"none", {}, {}},
        {"apart", {{0, 0, 10, 10}, {20, 0, 30, 10}}, {{0, 0, 10, 10}, {20, 0, 30, 10}}},
        {"touching", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 10, 10}, {10, 0, 20, 10}}},
        {"overlapping", {{0, 0, 10, 10}, {5, 5, 15, 15}}, {{0, 0, 15, 15}}},
        {"a joined pair reaches a third", {{0, 0, 10, 10}, {30, 0, 40, 10}, {8, 0, 32, 2}}, {{0, 0, 40, 10}}},
        {"one inside another", {{0, 0, 50, 50}, {10, 10, 20, 20}, {60, 60, 70, 70}}, {{0, 0, 50, 50}, {60, 60, 70, 70}}},
    };
    for (const Case& c : cases) {
        Parts rects = c.rects;
        JoinOverlapping(rects);
        EXPECT_EQ(rects, c.joined) << c.what;
    }
}

// Overlapping rectangles are cut into pieces that cover each of their pixels once and nothing else; where
// that would give too many pieces they are joined instead.
TEST(PixelRect, OverlappingRectanglesAreCutIntoPiecesThatCoverEachPixelOnce) {
    struct Case {
        const char* what;
        Parts rects;
        size_t pieces;  // how many the cut gives
    };
    const std::vector<Case> cases = {
        {"none", {}, 0},
        {"apart", {{0, 0, 10, 10}, {20, 0, 30, 10}}, 2},
        {"touching", {{0, 0, 10, 10}, {10, 0, 20, 10}}, 2},
        {"one inside another", {{0, 0, 50, 50}, {10, 10, 20, 20}}, 1},
        {"corners overlap", {{0, 0, 10, 10}, {5, 5, 15, 15}}, 3},
        {"a cross", {{40, 0, 50, 100}, {0, 60, 100, 70}}, 3},
        {"a strip over two", {{0, 0, 10, 10}, {30, 0, 40, 10}, {8, 0, 32, 2}}, 3},
        {"empty ones are dropped", {{0, 0, 10, 10}, {5, 5, 5, 20}}, 1},
    };
    for (const Case& c : cases) {
        Parts pieces = c.rects;
        SplitOverlapping(pieces, SceneChanges::kMaxPieces);
        EXPECT_EQ(pieces.size(), c.pieces) << c.what;
        std::vector<int> once = Coverage(c.rects);
        for (int& t : once) t = std::min(t, 1);
        EXPECT_EQ(Coverage(pieces), once) << c.what;
    }

    // Ten squares, each overlapping the next: more pieces than allowed, so they join into one.
    Parts stairs;
    for (int i = 0; i < 10; ++i) stairs.push_back({i * 5, i * 5, i * 5 + 20, i * 5 + 20});
    Parts joined = stairs;
    SplitOverlapping(joined, 8);
    EXPECT_EQ(joined, (Parts{{0, 0, 65, 65}}));
}

TEST(Signature, DiffersWhenAnyValueDiffers) {
    const auto of = [](float x, const char* text) { return Signature().Add(x).Add(std::string_view(text)).Value(); };
    EXPECT_EQ(of(1, "2"), of(1, "2"));
    EXPECT_NE(of(1, "2"), of(1.0001f, "2"));
    EXPECT_NE(of(1, "2"), of(1, "4"));
    EXPECT_NE(Signature().Add(std::string_view("ab")).Add(std::string_view("c")).Value(),
              Signature().Add(std::string_view("a")).Add(std::string_view("bc")).Value());
}

// Any one bit changed, in a value of any length (signed eight bytes, four bytes and one byte at a time),
// changes the signature.
TEST(Signature, EveryBitOfAValueCounts) {
    const std::vector<size_t> lengths = {1, 3, 4, 7, 8, 12, 16, 64, 67};
    for (size_t length : lengths) {
        std::vector<unsigned char> bytes(length);
        for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<unsigned char>(i * 37 + 11);
        const uint64_t base = Signature().Add(bytes.data(), bytes.size()).Value();
        for (size_t bit = 0; bit < length * 8; ++bit) {
            std::vector<unsigned char> flipped = bytes;
            flipped[bit / 8] ^= static_cast<unsigned char>(1u << (bit % 8));
            EXPECT_NE(Signature().Add(flipped.data(), flipped.size()).Value(), base) << length << " bytes, bit " << bit;
        }
    }
}

// Three UI items as a list and the rectangles a change of it reports, from a list drawn last frame.
TEST(UiChanges, ReportsTheItemsThatDifferAndWhatLiesBetweenWhereItemsCameOrWent) {
    using Item = UiChanges::Item;
    const PixelRect ra{0, 0, 10, 10}, rb{20, 0, 30, 10}, rc{40, 0, 50, 10}, rd{60, 0, 70, 10};
    const Item a{1, ra}, b{2, rb}, c{3, rc};
    struct Case {
        const char* what;
        std::vector<Item> now;
        Parts expected;
    };
    const std::vector<Case> cases = {
        {"the same list", {a, b, c}, {}},
        {"one item changes its look in place", {a, Item{9, rb}, c}, {rb, rb}},
        {"one item moves", {a, b, Item{3, rd}}, {rd, rc}},
        {"two items trade places", {b, a, c}, {rb, ra, ra, rb}},
        {"an item is added at the end", {a, b, c, Item{4, rd}}, {rd}},
        {"an item is added at the start", {Item{4, rd}, a, b, c}, {rd}},
        {"the middle item goes", {a, c}, {rb}},
        {"an item goes and one far from it changes", {Item{9, ra}, c}, {ra, ra, rb}},
        {"everything goes", {}, {ra, rb, rc}},
    };
    for (const Case& test : cases) {
        UiChanges changes;
        EXPECT_EQ(changes.Compare({a, b, c}), (Parts{ra, rb, rc})) << "the first list is all new";
        Parts got = changes.Compare(test.now);
        Parts expected = test.expected;
        const auto order = [](const PixelRect& l, const PixelRect& r) { return std::tie(l.x0, l.y0) < std::tie(r.x0, r.y0); };
        std::sort(got.begin(), got.end(), order);
        std::sort(expected.begin(), expected.end(), order);
        EXPECT_EQ(got, expected) << test.what;
    }
}

// A scripted scene run twice: drawing only what changed and drawing everything every frame. Each step
// changes one thing before its frame; every frame must come out the same in both runs.
struct Step {
    const char* what;
    std::function<void()> change;
};

// The boxes float a hair above the board: where a face lies in the board's plane, which of the two a pixel
// shows depends on how equal depths are rounded, which is no part of what this test checks.
constexpr float kRest = 0.52f;

struct Scene {
    GameObject* boxA = nullptr;
    GameObject* boxB = nullptr;
    GameObject* boxC = nullptr;
    GameObject* boxD = nullptr;
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    std::shared_ptr<Material> own;
    Camera* camera = nullptr;
    Light* light = nullptr;
    SpriteRenderer* sprite = nullptr;
    // Over the scene: a score that counts, a panel that slides over the boxes, a badge that goes.
    GameObject* canvas = nullptr;
    Text* score = nullptr;
    GameObject* panel = nullptr;
    GameObject* badge = nullptr;
};

std::vector<Step> Script(Scene& s) {
    return {
        {"the first frame", [] {}},
        {"nothing changes: the first picture to keep", [] {}},
        {"nothing changes", [] {}},
        {"a box moves across the board",
         [&] {
             s.boxA->GetTransform().SetPosition({1.5f, kRest, 2});
         }},
        {"a material changes colour in place", [&] { s.own->SetMainColor(Color::FromHex(0x3A6BE8)); }},
        {"a label's text changes", [&] { s.boxC->GetComponentInChildren<TextLabel3D>()->SetText("128"); }},
        {"a box rises: its shadow falls far from it",
         [&] {
             s.boxB->GetTransform().SetPosition({-1, 3.5f, 5});
         }},
        {"a sprite turns",
         [&] {
             s.sprite->GetTransform().SetEulerAngles({0, 0, 30});
         }},
        {"a box is destroyed", [&] { GameObject::Destroy(s.boxA); }},
        {"the score counts", [&] { s.score->text = "1,250"; }},
        {"a half-clear panel slides over the boxes",
         [&] {
             UIFactory::Rect(s.panel)->anchoredPosition = {60, -40};
         }},
        {"two long bars come under the panel, one along the board and one across it: their changes cross",
         [&] {
             testscene::AddNumberedBox(s.mesh, s.material, {0.5f, kRest, 5}, "")->GetTransform().SetLocalScale({0.4f, 0.3f, 6});
             testscene::AddNumberedBox(s.mesh, s.own, {0, kRest, 4}, "")->GetTransform().SetLocalScale({5, 0.3f, 0.4f});
         }},
        {"a badge goes", [&] { GameObject::Destroy(s.badge); }},
        {"a badge comes",
         [&] {
             UIFactory::Panel("Badge", &s.canvas->GetTransform(), UIPlacement::At({0.2f, 0.2f}, {80, 80}),
                              Color::FromHex(0xE84A5F), 20);
         }},
        {"a box is added",
         [&] {
             s.boxD = testscene::AddNumberedBox(s.mesh, s.material, {0.5f, kRest, 8}, "64");
         }},
        {"a box is hidden", [&] { s.boxC->GetComponent<MeshRenderer>()->visible = false; }},
        {"the light turns",
         [&] {
             s.light->GetTransform().SetEulerAngles({60, -20, 0});
         }},
        {"the camera moves",
         [&] {
             s.camera->GetTransform().SetPosition({0.3f, 7, -9});
         }},
        {"the camera moves on and a box with it",
         [&] {
             s.camera->GetTransform().SetPosition({0.6f, 7, -9});
             s.boxB->GetTransform().SetPosition({-1, kRest, 4});
         }},
        {"nothing changes after the camera stops", [] {}},
        {"nothing changes again", [] {}},
        {"a box moves after the camera stopped",
         [&] {
             s.boxB->GetTransform().SetPosition({-2, kRest, 4});
         }},
        {"a resting box shakes by a hair",
         [&] {
             s.boxB->GetTransform().SetPosition({-2.00002f, kRest + 0.00001f, 4});
         }},
        {"boxes on both sides of the score on top move: it lies between the parts drawn again",
         [&] {
             s.boxB->GetTransform().SetPosition({-2.3f, kRest, 4});
             s.boxD->GetTransform().SetPosition({1.3f, kRest, 8});
         }},
    };
}

// The largest difference in any colour channel between two images of the same size.
int LargestDifference(const Image& a, const Image& b) {
    int largest = 0;
    for (size_t p = 0; p < a.rgba.size() && p < b.rgba.size(); p += 4)
        for (size_t c = 0; c < 3; ++c) largest = std::max(largest, std::abs(int{a.rgba[p + c]} - int{b.rgba[p + c]}));
    return largest;
}

struct ScriptRun {
    std::vector<Image> frames;
    std::vector<float> redrawn;
    std::vector<float> shadowRedrawn;
    std::vector<float> scale;
};

// `lowestScale` (none: `sceneScale`) below `sceneScale` lets the adaptive resolution step down when
// frames run late.
ScriptRun RunScript(GraphicsApi api, int msaaSamples, bool windowKeeps, float sceneScale, bool redrawChangedOnly,
                    std::optional<float> lowestScale = std::nullopt) {
    ScriptRun run;
    Screenshot::Reset();
    testing::Harness h;
    WindowSettings settings;
    settings.surface = WindowSurface::Offscreen;
    settings.api = api;
    settings.msaaSamples = msaaSamples;
    settings.shadowMapSize = 512;
    settings.redrawChangedOnly = redrawChangedOnly;
    settings.offscreenKeepsPicture = windowKeeps;
    settings.maxSceneScale = sceneScale;
    settings.minSceneScale = lowestScale.value_or(sceneScale);
    std::string error;
    if (!Window::Install(h.GetEngine(), settings, &error)) return run;
    Scene s;
    s.camera = testscene::AddCamera();
    s.light = testscene::AddLight();
    testscene::AddBoard();
    s.mesh = Mesh::Box({1, 1, 1}, 0.12f, 2);
    s.material = Material::Create(ShaderKind::Lit, testscene::kBoxColor);
    s.own = Material::Create(ShaderKind::Lit, testscene::kBoxColor);
    s.boxA = testscene::AddNumberedBox(s.mesh, s.material, {-1, kRest, 2}, "2");
    s.boxB = testscene::AddNumberedBox(s.mesh, s.own, {1, kRest, 4}, "4");
    s.boxC = testscene::AddNumberedBox(s.mesh, s.material, {0, kRest, 6}, "8");
    // A score floating over the board, drawn on top of everything.
    auto* floating = GameObject::Create("Floating score");
    floating->GetTransform().SetPosition({-0.5f, 1.2f, 5});
    auto* floatingText = floating->AddComponent<TextLabel3D>("+256");
    floatingText->fontSize = 0.9f;
    floatingText->drawOnTop = true;
    GameObject* spriteObject = GameObject::Create("Sprite");
    spriteObject->GetTransform().SetPosition({-1.5f, 1.5f, 7});
    s.sprite = spriteObject->AddComponent<SpriteRenderer>();
    s.sprite->color = Color::FromHex(0xF2C14E);
    s.canvas = UIFactory::Canvas("Canvas");
    Transform* ui = &s.canvas->GetTransform();
    s.score = UIFactory::Label("Score", ui, UIPlacement::At({0.5f, 0.9f}, {300, 60}), "1,200", 40)->GetComponent<Text>();
    s.panel = UIFactory::Panel("Panel", ui, UIPlacement::At({0.5f, 0.5f}, {260, 180}), Color{0.1f, 0.2f, 0.3f, 0.5f}, 16);
    s.badge = UIFactory::Panel("Badge", ui, UIPlacement::At({0.8f, 0.2f}, {80, 80}), Color::FromHex(0x4AE88F), 40);
    for (const Step& step : Script(s)) {
        step.change();
        Screenshot::RequestCapture();
        h.Frame();
        const auto image = Screenshot::TakeCapture();
        run.frames.push_back(image ? *image : Image());
        run.redrawn.push_back(Window::LastRenderStats().sceneRedrawn);
        run.shadowRedrawn.push_back(Window::LastRenderStats().shadowMapRedrawn);
        run.scale.push_back(Window::LastRenderStats().sceneScale);
    }
    return run;
}

// Where the scene may step down to a lower resolution, a camera's first frame is drawn at a lower
// scale first (so the driver is ready for it before play needs it), then at full scale over it: the
// picture is the full-scale one, and the frames after it draw again only what changed, as without it.
// The adaptive resolution cannot step down before the fourth frame (it skips the first and steps at the
// second late one), so at least three frames are at full scale however slow the machine is.
TEST(RedrawChangedOnlyWarmStart, AFirstFrameAlsoDrawnAtTheLowestScaleLooksAsWithoutIt) {
    for (const bool windowKeeps : {false, true}) {
        const ScriptRun whole = RunScript(GraphicsApi::DesktopGL33, 0, windowKeeps, 1.0f, false);
        if (whole.frames.empty()) GTEST_SKIP() << "no offscreen rendering here";
        const ScriptRun plain = RunScript(GraphicsApi::DesktopGL33, 0, windowKeeps, 1.0f, true);
        const ScriptRun warmed = RunScript(GraphicsApi::DesktopGL33, 0, windowKeeps, 1.0f, true, 0.6f);
        Scene names;
        const std::vector<Step> steps = Script(names);
        ASSERT_EQ(warmed.frames.size(), steps.size());
        size_t compared = 0;
        for (size_t i = 0; i < steps.size() && warmed.scale[i] == 1.0f; ++i, ++compared) {
            const Image& a = whole.frames[i];
            const Image& b = warmed.frames[i];
            ASSERT_EQ(a.rgba.size(), b.rgba.size()) << steps[i].what;
            const char* kept = windowKeeps ? " (kept in the window)" : " (kept in a copy)";
            EXPECT_LE(LargestDifference(a, b), 1) << steps[i].what << kept;
            EXPECT_EQ(warmed.redrawn[i], plain.redrawn[i]) << steps[i].what << kept;
        }
        EXPECT_GE(compared, 3u);
    }
}

// A camera's first frame also readies the driver for every way the scene and the UI draw, with small
// draws into a corner of the window (and of the lower-resolution target, where the scene may step down):
// none of them shows. The first frame looks as the same view drawn whole a few frames later, and the frame
// after it, with nothing changed, draws nothing again.
TEST(RedrawChangedOnlyWarmStart, ReadyingTheDriverLeavesNothingInThePicture) {
    for (const bool windowKeeps : {false, true})
        for (const float lowest : {1.0f, 0.6f}) {
            Screenshot::Reset();
            testing::Harness h;
            WindowSettings settings;
            settings.surface = WindowSurface::Offscreen;
            settings.shadowMapSize = 512;
            settings.redrawChangedOnly = true;
            settings.offscreenKeepsPicture = windowKeeps;
            settings.minSceneScale = lowest;
            std::string error;
            if (!Window::Install(h.GetEngine(), settings, &error)) GTEST_SKIP() << "no offscreen rendering here";
            Window::HoldSceneScale(1.0f);  // however slow the machine, full-resolution frames are compared
            Camera* camera = testscene::AddCamera();
            testscene::AddLight();
            testscene::AddBoard();
            const auto capture = [&h] {
                Screenshot::RequestCapture();
                h.Frame();
                return Screenshot::TakeCapture().value_or(Image());
            };
            const Image first = capture();
            const Image still = capture();
            const float stillRedrawn = Window::LastRenderStats().sceneRedrawn;
            const Vec3 at = camera->GetTransform().Position();
            camera->GetTransform().SetPosition(at + Vec3(0.5f, 0, 0));
            h.Frame();
            camera->GetTransform().SetPosition(at);
            const Image again = capture();  // the view changed back: drawn whole
            ASSERT_EQ(Window::LastRenderStats().sceneScale, 1.0f);
            std::string what = windowKeeps ? "kept in the window" : "kept in a copy";
            what += lowest < 1 ? ", may step down" : ", full resolution only";
            ASSERT_FALSE(first.Empty()) << what;
            ASSERT_EQ(first.rgba.size(), again.rgba.size()) << what;
            ASSERT_EQ(first.rgba.size(), still.rgba.size()) << what;
            EXPECT_LE(LargestDifference(first, again), 1) << what;
            EXPECT_EQ(LargestDifference(first, still), 0) << what;
            EXPECT_EQ(stillRedrawn, 0.0f) << what;
        }
}

// The graphics API; multisampling (the changed part drawn again in the multisampled target) or not; the
// kept picture in the window's own buffer or copied in and out of it; and the share of each side the
// scene is drawn at (below 1: the changed parts of a lower-resolution scene stretched over the window).
using Target = std::tuple<GraphicsApi, int, bool, float>;
class RedrawChangedOnly : public ::testing::TestWithParam<Target> {};

TEST_P(RedrawChangedOnly, EveryFrameLooksAsWhenTheWholeSceneIsDrawn) {
    const auto [api, msaa, windowKeeps, scale] = GetParam();
    const ScriptRun whole = RunScript(api, msaa, windowKeeps, scale, false);
    if (whole.frames.empty()) GTEST_SKIP() << "no offscreen rendering here";
    const ScriptRun changed = RunScript(api, msaa, windowKeeps, scale, true);
    Scene names;
    const std::vector<Step> steps = Script(names);
    ASSERT_EQ(changed.frames.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        const Image& a = whole.frames[i];
        const Image& b = changed.frames[i];
        ASSERT_FALSE(a.Empty()) << steps[i].what;
        ASSERT_EQ(a.rgba.size(), b.rgba.size()) << steps[i].what;
        // A few blended edge pixels may come out one level apart, and at a lower resolution, where a texel
        // spans more pixels, up to three; anything left over from an earlier frame differs by far more.
        size_t differing = 0;
        int largest = 0;
        for (size_t p = 0; p < a.rgba.size(); p += 4) {
            int d = 0;
            for (size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(int{a.rgba[p + c]} - int{b.rgba[p + c]}));
            largest = std::max(largest, d);
            differing += d > 0 ? 1 : 0;
        }
        EXPECT_LE(largest, scale < 1 ? 3 : 1) << steps[i].what;
        EXPECT_LT(differing, a.rgba.size() / 4 / 1000) << steps[i].what;
        EXPECT_EQ(whole.redrawn[i], 1.0f) << steps[i].what;
    }
    // What it saves: nothing is drawn while nothing changes, a part when one thing does, all of it when
    // the camera or the light moves. While the view moves (and on the first frame) the frames go straight
    // to the screen; the first still frame after it is drawn whole again to be kept, and from then on
    // only changes are drawn.
    auto redrawn = [&](const char* what) {
        for (size_t i = 0; i < steps.size(); ++i)
            if (std::string(steps[i].what) == what) return changed.redrawn[i];
        ADD_FAILURE() << "no step " << what;
        return -1.0f;
    };
    EXPECT_EQ(redrawn("nothing changes"), 0.0f);
    EXPECT_EQ(redrawn("nothing changes again"), 0.0f);
    EXPECT_EQ(redrawn("the light turns"), 1.0f);
    EXPECT_EQ(redrawn("the camera moves"), 1.0f);
    // The shadow map likewise: drawn again only around the casters that moved, came or went; the whole
    // of it for a new light, and with the setting off for any change.
    for (size_t i = 0; i < steps.size(); ++i) {
        const std::string what = steps[i].what;
        if (what == "the first frame" || what == "the light turns") {
            EXPECT_EQ(changed.shadowRedrawn[i], 1.0f) << what;
        } else if (what.starts_with("a box")) {
            EXPECT_GT(changed.shadowRedrawn[i], 0.0f) << what;
            EXPECT_LT(changed.shadowRedrawn[i], 0.25f) << what;
            EXPECT_EQ(whole.shadowRedrawn[i], 1.0f) << what;
        } else if (what.starts_with("nothing changes") || what == "a resting box shakes by a hair") {
            EXPECT_EQ(changed.shadowRedrawn[i], 0.0f) << what;
        }
    }
    // Kept in a copy, the frames while the view moves go straight to the screen, and the first still frame
    // after them is drawn whole again to be kept. The window's own buffer and the multisampled target keep
    // every frame.
    const bool copy = msaa <= 1 && !windowKeeps;
    EXPECT_EQ(redrawn("nothing changes: the first picture to keep"), copy ? 1.0f : 0.0f);
    EXPECT_EQ(redrawn("nothing changes after the camera stops"), copy ? 1.0f : 0.0f);
    if (msaa > 1) return;  // there the UI is drawn whole over the scene every frame
    EXPECT_GT(redrawn("a box moves across the board"), 0.0f);
    EXPECT_LT(redrawn("a box moves across the board"), 0.5f);
    EXPECT_LT(redrawn("a label's text changes"), 0.1f);
    EXPECT_GT(redrawn("a box moves after the camera stopped"), 0.0f);
    EXPECT_LT(redrawn("a box moves after the camera stopped"), 0.5f);
    // A resting body's physics shakes it far below a pixel: it is drawn where it was, and nothing is drawn
    // again for it.
    EXPECT_EQ(redrawn("a resting box shakes by a hair"), 0.0f);
    // The UI is part of the kept picture: where it changes, that part is drawn again, scene and UI.
    for (const char* ui : {"the score counts", "a badge goes", "a badge comes"}) {
        EXPECT_GT(redrawn(ui), 0.0f) << ui;
        EXPECT_LT(redrawn(ui), 0.1f) << ui;
    }
    EXPECT_GT(redrawn("a half-clear panel slides over the boxes"), 0.0f);
    EXPECT_LT(redrawn("a half-clear panel slides over the boxes"), 0.3f);
}

// The camera, the light, the board and one numbered box at `at`, drawn offscreen for a few frames; null
// where there is no offscreen rendering.
GameObject* OneBoxOnTheBoard(testing::Harness& h, Vec3 at) {
    WindowSettings settings;
    settings.surface = WindowSurface::Offscreen;
    settings.shadowMapSize = 512;
    std::string error;
    if (!Window::Install(h.GetEngine(), settings, &error)) return nullptr;
    testscene::AddCamera();
    testscene::AddLight();
    testscene::AddBoard();
    GameObject* box = testscene::AddNumberedBox(Mesh::Box({1, 1, 1}, 0.12f, 2),
                                                Material::Create(ShaderKind::Lit, testscene::kBoxColor), at, "2");
    h.Frames(3);
    return box;
}

// A box that creeps on by less than a drawing's tolerance each frame is drawn again now and then, each
// time it has gone that far from where it was drawn: slow motion still shows.
TEST(RedrawChangedOnlyCreep, ABoxCreepingOnIsDrawnAgainEachTimeItHasGoneFarEnough) {
    testing::Harness h;
    GameObject* box = OneBoxOnTheBoard(h, {0, kRest, 4});
    if (!box) GTEST_SKIP() << "no offscreen rendering here";
    int drawnAgain = 0;
    constexpr int kFrames = 12;
    for (int i = 1; i <= kFrames; ++i) {
        box->GetTransform().SetPosition({0.0003f * static_cast<float>(i), kRest, 4});
        h.Frame();
        drawnAgain += Window::LastRenderStats().sceneRedrawn > 0 ? 1 : 0;
    }
    // 3.6 thousandths of a unit in all, a thousandth at a time.
    EXPECT_GE(drawnAgain, 2);
    EXPECT_LE(drawnAgain, 4);
}

// The shadow map's sides are fitted to what casts and receives shadows in whole steps: a box edging off
// the board's side moves them only at a step, so the map and the picture are drawn again only around it.
TEST(RedrawChangedOnlyShadowFit, ABoxEdgingOffTheBoardKeepsTheShadowMapsProjection) {
    testing::Harness h;
    // Well past the board's right side (x 2.75), so it alone reaches that far in the light's view.
    GameObject* box = OneBoxOnTheBoard(h, {6.0f, kRest, 4});
    if (!box) GTEST_SKIP() << "no offscreen rendering here";
    for (const float x : {6.04f, 6.08f}) {
        box->GetTransform().SetPosition({x, kRest, 4});
        h.Frame();
        EXPECT_GT(Window::LastRenderStats().shadowMapRedrawn, 0.0f) << x;
        EXPECT_LT(Window::LastRenderStats().shadowMapRedrawn, 0.25f) << x;
        EXPECT_LT(Window::LastRenderStats().sceneRedrawn, 0.5f) << x;
    }
}

// The shadow map covers what the camera sees: a box thrown far out of view leaves its projection alone, so
// neither the map nor the picture is drawn again whole while it flies.
TEST(RedrawChangedOnlyShadowFit, ABoxThrownOutOfViewLeavesTheShadowMapAlone) {
    testing::Harness h;
    GameObject* box = OneBoxOnTheBoard(h, {0, kRest, 4});
    if (!box) GTEST_SKIP() << "no offscreen rendering here";
    for (const float x : {40.0f, 60.0f, 80.0f}) {
        box->GetTransform().SetPosition({x, kRest + x * 0.2f, 4});
        h.Frame();
        EXPECT_LT(Window::LastRenderStats().shadowMapRedrawn, 0.25f) << x;
        EXPECT_LT(Window::LastRenderStats().sceneRedrawn, 0.5f) << x;
    }
}

// Named outside the macro: a comma in its arguments would split them.
std::string TargetName(const ::testing::TestParamInfo<Target>& info) {
    const auto [api, msaa, windowKeeps, scale] = info.param;
    return std::string(api == GraphicsApi::GLES30 ? "Gles30" : "DesktopGl33") +
           (scale < 1 ? "Scaled" + std::to_string(std::lround(scale * 100)) : "") +
           (msaa > 1      ? "Multisampled"
            : windowKeeps ? "KeptInWindow"
                          : "KeptInCopy");
}

// 0.6 of 540 x 960 maps every 5 pixels onto 3 texels, 0.65 every 20 onto 13.
INSTANTIATE_TEST_SUITE_P(
    Targets, RedrawChangedOnly,
    ::testing::Values(Target{GraphicsApi::DesktopGL33, 0, false, 1.0f}, Target{GraphicsApi::GLES30, 0, false, 1.0f},
                      Target{GraphicsApi::DesktopGL33, 0, true, 1.0f}, Target{GraphicsApi::GLES30, 0, true, 1.0f},
                      Target{GraphicsApi::DesktopGL33, 4, false, 1.0f}, Target{GraphicsApi::DesktopGL33, 0, true, 0.6f},
                      Target{GraphicsApi::GLES30, 0, true, 0.65f}),
    TargetName);

}  // namespace
}  // namespace engine
