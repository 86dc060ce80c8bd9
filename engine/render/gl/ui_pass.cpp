// The UI part of a frame: the UI draw queue in screen pixels (bottom-left origin) over the resolved scene.
#include "engine/core/log.h"
#include "engine/render/gl/renderer_impl.h"
#include "engine/render/gl/shaders.h"
#include "engine/render/scene_changes.h"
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

void Renderer::Impl::PrepareUI(int width, int height) {
    UIDrawList& list = UIDrawQueue::Get();
    uiRuns.clear();
    uiVertices.clear();
    uiItems.clear();
    if (list.commands.empty()) return;
    // Every command's quad goes into one upload; consecutive commands that share a texture and a clip
    // rectangle then go out as one draw, in their order. Texts come from the UI atlas and plain
    // rectangles from its white block; rounded and filled plain panels read no texture at all and join
    // any run. A run with a fill or a rounded corner in it uses the UI's shaped program, which draws the
    // plain quads of the run exactly as the plain one does; the others keep the cheaper plain program.
    const bool uiShapedReady = BuildShapedSprite();
    const PixelRect screen{0, 0, width, height};
    uiVertices.reserve(list.commands.size() * 6);
    for (const UIDrawCommand& cmd : list.commands) {
        if (cmd.color.a <= 0) continue;
        UiRun run;
        run.clip = cmd.clipMax.x > cmd.clipMin.x && cmd.clipMax.y > cmd.clipMin.y;
        if (run.clip)
            run.clipRect = {static_cast<int>(std::floor(cmd.clipMin.x)), static_cast<int>(std::floor(cmd.clipMin.y)),
                            static_cast<int>(std::ceil(cmd.clipMax.x)), static_cast<int>(std::ceil(cmd.clipMax.y))};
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
        run.fills = cmd.kind == UIDrawCommand::Kind::Rect && cmd.fill != UIFillMethod::None;
        run.first = static_cast<GLsizei>(uiVertices.size());
        gl::AppendQuad(uiVertices, corners, cmd.color, uvMin, uvMax, shape);
        run.count = static_cast<GLsizei>(uiVertices.size()) - run.first;

        // The pixels the quad can cover (a pixel more each way for the edges' blending) and, for drawing
        // again only where the UI changed, what decides them.
        float lx = corners[0].x, hx = lx, ly = corners[0].y, hy = ly;
        for (const Vec3& c : corners)
            lx = std::min(lx, c.x), hx = std::max(hx, c.x), ly = std::min(ly, c.y), hy = std::max(hy, c.y);
        PixelRect touched{static_cast<int>(std::floor(lx)) - 1, static_cast<int>(std::floor(ly)) - 1,
                          static_cast<int>(std::ceil(hx)) + 1, static_cast<int>(std::ceil(hy)) + 1};
        if (run.clip) touched = touched.Intersection(run.clipRect);
        run.bounds = touched.Intersection(screen);
        if (settings.redrawChangedOnly) {
            Signature sig;
            for (GLsizei v = run.first; v < run.first + run.count; ++v)
                sig.Add(&uiVertices[static_cast<size_t>(v)], sizeof(gl::DynamicVertex));
            sig.Add(static_cast<uint64_t>(run.texture)).Add(run.shaped).Add(run.clip);
            sig.Add(run.clipRect.x0).Add(run.clipRect.y0).Add(run.clipRect.x1).Add(run.clipRect.y1);
            sig.Add(static_cast<int>(cmd.kind)).Add(cmd.sprite).Add(cmd.text).Add(cmd.font).Add(cmd.fontSize);
            uiItems.push_back({sig.Value(), run.bounds});
        }

        if (!uiRuns.empty() && uiRuns.back().Joins(run, uiShapedReady))
            uiRuns.back().Take(run);
        else
            uiRuns.push_back(run);
        ++stats.uiCommands;
    }
}

void Renderer::Impl::RenderUI(int width, int height, const std::vector<PixelRect>* parts) {
    if (uiRuns.empty() || (parts && parts->empty())) return;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    const Mat4 projection = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    const GLint first = dynamic->Append(uiVertices);
    enum class Program { Plain, Rounded, Fills };
    std::optional<Program> inUse;
    const auto draw = [&](const UiRun& run) {
        const Program wanted = !run.shaped ? Program::Plain : run.fills ? Program::Fills : Program::Rounded;
        if (inUse != wanted) {
            if (run.shaped) {
                UseShapedSprite(projection, run.fills);  // the plain program where the shaped ones cannot be built
            } else {
                sprite.Use();
                sprite.Set("uViewProj", projection);
                sprite.Set("uTexture", 0);
            }
            inUse = wanted;
        }
        glBindTexture(GL_TEXTURE_2D, run.texture ? run.texture : textures.White());
        dynamic->DrawRange(first + run.first, run.count);
        ++stats.drawCalls;
        ++stats.uiDrawCalls;
    };
    if (!parts) {
        bool scissor = false;
        for (const UiRun& run : uiRuns) {
            if (run.clip) glScissor(run.clipRect.x0, run.clipRect.y0, run.clipRect.Width(), run.clipRect.Height());
            if (run.clip != scissor) {
                if (run.clip)
                    glEnable(GL_SCISSOR_TEST);
                else
                    glDisable(GL_SCISSOR_TEST);
                scissor = run.clip;
            }
            draw(run);
        }
    } else {
        // Only the parts of the kept picture drawn again this frame: each run that reaches one, cut to it.
        glEnable(GL_SCISSOR_TEST);
        for (const PixelRect& part : *parts)
            for (const UiRun& run : uiRuns) {
                const PixelRect cut = run.bounds.Intersection(part);
                if (cut.Empty()) continue;
                glScissor(cut.x0, cut.y0, cut.Width(), cut.Height());
                draw(run);
            }
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

}  // namespace engine
