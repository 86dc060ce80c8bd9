// The UI part of a frame: the UI draw queue in screen pixels (bottom-left origin) over the resolved scene.
#include "engine/render/gl/renderer_impl.h"
#include "engine/render/ui_draw_queue.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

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
    // Every command's quad goes into one upload; consecutive commands that share a texture, a program and
    // a clip rectangle then go out as one draw. Fills and rounded corners travel with the vertices, so only
    // the commands that have them use the shaped program.
    struct Run {
        GLuint texture = 0;
        bool shaped = false;
        bool clip = false;
        int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
        GLsizei first = 0, count = 0;
        bool Joins(const Run& next) const {
            return texture == next.texture && shaped == next.shaped && clip == next.clip &&
                   (!clip || (clipX == next.clipX && clipY == next.clipY && clipW == next.clipW && clipH == next.clipH));
        }
    };
    std::vector<Run> runs;
    std::vector<gl::DynamicVertex> vertices;
    vertices.reserve(list.commands.size() * 6);
    for (const UIDrawCommand& cmd : list.commands) {
        if (cmd.color.a <= 0) continue;
        Run run;
        run.clip = cmd.clipMax.x > cmd.clipMin.x && cmd.clipMax.y > cmd.clipMin.y;
        if (run.clip) {
            run.clipX = static_cast<int>(std::floor(cmd.clipMin.x)), run.clipY = static_cast<int>(std::floor(cmd.clipMin.y));
            run.clipW = static_cast<int>(std::ceil(cmd.clipMax.x)) - run.clipX;
            run.clipH = static_cast<int>(std::ceil(cmd.clipMax.y)) - run.clipY;
        }
        Vec3 corners[4];
        gl::QuadShape shape;
        if (cmd.kind == UIDrawCommand::Kind::Rect) {
            const Vec2 size = cmd.max - cmd.min;
            if (size.x <= 0 || size.y <= 0) continue;
            shape.fill = static_cast<float>(cmd.fill);
            shape.fillAmount = std::clamp(cmd.fillAmount, 0.0f, 1.0f);
            shape.corner = std::clamp(cmd.cornerRadius, 0.0f, std::min(size.x, size.y) * 0.5f);
            shape.size = size;
            run.texture = cmd.sprite.empty() ? textures.White() : textures.Get(cmd.sprite).id;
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
            run.texture = text->texture;
            Corners({x, y}, {x + w, y + h}, cmd.min, cmd.max, cmd.rotationDegrees, corners);
        }
        run.shaped = !shape.Plain();
        run.first = static_cast<GLsizei>(vertices.size());
        gl::AppendQuad(vertices, corners, cmd.color, {0, 0}, {1, 1}, shape);
        run.count = static_cast<GLsizei>(vertices.size()) - run.first;
        if (!runs.empty() && runs.back().Joins(run))
            runs.back().count += run.count;
        else
            runs.push_back(run);
        ++stats.uiCommands;
    }
    if (runs.empty()) return;

    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    const Mat4 projection = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    const GLint first = dynamic->Append(vertices);
    bool scissor = false;
    std::optional<bool> shapedInUse;
    for (const Run& run : runs) {
        if (run.clip) glScissor(run.clipX, run.clipY, run.clipW, run.clipH);
        if (run.clip != scissor) {
            if (run.clip)
                glEnable(GL_SCISSOR_TEST);
            else
                glDisable(GL_SCISSOR_TEST);
            scissor = run.clip;
        }
        if (shapedInUse != run.shaped) {
            if (run.shaped) {
                UseShapedSprite(projection);
            } else {
                sprite.Use();
                sprite.Set("uViewProj", projection);
                sprite.Set("uTexture", 0);
            }
            shapedInUse = run.shaped;
        }
        glBindTexture(GL_TEXTURE_2D, run.texture);
        dynamic->DrawRange(first + run.first, run.count);
        ++stats.drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

}  // namespace engine
