// The UI part of a frame: the UI draw queue in screen pixels (bottom-left origin) over the resolved scene.
#include "engine/core/log.h"
#include "engine/render/gl/renderer_impl.h"
#include "engine/render/gl/shaders.h"
#include "engine/render/ui_draw_queue.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace engine {
namespace {
// Added to a quad's fill code: the quad reads no texture (see kSpriteShapedFragment).
constexpr float kUiUntextured = 4;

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
    // Every command's quad goes into one upload; consecutive commands that share a texture and a clip
    // rectangle then go out as one draw, in their order. Texts come from the UI atlas and plain
    // rectangles from its white block; rounded and filled plain panels read no texture at all and join
    // any run. A run with a fill or a rounded corner in it uses the UI's shaped program, which draws the
    // plain quads of the run exactly as the plain one does; the others keep the cheaper plain program.
    const bool uiShapedReady = BuildShapedSprite();
    struct Run {
        GLuint texture = 0;  // 0: any (no quad of the run reads a texture)
        bool shaped = false;
        bool clip = false;
        int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
        GLsizei first = 0, count = 0;
        bool Joins(const Run& next, bool mixPrograms) const {
            return (texture == next.texture || !texture || !next.texture) && (mixPrograms || shaped == next.shaped) &&
                   clip == next.clip &&
                   (!clip || (clipX == next.clipX && clipY == next.clipY && clipW == next.clipW && clipH == next.clipH));
        }
        void Take(const Run& next) {
            count += next.count;
            if (!texture) texture = next.texture;
            shaped = shaped || next.shaped;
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
        Vec2 uvMin{0, 0}, uvMax{1, 1};
        if (cmd.kind == UIDrawCommand::Kind::Rect) {
            const Vec2 size = cmd.max - cmd.min;
            if (size.x <= 0 || size.y <= 0) continue;
            shape.fill = static_cast<float>(cmd.fill);
            shape.fillAmount = std::clamp(cmd.fillAmount, 0.0f, 1.0f);
            shape.corner = std::clamp(cmd.cornerRadius, 0.0f, std::min(size.x, size.y) * 0.5f);
            shape.size = size;
            if (!cmd.sprite.empty()) {
                run.texture = textures.Get(cmd.sprite).id;
            } else if (shape.Plain()) {
                run.texture = fonts.UiAtlasTexture();
                uvMin = uvMax = fonts.UiAtlasWhite();
            } else if (uiShapedReady) {
                shape.fill += kUiUntextured;  // the shape cuts by the quad's own uv, so no atlas block will do
            } else {
                run.texture = textures.White();
            }
            Corners(cmd.min, cmd.max, cmd.min, cmd.max, cmd.rotationDegrees, corners);
        } else {
            const int pixels = std::max(1, static_cast<int>(std::lround(cmd.fontSize)));
            int width = 0, height = 0;
            if (const gl::FontCache::AtlasText* placed = fonts.GetInUiAtlas(cmd.font, pixels, cmd.text)) {
                run.texture = fonts.UiAtlasTexture();
                width = placed->width, height = placed->height;
                uvMin = placed->uvMin, uvMax = placed->uvMax;
            } else if (const gl::FontCache::Text* own = fonts.Get(cmd.font, pixels, cmd.text, false)) {
                run.texture = own->texture;
                width = own->width, height = own->height;
            } else {
                continue;
            }
            const float w = static_cast<float>(width), h = static_cast<float>(height);
            float x = cmd.align == TextAlign::Left    ? cmd.min.x
                      : cmd.align == TextAlign::Right ? cmd.max.x - w
                                                      : (cmd.min.x + cmd.max.x - w) * 0.5f;
            float y = cmd.valign == TextVAlign::Top      ? cmd.max.y - h
                      : cmd.valign == TextVAlign::Bottom ? cmd.min.y
                                                         : (cmd.min.y + cmd.max.y - h) * 0.5f;
            if (cmd.rotationDegrees == 0) x = std::round(x), y = std::round(y);  // whole pixels keep glyphs sharp
            Corners({x, y}, {x + w, y + h}, cmd.min, cmd.max, cmd.rotationDegrees, corners);
        }
        run.shaped = !shape.Plain();
        run.first = static_cast<GLsizei>(vertices.size());
        gl::AppendQuad(vertices, corners, cmd.color, uvMin, uvMax, shape);
        run.count = static_cast<GLsizei>(vertices.size()) - run.first;
        if (!runs.empty() && runs.back().Joins(run, uiShapedReady))
            runs.back().Take(run);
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
                UseShapedSprite(projection);  // the plain program where the shaped one cannot be built
            } else {
                sprite.Use();
                sprite.Set("uViewProj", projection);
                sprite.Set("uTexture", 0);
            }
            shapedInUse = run.shaped;
        }
        glBindTexture(GL_TEXTURE_2D, run.texture ? run.texture : textures.White());
        dynamic->DrawRange(first + run.first, run.count);
        ++stats.drawCalls;
        ++stats.uiDrawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

}  // namespace engine
