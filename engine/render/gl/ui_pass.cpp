// The UI part of a frame: the UI draw queue in screen pixels (bottom-left origin) over the resolved scene.
#include "engine/render/gl/renderer_impl.h"
#include "engine/render/ui_draw_queue.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// The corners of [lo, hi] turned by `degrees` about the centre of `pivotLo`..`pivotHi`, bottom-left first, anticlockwise.
void Corners(Vec2 lo, Vec2 hi, Vec2 pivotLo, Vec2 pivotHi, float degrees, Vec3 out[4]) {
    const Vec2 centre = (pivotLo + pivotHi) * 0.5f;
    const float a = glm::radians(degrees);
    const float c = std::cos(a), s = std::sin(a);
    const Vec2 pts[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    for (int i = 0; i < 4; ++i) {
        const Vec2 d = pts[i] - centre;
        out[i] = {centre.x + d.x * c - d.y * s, centre.y + d.x * s + d.y * c, 0};
    }
}
}  // namespace

void Renderer::Impl::RenderUI(int width, int height) {
    UIDrawList& list = UIDrawQueue::Get();
    if (list.commands.empty()) return;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    sprite.Use();
    sprite.Set("uViewProj", glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f));
    sprite.Set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    std::vector<gl::DynamicVertex> quad;
    bool scissor = false;
    for (const UIDrawCommand& cmd : list.commands) {
        if (cmd.color.a <= 0) continue;
        const bool clip = cmd.clipMax.x > cmd.clipMin.x && cmd.clipMax.y > cmd.clipMin.y;
        if (clip) {
            const int x = static_cast<int>(std::floor(cmd.clipMin.x)), y = static_cast<int>(std::floor(cmd.clipMin.y));
            glScissor(x, y, static_cast<int>(std::ceil(cmd.clipMax.x)) - x, static_cast<int>(std::ceil(cmd.clipMax.y)) - y);
        }
        if (clip != scissor) {
            if (clip)
                glEnable(GL_SCISSOR_TEST);
            else
                glDisable(GL_SCISSOR_TEST);
            scissor = clip;
        }
        quad.clear();
        Vec3 corners[4];
        if (cmd.kind == UIDrawCommand::Kind::Rect) {
            const Vec2 size = cmd.max - cmd.min;
            if (size.x <= 0 || size.y <= 0) continue;
            sprite.Set("uFill", static_cast<int>(cmd.fill));
            sprite.Set("uFillAmount", std::clamp(cmd.fillAmount, 0.0f, 1.0f));
            sprite.Set("uRectSize", size);
            sprite.Set("uCorner", std::clamp(cmd.cornerRadius, 0.0f, std::min(size.x, size.y) * 0.5f));
            glBindTexture(GL_TEXTURE_2D, cmd.sprite.empty() ? textures.White() : textures.Get(cmd.sprite).id);
            Corners(cmd.min, cmd.max, cmd.min, cmd.max, cmd.rotationDegrees, corners);
        } else {
            const int pixels = std::max(1, static_cast<int>(std::lround(cmd.fontSize)));
            const gl::FontCache::Text* text = fonts.Get(cmd.font, pixels, cmd.text, false);
            if (!text) continue;
            const float w = static_cast<float>(text->width), h = static_cast<float>(text->height);
            float x = cmd.align == TextAlign::Left    ? cmd.min.x
                      : cmd.align == TextAlign::Right ? cmd.max.x - w
                                                      : (cmd.min.x + cmd.max.x - w) * 0.5f;
            float y = cmd.valign == TextVAlign::Top      ? cmd.max.y - h
                      : cmd.valign == TextVAlign::Bottom ? cmd.min.y
                                                         : (cmd.min.y + cmd.max.y - h) * 0.5f;
            if (cmd.rotationDegrees == 0) x = std::round(x), y = std::round(y);  // whole pixels keep glyphs sharp
            sprite.Set("uFill", 0);
            sprite.Set("uCorner", 0.0f);
            glBindTexture(GL_TEXTURE_2D, text->texture);
            Corners({x, y}, {x + w, y + h}, cmd.min, cmd.max, cmd.rotationDegrees, corners);
        }
        gl::AppendQuad(quad, corners, cmd.color);
        dynamic->Draw(quad);
        ++stats.drawCalls;
        ++stats.uiCommands;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

}  // namespace engine
