// The UI pass drawn offscreen: texts from the shared UI atlas look exactly as from their own textures,
// texts that do not fit still draw, and a screen of texts and plain panels goes out in few draws.
#include "engine/core/game_object.h"
#include "engine/window/window.h"
#include "offscreen_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;

namespace {

UIDrawCommand Text(const std::string& text, float size, Vec2 min, Vec2 max, Color color, TextAlign align = TextAlign::Center,
                   TextVAlign valign = TextVAlign::Middle) {
    UIDrawCommand cmd;
    cmd.kind = UIDrawCommand::Kind::Text;
    cmd.text = text;
    cmd.fontSize = size;
    cmd.min = min;
    cmd.max = max;
    cmd.color = color;
    cmd.align = align;
    cmd.valign = valign;
    return cmd;
}

UIDrawCommand Panel(Vec2 min, Vec2 max, Color color) {
    UIDrawCommand cmd;
    cmd.min = min;
    cmd.max = max;
    cmd.color = color;
    return cmd;
}

// A HUD-like screen: plain panels with texts of many sizes, alignments and colours on them, a text of
// two lines, a half-transparent one, one at a fractional position and one turned.
std::vector<UIDrawCommand> Screen() {
    std::vector<UIDrawCommand> s;
    s.push_back(Panel({0, 880}, {540, 960}, Color::FromHex(0x2B3A55)));
    s.push_back(Text("Stage 12", 30, {10, 890}, {200, 950}, {1, 1, 1, 1}, TextAlign::Left));
    s.push_back(Text("12 345", 44, {300, 890}, {530, 950}, Color::FromHex(0xFFD000), TextAlign::Right, TextVAlign::Top));
    s.push_back(Panel({40, 500}, {500, 800}, {1, 1, 1, 1}));
    s.push_back(Text("Insufficient balance,\nYour balace: 14", 24, {40, 700}, {500, 800}, {0.1f, 0.1f, 0.1f, 1}));
    s.push_back(Text("CONTINUE?", 61, {40, 600}, {500, 700}, Color::FromHex(0xE04040)));
    s.push_back(Text("faded", 17, {40.4f, 510.6f}, {200.3f, 560.2f}, {0, 0, 0, 0.5f}, TextAlign::Left, TextVAlign::Bottom));
    s.push_back(Panel({0, 0}, {540, 120}, {0, 0, 0, 0.6f}));
    s.push_back(Text("1024", 90, {0, 0}, {540, 120}, {1, 1, 1, 1}));
    UIDrawCommand turned = Text("x2", 36, {400, 200}, {500, 260}, {0.2f, 0.8f, 0.3f, 1});
    turned.rotationDegrees = 15;
    s.push_back(turned);
    return s;
}

// Distinct texts, too many and too large for the UI atlas together, drawn off the screen.
std::vector<UIDrawCommand> Filler() {
    std::vector<UIDrawCommand> s;
    for (int i = 0; i < 120; ++i)
        s.push_back(Text("W" + std::to_string(1000 + i), 120, {-2000, -2000}, {-1000, -1000}, {1, 1, 1, 1}));
    return s;
}

class UiPass : public rendertest::OffscreenRender {
protected:
    void SetUp() override {
        OffscreenRender::SetUp();
        ui = GameObject::Create("ui")->AddComponent<rendertest::QueuesUi>();
    }
    rendertest::QueuesUi* ui = nullptr;
};
TEST_P(UiPass, TextsFromTheAtlasLookExactlyAsFromTheirOwnTextures) {
    // First the screen behind texts that fill the atlas: its texts find no room and draw from their own
    // textures, one draw each.
    ui->commands = Filler();
    const std::vector<UIDrawCommand> screen = Screen();
    ui->commands.insert(ui->commands.end(), screen.begin(), screen.end());
    const Image own = RenderFrame();
    const int ownDraws = Window::LastRenderStats().uiDrawCalls;
    // Then the screen alone: once the filler is no longer drawn, its texts move into the atlas.
    ui->commands = screen;
    h.Frames(3);
    const Image atlas = RenderFrame();
    const int atlasDraws = Window::LastRenderStats().uiDrawCalls;
    ASSERT_EQ(own.rgba.size(), atlas.rgba.size());
    // Upright texts sit on whole pixels, so each pixel reads one texel: byte for byte the same. The
    // turned text blends neighbouring texels, and the driver's filter weights may round one level apart
    // between a small texture and the large atlas.
    const auto turned = [&](size_t i) {
        const int x = static_cast<int>(i / 4) % own.width, y = own.height - 1 - static_cast<int>(i / 4) / own.width;
        return x >= 380 && x < 520 && y >= 160 && y < 300;
    };
    size_t differing = 0, offByMore = 0;
    for (size_t i = 0; i < own.rgba.size(); ++i) {
        const int d = std::abs(int{own.rgba[i]} - int{atlas.rgba[i]});
        differing += d > 0 && !turned(i);
        offByMore += d > 1;
    }
    EXPECT_EQ(differing, 0u) << "bytes of upright texts that differ between the two paths";
    EXPECT_EQ(offByMore, 0u) << "bytes that differ by more than one level";
    EXPECT_LT(atlasDraws, ownDraws);
    EXPECT_EQ(atlasDraws, 1) << "panels and texts share the atlas";
}

// More texts than the atlas holds in one frame: each still draws, the ones that found room from the
// atlas and the rest from their own textures.
TEST_P(UiPass, TextsBeyondTheAtlasStillDraw) {
    std::vector<UIDrawCommand> many;
    for (int row = 0; row < 12; ++row)
        for (int col = 0; col < 4; ++col) {
            const float x = 10.0f + 130.0f * static_cast<float>(col), y = 10.0f + 78.0f * static_cast<float>(row);
            many.push_back(Panel({x, y}, {x + 120, y + 70}, {1, 1, 1, 1}));
            // Large and distinct, so that 48 of them overflow the atlas; the clip keeps each in its cell.
            UIDrawCommand text =
                Text(std::to_string(row * 4 + col) + "MMM", 170, {x, y}, {x + 120, y + 70}, {0, 0, 0, 1}, TextAlign::Left);
            text.clipMin = {x, y};
            text.clipMax = {x + 120, y + 70};
            many.push_back(text);
        }
    ui->commands = many;
    const Image image = RenderFrame();
    EXPECT_EQ(Window::LastRenderStats().uiCommands, static_cast<int>(many.size()));
    for (int row = 0; row < 12; ++row)
        for (int col = 0; col < 4; ++col) {
            const int x = 10 + 130 * col, y = 10 + 78 * row;
            // Some of the cell is dark: its text drew over the white panel.
            EXPECT_LT(image.Average(x, y, x + 120, y + 70).r, 0.9f) << "cell " << row * 4 + col;
        }
}

INSTANTIATE_TEST_SUITE_P(Apis, UiPass, ::testing::Values(GraphicsApi::DesktopGL33, GraphicsApi::GLES30), rendertest::ApiName);

}  // namespace
