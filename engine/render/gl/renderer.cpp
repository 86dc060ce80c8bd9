#include "engine/render/renderer.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl/library_code.h"
#include "engine/render/gl/renderer_impl.h"
#include "engine/render/gl/shaders.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/screenshot.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label_3d.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/ui_draw_queue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace engine {

std::unique_ptr<Renderer> Renderer::Create(const RendererSettings& settings, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->settings = settings;
    impl->fences.SetLimit(settings.framesInFlight);
    impl->resolution =
        AdaptiveResolution(settings.minSceneScale, std::clamp(settings.maxSceneScale, 0.1f, 1.0f), settings.frameBudgetSeconds);
    std::string why;
    if (!impl->Init(why)) {
        Log::Error("Renderer: {}", why);
        if (error) *error = why;
        impl->Release();
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

Renderer::Renderer(std::unique_ptr<Impl> i) : impl(std::move(i)) {}

Renderer::~Renderer() { impl->Release(); }

const RenderStats& Renderer::LastStats() const { return impl->stats; }

bool Renderer::Impl::Init(std::string& error) {
    if (!BuildPrograms(error)) return false;
    ReleaseCompilerCode();
    dynamic = std::make_unique<gl::DynamicBuffer>();
    particleCube = Mesh::Box({1, 1, 1}, 0.12f, 1);
    particleCube->coarser = Mesh::Box({1, 1, 1}, 0, 1);  // an eighth of the triangles, for a cube of a few pixels
    glGenVertexArrays(1, &emptyVao);

    if (settings.shadowMapSize > 0) {
        glGenTextures(1, &shadowTexture);
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        // Float depth: the software rasteriser compares it as it is, where a 16-bit map had each of the
        // four texels of every lit pixel's lookup converted first (a whole frame of 40 cubes: 7% less of
        // the rasteriser's work). 1 MB at 512 x 512.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, settings.shadowMapSize, settings.shadowMapSize, 0,
                     GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        shadowsReady = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (!shadowsReady) Log::Warning("Renderer: no shadow map on this device; drawing without shadows");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    const GLenum status = glGetError();
    if (status != GL_NO_ERROR) Log::Warning("Renderer: GL error {:#x} while starting", status);
    return true;
}

void Renderer::Impl::Release() {
    shadowMapCurrent = false;
    fences.Clear();
    ReleaseScaledTarget();
    ReleaseKeptTarget();
    lastTarget = SceneTarget::None;
    if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
    if (sceneColor) glDeleteRenderbuffers(1, &sceneColor);
    if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
    if (resolveFbo) glDeleteFramebuffers(1, &resolveFbo);
    if (resolveColor) glDeleteRenderbuffers(1, &resolveColor);
    resolveFbo = resolveColor = 0;
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTexture) glDeleteTextures(1, &shadowTexture);
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    sceneFbo = sceneColor = sceneDepth = shadowFbo = shadowTexture = emptyVao = 0;
    dynamic.reset();
}

namespace {
// `c` as a T when `type` (its dynamic type) is T. Every live component is sorted this way each frame:
// five dynamic_casts, each a walk up the class tree when it fails, were 3% of the main thread's
// instructions in a frame of 40 cubes. T must be final for the exact type to be the whole answer.
template <typename T>
T* AsExactly(Component* c, const std::type_info& type) {
    static_assert(std::is_final_v<T>, "a class derived from T would go unseen");
    return type == typeid(T) ? static_cast<T*>(c) : nullptr;
}
}  // namespace

void Renderer::Impl::Frame::Clear() {
    camera = nullptr;
    light = nullptr;
    meshes.clear();
    labels.clear();
    sprites.clear();
    particles.clear();
    trails.clear();
}

namespace {
bool Before(const Renderer::Impl::DrawnModel& a, const Renderer::Impl::DrawnModel& b) {
    return std::less<const void*>()(a.drawable, b.drawable);
}
}  // namespace

void Renderer::Impl::Gather() {
    frame.Clear();
    frame.camera = Camera::Main();
    frame.light = Light::Main();
    if (!Engine::Exists()) return;
    for (Component* c : Engine::Current().GetWorld().AllComponents()) {
        if (!IsLive(c) || c->IsBeingDestroyed() || !c->IsActiveAndEnabled()) continue;
        const std::type_info& type = typeid(*c);
        if (auto* m = AsExactly<MeshRenderer>(c, type)) {
            if (m->WillDraw()) frame.meshes.push_back(m);
        } else if (auto* t = AsExactly<TextLabel3D>(c, type)) {
            if (!t->text.empty() && t->color.a > 0) frame.labels.push_back(t);
        } else if (auto* s = AsExactly<SpriteRenderer>(c, type)) {
            if (s->color.a > 0) frame.sprites.push_back(s);
        } else if (auto* p = AsExactly<ParticleSystem>(c, type)) {
            if (p->ParticleCount() > 0) frame.particles.push_back(p);
        } else if (auto* tr = AsExactly<TrailRenderer>(c, type)) {
            if (!tr->Points().empty()) frame.trails.push_back(tr);
        }
    }
    std::swap(drawnModels, lastModels);
    drawnModels.clear();
    for (MeshRenderer* m : frame.meshes) drawnModels.push_back({m, m->GetTransform().LocalToWorld()});
    for (TextLabel3D* t : frame.labels) drawnModels.push_back({t, t->GetTransform().LocalToWorld()});
    std::sort(drawnModels.begin(), drawnModels.end(), Before);
    // Both lists in address order: one walk finds each drawable's last model.
    auto last = lastModels.begin();
    for (DrawnModel& d : drawnModels) {
        while (last != lastModels.end() && Before(*last, d)) ++last;
        if (last == lastModels.end() || last->drawable != d.drawable) continue;
        bool near = true;
        for (int c = 0; near && c < 4; ++c)
            for (int r = 0; near && r < 4; ++r) near = std::abs(last->model[c][r] - d.model[c][r]) <= kModelTolerance;
        if (near) d.model = last->model;
    }
}

const Mat4& Renderer::Impl::ModelOf(const void* drawable) const {
    static const Mat4 kIdentity{1.0f};
    const auto it = std::lower_bound(drawnModels.begin(), drawnModels.end(), drawable,
                                     [](const DrawnModel& d, const void* p) { return std::less<const void*>()(d.drawable, p); });
    return it != drawnModels.end() && it->drawable == drawable ? it->model : kIdentity;
}

namespace {
// A framebuffer with an RGBA8 colour and a 24-bit depth renderbuffer of `samples` samples (0: plain),
// made on first use and given new storage after; true when it is complete.
bool MakeTarget(GLuint& fbo, GLuint& color, GLuint& depth, int width, int height, int samples) {
    if (!fbo) {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

// A framebuffer with an RGBA8 colour texture (filtered, clamped to its edges, no mip levels) and a 24-bit
// depth renderbuffer, made on first use and given new storage after; true when it is complete.
bool MakeSampledTarget(GLuint& fbo, GLuint& colorTexture, GLuint& depth, int width, int height) {
    if (!fbo) {
        glGenFramebuffers(1, &fbo);
        glGenTextures(1, &colorTexture);
        glGenRenderbuffers(1, &depth);
    }
    glBindTexture(GL_TEXTURE_2D, colorTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

// A framebuffer with only an RGBA8 colour renderbuffer, made on first use and given new storage after;
// true when it is complete.
bool MakeColorTarget(GLuint& fbo, GLuint& color, int width, int height) {
    if (!fbo) {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &color);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}
}  // namespace

bool Renderer::Impl::EnsureSceneTarget(int width, int height) {
    const int samples = msaaFailed ? 0 : settings.msaaSamples;
    if (samples <= 1) return false;
    if (sceneFbo && sceneWidth == width && sceneHeight == height && sceneSamples == samples) return true;
    const bool complete = MakeTarget(sceneFbo, sceneColor, sceneDepth, width, height, samples);
    if (!complete) {
        Log::Warning("Renderer: {}x multisampling is not available; drawing without it", samples);
        msaaFailed = true;
        return false;
    }
    sceneWidth = width, sceneHeight = height, sceneSamples = samples;
    return true;
}

void Renderer::Impl::ResolveScene(int width, int height) {
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!resolveInTwoSteps) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (glGetError() == GL_NO_ERROR) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return;
        }
        resolveInTwoSteps = true;
        Log::Info("Renderer: resolving multisampling through an intermediate buffer");
    }
    if (!resolveFbo || resolveWidth != width || resolveHeight != height) {
        MakeColorTarget(resolveFbo, resolveColor, width, height);
        resolveWidth = width, resolveHeight = height;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::Impl::ReleaseCompilerCode() const {
    const size_t bytes = gl::ReleaseLibraryCode(settings.driverCompilerLibrary);
    if (bytes > 0)
        Log::Info("Renderer: released the code of {} ({:.1f} MB mapped)", settings.driverCompilerLibrary, bytes / 1048576.0);
}

void Renderer::FinishFrames() { impl->fences.FinishAll(); }

void Renderer::NoteFrameSeconds(double busySeconds) {
    // A frame that also warmed the driver up says nothing about what a frame of play costs.
    if (std::exchange(impl->primedFrame, false)) return;
    impl->resolution.Next(busySeconds);
}

void Renderer::HoldSceneScale(float scale) { impl->resolution.Hold(scale); }

bool Renderer::Impl::EnsureScaledTarget(int width, int height) {
    if (scaledFbo && scaledWidth == width && scaledHeight == height) return true;
    const bool complete = stretch.IsBuilt() && MakeSampledTarget(scaledFbo, scaledColor, scaledDepth, width, height);
    if (!complete) {
        Log::Warning("Renderer: no lower-resolution scene target; drawing at full resolution");
        resolution = AdaptiveResolution(1.0f, 0.0);
        settings.minSceneScale = 1.0f;  // nor is a first frame drawn twice for it
        return false;
    }
    scaledWidth = width, scaledHeight = height;
    return true;
}

void Renderer::Impl::ReleaseScaledTarget() {
    if (scaledFbo) glDeleteFramebuffers(1, &scaledFbo);
    if (scaledColor) glDeleteTextures(1, &scaledColor);
    if (scaledDepth) glDeleteRenderbuffers(1, &scaledDepth);
    scaledFbo = scaledColor = scaledDepth = 0;
    scaledWidth = scaledHeight = 0;
}

bool Renderer::Impl::EnsureKeptTarget(int width, int height) {
    if (keptFbo && keptWidth == width && keptHeight == height) return true;
    if (!MakeColorTarget(keptFbo, keptColor, width, height)) {
        Log::Warning("Renderer: no buffer to keep the scene in; drawing it whole every frame");
        ReleaseKeptTarget();
        settings.redrawChangedOnly = false;
        return false;
    }
    keptWidth = width, keptHeight = height;
    return true;
}

void Renderer::Impl::ReleaseKeptTarget() {
    if (keptFbo) glDeleteFramebuffers(1, &keptFbo);
    if (keptColor) glDeleteRenderbuffers(1, &keptColor);
    keptFbo = keptColor = 0;
    keptWidth = keptHeight = 0;
}

void Renderer::Impl::CopyKept(bool toScreen, const PixelRect& r) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, toScreen ? keptFbo : 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, toScreen ? 0 : keptFbo);
    glBlitFramebuffer(r.x0, r.y0, r.x1, r.y1, r.x0, r.y0, r.x1, r.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::Impl::StretchScene(int width, int height) {
    UseStretch(width, height);
    DrawStretch();
    EndStretch();
}

void Renderer::Impl::UseStretch(int width, int height) {
    // Our own draw rather than a framebuffer blit: the software rasteriser's blit costs it about a sixth
    // more, and a blit of a part matches the whole stretch only where the part's edges fall on whole texels.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    stretch.Use();
    stretch.Set("uScene", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scaledColor);
    glBindVertexArray(emptyVao);
}

void Renderer::Impl::DrawStretch() {
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
}

void Renderer::Impl::EndStretch() {
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void Renderer::Impl::StretchParts(int fromWidth, int fromHeight, int width, int height) {
    stretchedParts.clear();
    // Window pixel x is filtered from the two texels around (x + 0.5) * fromWidth / width - 0.5, so a
    // changed texel changes the pixels up to a texel's width either side of it (likewise for y).
    const double perTexelX = static_cast<double>(width) / fromWidth, perTexelY = static_cast<double>(height) / fromHeight;
    const PixelRect window{0, 0, width, height};
    for (const PixelRect& part : redrawParts) {
        const PixelRect widened{
            static_cast<int>(std::floor((part.x0 - 1) * perTexelX)), static_cast<int>(std::floor((part.y0 - 1) * perTexelY)),
            static_cast<int>(std::ceil((part.x1 + 1) * perTexelX)), static_cast<int>(std::ceil((part.y1 + 1) * perTexelY))};
        const PixelRect inWindow = widened.Intersection(window);
        if (!inWindow.Empty()) stretchedParts.push_back(inWindow);
    }
    // Parts that overlap once widened are cut where they overlap, so the UI over them is drawn once per
    // pixel.
    SplitOverlapping(stretchedParts, SceneChanges::kMaxPieces);
    // Each piece is the whole stretch under a scissor: the same pixels as the whole stretch gives there.
    UseStretch(width, height);
    glEnable(GL_SCISSOR_TEST);
    for (const PixelRect& p : stretchedParts) {
        glScissor(p.x0, p.y0, p.Width(), p.Height());
        DrawStretch();
    }
    glDisable(GL_SCISSOR_TEST);
    EndStretch();
}

void Renderer::Render(Vec2 drawableSize) {
    constexpr float kWarmUpScale = 0.1f;
    Impl& r = *impl;
    r.fences.MakeRoom();
    const int width = std::max(1, static_cast<int>(drawableSize.x));
    const int height = std::max(1, static_cast<int>(drawableSize.y));
    r.stats = RenderStats{};
    r.Gather();
    // The driver builds code of its own for each way a pass is drawn, and drawing into the lower-resolution
    // target needs new code for most passes: built at the first step down in play, that stalls the frame for
    // 50-90 ms on two cores, just when frames already run late. So the first frame of each camera (a
    // scene's first, while it fades in) is drawn at a lower scale first, then at its own over it. That code
    // does not depend on the target's size: a target of a tenth of each side builds it for every scale. The
    // driver keeps it (about 2 MB), also where the scale never drops. The ways of drawing that the frame
    // itself has no use for yet (a trail, particles, a label on top, a part drawn again) are primed in both
    // targets, and the UI's in the window's: the window's after the frame, as primed before it every
    // later frame took longer (0.6 ms more on a settled board of 40 cubes, for a reason not found).
    const float scale = r.resolution.Scale();
    const bool newCamera = r.frame.camera && r.frame.camera->InstanceId() != r.warmedCamera;
    if (newCamera) {
        r.warmedCamera = r.frame.camera->InstanceId();
        r.primedFrame = true;
        if (scale >= 1.0f && r.settings.minSceneScale < 1.0f) {
            r.DrawFrame(width, height, kWarmUpScale);
            if (r.scaledFbo) {
                glBindFramebuffer(GL_FRAMEBUFFER, r.scaledFbo);
                r.PrimeTarget(r.scaledWidth, r.scaledHeight, false);
            }
            r.stats = RenderStats{};
            r.ReleaseScaledTarget();  // until a step down needs it
        }
    }
    r.DrawFrame(width, height, scale);
    if (newCamera) {
        r.PrimeWindow(width, height);
        r.ReleaseCompilerCode();  // the driver builds what it draws with when the draw is made
    }
    UIDrawQueue::Clear();
    r.fonts.EndFrame();
    if (Time::FrameCount() % 300 == 0) r.meshes.Collect();

    const int64_t frameNumber = Engine::Exists() ? Time::FrameCount() : 0;
    if (Screenshot::Wanted(frameNumber)) Screenshot::Deliver(frameNumber, ReadFrame(drawableSize));
    r.fences.Place();
}

void Renderer::Impl::DrawFrame(int width, int height, float scale) {
    const int sceneWidth = std::max(1, static_cast<int>(static_cast<float>(width) * scale + 0.5f));
    const int sceneHeight = std::max(1, static_cast<int>(static_cast<float>(height) * scale + 0.5f));
    const bool scaled = scale < 1.0f && EnsureScaledTarget(sceneWidth, sceneHeight);
    const bool msaa = !scaled && EnsureSceneTarget(width, height);
    // Without multisampling or a lower resolution the whole frame, the UI over the scene, is kept: in the
    // window's own buffer where it keeps its pixels, else in a copy.
    const bool keepsItself = settings.windowKeepsPicture;
    const bool kept = !scaled && !msaa && settings.redrawChangedOnly && (keepsItself || EnsureKeptTarget(width, height));
    // At a lower resolution, a window's buffer that keeps its pixels holds the last frame stretched, UI
    // and all: only the parts drawn again are stretched over it.
    const bool scaledKept = scaled && settings.redrawChangedOnly && keepsItself;
    using Target = Impl::SceneTarget;
    const Target target = scaled ? Target::Scaled : msaa ? Target::Multisampled : kept ? Target::Kept : Target::Default;
    stats.sceneScale = scaled ? scale : 1.0f;
    coarseMeshes = scaled && scale < settings.coarseMeshesBelowScale;
    const int targetWidth = scaled ? sceneWidth : width, targetHeight = scaled ? sceneHeight : height;
    if (frame.camera) RenderShadowMap();
    PlaceLabels();
    PrepareUI(width, height);
    // A target keeps the last scene image until its storage is made again (a new size or kind of
    // target). The default framebuffer keeps nothing, but is only drawn to directly when
    // redrawChangedOnly is off, and then every frame is drawn whole anyway.
    FindChanges(targetWidth, targetHeight, target != lastTarget, kept || scaledKept, width, height);
    lastTarget = target;
    if (target != Target::Kept || keepsItself) ReleaseKeptTarget();  // 4 bytes a pixel that nothing else needs
    // The kept copy: the kept picture is copied into the window's buffer first, the changed parts drawn
    // over it (scene, then UI) and copied back out. While the camera or the light moves every pixel is
    // drawn anyway: nothing is copied either way, and the first frame after it is drawn whole and kept
    // again.
    const bool copied = kept && !keepsItself;
    const bool direct = copied && changes.ViewChanged();
    if (direct) changes.ForgetImage();
    const PixelRect all{0, 0, width, height};
    if (copied && !direct && !redrawWhole) CopyKept(true, all);
    glBindFramebuffer(GL_FRAMEBUFFER, scaled ? scaledFbo : msaa ? sceneFbo : 0);
    glViewport(0, 0, targetWidth, targetHeight);
    // FIXME: with multisampling each part is drawn on its own. Behind the depth mask, one column of
    // pixels on a box's smoothed edge came out up to 22 levels off in the scripted scene; the cause is
    // not found.
    RenderScene(!msaa);
    const std::vector<PixelRect>* uiParts = nullptr;  // null: the UI is drawn whole
    if (scaledKept && !redrawWhole) {
        StretchParts(sceneWidth, sceneHeight, width, height);
        uiParts = &stretchedParts;
    } else if (scaled) {
        StretchScene(width, height);
    } else if (msaa) {
        ResolveScene(width, height);
    } else if (kept && !redrawWhole) {
        uiParts = &redrawParts;
    }
    glViewport(0, 0, width, height);
    RenderUI(width, height, uiParts);
    if (copied && !direct)
        for (const PixelRect& part : redrawParts) CopyKept(false, part);
}

void Renderer::Impl::PrimeWindow(int width, int height) {
    // The corner the priming draws into is kept in a buffer of its own and put back after it.
    const int w = std::min(width, kPrimedCorner), h = std::min(height, kPrimedCorner);
    GLuint fbo = 0, color = 0;
    const bool keeps = MakeColorTarget(fbo, color, w, h);
    if (keeps) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    PrimeTarget(width, height, true);
    if (keeps) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    } else {
        lastTarget = SceneTarget::None;  // the next frame is drawn whole over the corner
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteRenderbuffers(1, &color);
}

Image Renderer::ReadFrame(Vec2 drawableSize) const {
    const int width = std::max(1, static_cast<int>(drawableSize.x));
    const int height = std::max(1, static_cast<int>(drawableSize.y));
    Image image(width, height);
    std::vector<uint8_t> rows(image.rgba.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL gives the bottom row first; images keep the top row first.
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(image.rgba.data() + static_cast<size_t>(y) * stride,
                    rows.data() + static_cast<size_t>(height - 1 - y) * stride, stride);
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

}  // namespace engine
