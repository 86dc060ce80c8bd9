// The 3D part of a frame: the shadow map, the sky, opaque meshes, labels, then blended sprites,
// transparent meshes, particles and trails.
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/gl/renderer_impl.h"
#include "engine/render/gl/shaders.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label_3d.h"
#include "engine/render/trail_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {
namespace {
constexpr int kLabelPixels = 128;  // rasterised line height of world labels; mipmapped for small sizes

struct LightParams {
    Vec3 direction = LightDefaults::kDirection;
    Color color = LightDefaults::kColor;
    float intensity = LightDefaults::kIntensity;
    Color ambientSky = LightDefaults::kAmbientSky;
    Color ambientGround = LightDefaults::kAmbientGround;
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = LightDefaults::kShadowStrength;
};

LightParams ParamsOf(const Light* light) {
    LightParams p;
    if (light) {
        p.direction = light->Direction();
        p.color = light->color;
        p.intensity = light->intensity;
        p.ambientSky = light->ambientSky;
        p.ambientGround = light->ambientGround;
        p.shadows = light->shadows;
        p.shadowStrength = light->shadowStrength;
    }
    p.direction = glm::length(p.direction) > 1e-6f ? glm::normalize(p.direction) : Vec3(0, -1, 0);
    return p;
}

// Whether the box of these corners lies wholly outside the view of `viewProj`: all of it beyond one side
// of the view volume (in clip space, before the divide, so that corners behind the eye count rightly).
bool OutsideView(const Mat4& viewProj, const std::array<Vec3, 8>& corners) {
    int beyond[6] = {};
    for (const Vec3& corner : corners) {
        const Vec4 c = viewProj * Vec4(corner, 1.0f);
        if (c.x < -c.w) ++beyond[0];
        if (c.x > c.w) ++beyond[1];
        if (c.y < -c.w) ++beyond[2];
        if (c.y > c.w) ++beyond[3];
        if (c.z < -c.w) ++beyond[4];
        if (c.z > c.w) ++beyond[5];
    }
    return std::any_of(std::begin(beyond), std::end(beyond), [](int n) { return n == 8; });
}

void ExpandBounds(const Mat4& toSpace, const std::array<Vec3, 8>& corners, Vec3& lo, Vec3& hi) {
    for (const Vec3& corner : corners) {
        const Vec3 p = Vec3(toSpace * Vec4(corner, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
}

// Which variant of the mesh program a material needs.
int MeshVariantOf(const Material& m, bool shadowed) {
    using Impl = Renderer::Impl;
    switch (m.Kind()) {
        case ShaderKind::Gradient:
            return Impl::kMeshGradient;
        case ShaderKind::Lit:
            return Impl::kMeshLit | (shadowed ? Impl::kMeshShadowed : 0) | (m.Texture().empty() ? 0 : Impl::kMeshTextured) |
                   (m.HasProperty("_ColorTop") ? Impl::kMeshTop : 0);
        case ShaderKind::Unlit:
        case ShaderKind::Sprite:
            break;
    }
    return (m.Texture().empty() ? 0 : Impl::kMeshTextured) | (m.HasProperty("_ColorTop") ? Impl::kMeshTop : 0);
}

// The variants MeshVariantOf gives that are built when the renderer starts (a textured top is built when
// first drawn).
constexpr std::array<int, 10> kMeshVariantsInUse = {
    0,
    Renderer::Impl::kMeshTextured,
    Renderer::Impl::kMeshGradient,
    Renderer::Impl::kMeshLit,
    Renderer::Impl::kMeshLit | Renderer::Impl::kMeshShadowed,
    Renderer::Impl::kMeshLit | Renderer::Impl::kMeshTextured,
    Renderer::Impl::kMeshLit | Renderer::Impl::kMeshShadowed | Renderer::Impl::kMeshTextured,
    Renderer::Impl::kMeshTop,
    Renderer::Impl::kMeshLit | Renderer::Impl::kMeshTop,
    Renderer::Impl::kMeshLit | Renderer::Impl::kMeshShadowed | Renderer::Impl::kMeshTop,
};

std::string MeshDefines(int variant) {
    using Impl = Renderer::Impl;
    // Every name defined, as 0 or 1: some compilers refuse an undefined name in #if.
    return fmt::format("#define LIT {}\n#define SHADOWED {}\n#define TEXTURED {}\n#define GRADIENT {}\n#define TOP {}\n",
                       (variant & Impl::kMeshLit) ? 1 : 0, (variant & Impl::kMeshShadowed) ? 1 : 0,
                       (variant & Impl::kMeshTextured) ? 1 : 0, (variant & Impl::kMeshGradient) ? 1 : 0,
                       (variant & Impl::kMeshTop) ? 1 : 0);
}

void SetMaterial(gl::Program& p, const Material& m, gl::TextureCache& textures) {
    const bool hasTop = m.HasProperty("_ColorTop");
    const Color main = m.HasProperty("_Color") ? m.GetColor("_Color") : Color{1, 1, 1, 1};
    p.Set("uColor", hasTop && m.HasProperty("_ColorBorder") ? m.GetColor("_ColorBorder") : main);
    if (hasTop) p.Set("uColorTop", m.GetColor("_ColorTop"));
    p.Set("uEmission", m.HasProperty("_EmissionColor") ? m.GetColor("_EmissionColor") : Color{0, 0, 0, 0});
    if (m.Kind() == ShaderKind::Gradient) {
        p.Set("uColor1", m.HasProperty("_Color1") ? m.GetColor("_Color1") : main);
        p.Set("uColor2", m.HasProperty("_Color2") ? m.GetColor("_Color2") : main);
    }
    p.Set("uGloss", m.GetFloat("_Glossiness", 0.3f));
    if (!m.Texture().empty()) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textures.Get(m.Texture()).id);
    }
}

// Whether a draw of `g` sends only the triangles picked from its planes (`pick`: the setting). A model that
// mirrors turns the fronts around on the screen, and a mesh with few triangles is not worth picking from:
// those are sent whole.
bool SendsPicked(const gl::GpuMesh& g, const Mat4& model, bool pick) {
    return pick && g.facing.Kept() && glm::determinant(glm::mat3(model)) > 0;
}

void CountSent(RenderStats& stats, const gl::GpuMesh& g, const std::vector<uint32_t>* picked) {
    stats.meshTriangles += g.indexCount / 3;
    if (picked) stats.trianglesLeftOut += (g.indexCount - static_cast<GLsizei>(picked->size())) / 3;
}

void SetModel(gl::Program& p, const Mat4& model, const Mat4& inverse) {
    p.Set("uModel", model);
    p.Set("uNormalMatrix", glm::mat3(glm::transpose(inverse)));
}

// Draws the triangles of the mesh that the back-face test keeps: `seen` picks them from its planes, given
// the inverse of the model matrix, into `picked`.
template <typename Seen>
void DrawFacing(gl::GpuMesh& g, const Mat4& model, const Mat4& inverse, bool pick, std::vector<uint32_t>& picked,
                RenderStats& stats, Seen seen) {
    if (SendsPicked(g, model, pick)) {
        seen(inverse, picked);
        CountSent(stats, g, &picked);
        gl::DrawTriangles(g, picked);
        return;
    }
    CountSent(stats, g, nullptr);
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
}

// With the back faces culled, as seen from `eye`.
void DrawMesh(gl::Program& p, gl::MeshCache& meshes, const std::shared_ptr<Mesh>& mesh, const Mat4& model, const Vec3& eye,
              bool pick, std::vector<uint32_t>& picked, RenderStats& stats) {
    gl::GpuMesh& g = meshes.Get(mesh);
    const Mat4 inverse = glm::inverse(model);
    SetModel(p, model, inverse);
    DrawFacing(g, model, inverse, pick, picked, stats,
               [&](const Mat4& toMesh, std::vector<uint32_t>& out) { g.facing.SeenFrom(Vec3(toMesh * Vec4(eye, 1.0f)), out); });
}

// A sprite with a fill is drawn by the shaped program, the rest by the plain one.
bool Shaped(const SpriteRenderer& s) { return s.fillMethod != UIFillMethod::None; }

// Whether one draw can take both: the same program and the same texture.
bool SameSpriteDraw(const SpriteRenderer& a, const SpriteRenderer& b) { return Shaped(a) == Shaped(b) && a.sprite == b.sprite; }
}  // namespace

std::array<Vec3, 8> BoxCorners(const Mat4& model, const Vec3& lo, const Vec3& hi) {
    std::array<Vec3, 8> out;
    for (int i = 0; i < 8; ++i)
        out[static_cast<size_t>(i)] =
            Vec3(model * Vec4((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 1.0f));
    return out;
}

bool CastsIntoMap(const MeshRenderer& m) {
    return m.castShadows && m.SharedMaterial()->Kind() == ShaderKind::Lit && !m.SharedMaterial()->IsTransparent();
}

void Renderer::Impl::RenderShadowMap() {
    const LightParams light = ParamsOf(frame.light);
    lightViewProj = Mat4(1.0f);
    if (!shadowsReady || light.shadows == LightShadows::None) return;
    const Vec3 up = std::abs(light.direction.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Mat4 lightView = glm::lookAtLH(Vec3(0), light.direction, up);
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    bool anyCaster = false;
    // The map covers what the camera sees: a cube thrown far off the board would otherwise stretch it
    // over the whole flight, blurring every shadow on the board and changing its projection (and so the
    // whole picture) every few frames. What lies wholly out of view receives no shadow anyone sees; the
    // shadow it could cast into view (hanging between the light and the board, out of frame) is left out.
    const Mat4 cameraViewProj = frame.camera->ViewProjectionMatrix();
    for (MeshRenderer* m : frame.meshes) {
        if (m->SharedMaterial()->Kind() != ShaderKind::Lit || m->SharedMaterial()->IsTransparent()) continue;
        if (!m->castShadows && !m->receiveShadows) continue;
        const Mesh& mesh = *MeshDrawn(*m);
        const std::array<Vec3, 8> corners = BoxCorners(ModelOf(m), mesh.BoundsMin(), mesh.BoundsMax());
        if (OutsideView(cameraViewProj, corners)) continue;
        ExpandBounds(lightView, corners, lo, hi);
        anyCaster = anyCaster || m->castShadows;
    }
    if (!anyCaster) return;
    // The margin also keeps the map's edge texels clear of casters: the lit shader looks the map up for
    // every pixel, and a point past the map's edge (a see-through mesh, which the bounds leave out) reads
    // an edge texel, so lit.
    const float margin = 0.5f;
    // The depth range is widened to whole steps: a cube that rises towards the light keeps the map's
    // projection (which would otherwise change every shadow a little and make the whole scene be drawn
    // again). Depth steps are a fraction of the lit shader's bias either way.
    constexpr float kDepthStep = 4.0f;
    const float nearZ = std::floor((lo.z - margin) / kDepthStep) * kDepthStep;
    const float farZ = std::ceil((hi.z + margin) / kDepthStep) * kDepthStep;
    // The sides likewise, in smaller steps: a cube that flies off the board's edge or a door that slides
    // up moves the map's sides only at each step, not every frame.
    constexpr float kSideStep = 1.0f;
    const auto down = [](float v) { return std::floor(v / kSideStep) * kSideStep; };
    const auto upTo = [](float v) { return std::ceil(v / kSideStep) * kSideStep; };
    // Left-handed light space: depth is +z.
    const float left = down(lo.x - margin), right = upTo(hi.x + margin), bottom = down(lo.y - margin), top = upTo(hi.y + margin);
    const Mat4 projection = glm::orthoLH_NO(left, right, bottom, top, nearZ, farZ);
    lightViewProj = projection * lightView;
    shadowTexelWorld = std::max(right - left, top - bottom) / static_cast<float>(std::max(1, settings.shadowMapSize));

    // The map is drawn again only where a caster, its mesh or the light's view changed: a settled board
    // keeps last frame's map, and the launcher's cube redraws its own corner of it.
    const int size = settings.shadowMapSize;
    std::vector<ShadowCaster> casters;
    for (MeshRenderer* m : frame.meshes) {
        if (!CastsIntoMap(*m)) continue;
        const Mesh& mesh = *MeshDrawn(*m);
        const Mat4& model = ModelOf(m);
        const std::array<Vec3, 8> corners = BoxCorners(model, mesh.BoundsMin(), mesh.BoundsMax());
        // One texel of margin each way covers the rasteriser's rounding at the rectangle's edges.
        casters.push_back(
            {m, &mesh, mesh.Version(), model, PixelRect::Covering(lightViewProj, corners.data(), 8, size, size, 1)});
    }
    const PixelRect region = ShadowMapChanges(casters);
    shadowMapCasters = std::move(casters);
    shadowMapViewProj = lightViewProj;
    shadowMapCurrent = true;
    if (region.Empty()) return;
    const bool whole = region == PixelRect{0, 0, size, size};
    stats.shadowMapRedrawn = static_cast<float>(static_cast<double>(region.Area()) / (double(size) * size));

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, size, size);
    if (!whole) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(region.x0, region.y0, region.Width(), region.Height());
    }
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);    // meshes are clockwise from the front in the left-handed frame
    glCullFace(GL_FRONT);  // back faces into the map: no acne on lit faces of closed meshes
    depth.Use();
    depth.Set("uLightViewProj", lightViewProj);
    for (const ShadowCaster& c : shadowMapCasters) {
        if (!whole && !c.texels.Intersects(region)) continue;
        gl::GpuMesh& g = meshes.Get(MeshDrawn(*c.who));
        depth.Set("uModel", c.model);
        // With the fronts culled, what is drawn is what a viewer looking back at the light would see.
        DrawFacing(g, c.model, glm::inverse(c.model), settings.sendFacingTrianglesOnly, pickedIndices, stats,
                   [&](const Mat4& toMesh, std::vector<uint32_t>& out) {
                       g.facing.SeenAlong(-(glm::mat3(toMesh) * light.direction), out);
                   });
        ++stats.drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glCullFace(GL_BACK);
    glBindVertexArray(0);
}

PixelRect Renderer::Impl::ShadowMapChanges(const std::vector<ShadowCaster>& casters) const {
    const int size = settings.shadowMapSize;
    const PixelRect all{0, 0, size, size};
    if (!shadowMapCurrent || lightViewProj != shadowMapViewProj) return all;
    std::unordered_map<const MeshRenderer*, const ShadowCaster*> before;
    before.reserve(shadowMapCasters.size());
    for (const ShadowCaster& c : shadowMapCasters) before.emplace(c.who, &c);
    PixelRect changed;
    for (const ShadowCaster& c : casters) {
        const auto it = before.find(c.who);
        if (it != before.end()) {
            if (!it->second->SameAs(c)) changed = changed.Union(c.texels).Union(it->second->texels);
            before.erase(it);
        } else {
            changed = changed.Union(c.texels);
        }
    }
    for (const auto& [who, c] : before) changed = changed.Union(c->texels);
    // With redrawChangedOnly off, any change draws the whole map, as every frame is drawn whole.
    if (!changed.Empty() && !settings.redrawChangedOnly) return all;
    return changed;
}

void Renderer::Impl::RenderScene(bool partsInOnePass) {
    glDisable(GL_SCISSOR_TEST);
    // No part: nothing changed, the kept image stands. The scissor keeps every draw (and the clear)
    // inside the part, and what lies wholly outside every part is left out before it costs anything.
    if (redrawWhole || redrawParts.size() == 1 || !partsInOnePass) {
        for (const PixelRect& part : redrawParts) {
            drawingPart = &part;
            if (!redrawWhole) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(part.x0, part.y0, part.Width(), part.Height());
            }
            ClearSceneTarget();
            DrawSceneOnce();
        }
    } else if (!redrawParts.empty()) {
        // Several parts are drawn in one pass over the rectangle around them: a pass for each would
        // send every draw in it again. The rectangle's depth is cleared to the near plane, which no
        // fragment passes, and each part's colour and depth as usual; outside the parts nothing is
        // then drawn, and what the depth test turns away costs no shading.
        PixelRect pass = redrawParts.front();
        for (const PixelRect& part : redrawParts) pass = pass.Union(part);
        glEnable(GL_SCISSOR_TEST);
        glScissor(pass.x0, pass.y0, pass.Width(), pass.Height());
        glDepthMask(GL_TRUE);
        glClearDepthf(0.0f);
        glClear(GL_DEPTH_BUFFER_BIT);
        for (const PixelRect& part : redrawParts) {
            glScissor(part.x0, part.y0, part.Width(), part.Height());
            ClearSceneTarget();
        }
        glScissor(pass.x0, pass.y0, pass.Width(), pass.Height());
        depthMasked = true;
        DrawSceneOnce();
        depthMasked = false;
    }
    drawingPart = nullptr;
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

void Renderer::Impl::DrawSceneOnce() {
    if (!frame.camera) return;
    const SceneView view = ViewOf(*frame.camera);
    const std::vector<MeshRenderer*> blended = DrawOpaqueMeshes(view);
    DrawCubeParticles(view);
    DrawSky(*frame.camera);
    DrawLabels(view, LabelLayer::OnSurfaces);
    DrawBlended(view, blended);
    DrawBillboardParticles(view);
    DrawTrails(view);
    DrawLabels(view, LabelLayer::OnTop);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::Impl::ClearSceneTarget() {
    glDepthMask(GL_TRUE);
    glClearColor(0.1f, 0.1f, 0.12f, 1);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

Renderer::Impl::SceneView Renderer::Impl::ViewOf(const Camera& camera) {
    SceneView v;
    v.viewProj = camera.ViewProjectionMatrix();
    v.cameraPos = camera.GetTransform().Position();
    const Mat4 view = camera.ViewMatrix();
    v.right = {view[0][0], view[1][0], view[2][0]};
    v.up = {view[0][1], view[1][1], view[2][1]};
    return v;
}

void Renderer::Impl::UseLit(const SceneView& view) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    litView = view;
    ++frameSerial;
    shadowsOn = shadowsReady && ParamsOf(frame.light).shadows != LightShadows::None && lightViewProj != Mat4(1.0f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glActiveTexture(GL_TEXTURE0);
}

gl::Program* Renderer::Impl::MeshProgram(const Material& material, bool receiveShadows) {
    return MeshProgram(MeshVariantOf(material, shadowsOn && receiveShadows));
}

bool Renderer::Impl::BuildPrograms(std::string& error) {
    const bool gles = settings.gles;
    // What every scene draws with: a context that cannot build these says so at once.
    for (const int variant : {int{kMeshLit}, kMeshLit | kMeshShadowed})
        if (!BuildMeshProgram(variant, error)) return false;
    if (!depth.Build("depth", gl::shaders::kDepthVertex, gl::shaders::kDepthFragment, gles, error)) return false;
    if (!sky.Build("sky", gl::shaders::kScreenTriangleVertex, gl::shaders::kSkyFragment, gles, error)) return false;
    // Without it the scene is drawn at full resolution only (EnsureScaledTarget).
    std::string stretchError;
    if (!stretch.Build("stretch", gl::shaders::kScreenTriangleVertex, gl::shaders::kStretchFragment, gles, stretchError))
        Log::Error("Renderer: {}; drawing the scene at full resolution only", stretchError);
    if (!sprite.Build("sprite", gl::shaders::kSpriteVertex, gl::shaders::kSpriteFragment, gles, error)) return false;
    for (const int variant : kMeshVariantsInUse) {
        std::string variantError;
        if (!meshPrograms[static_cast<size_t>(variant)] && !BuildMeshProgram(variant, variantError))
            Log::Error("Renderer: mesh variant {}: {}", variant, variantError);
    }
    BuildShapedSprite();
    // Built now rather than when a material first needs one, for two reasons. A build in play stalls
    // that frame. And once nothing is left to build, the driver can free its compiler's tables (with
    // the software driver, its whole built-in function library: several megabytes of the peak).
    glReleaseShaderCompiler();
#if defined(__GLIBC__)
    // The compiler's tables were many small blocks in the middle of the heap: without a trim, their
    // pages stay resident until the allocator happens to reuse them.
    malloc_trim(0);
#endif
    return true;
}

bool Renderer::Impl::BuildMeshProgram(int variant, std::string& error) {
    std::unique_ptr<gl::Program>& program = meshPrograms[static_cast<size_t>(variant)];
    program = std::make_unique<gl::Program>();
    ++stats.programsBuilt;
    return program->Build("mesh", gl::shaders::kLitVertex, gl::shaders::kLitFragment, settings.gles, error, MeshDefines(variant));
}

gl::Program* Renderer::Impl::MeshProgram(int variant) {
    std::unique_ptr<gl::Program>& program = meshPrograms[static_cast<size_t>(variant)];
    if (!program) {
        // Only a variant missing from kMeshVariantsInUse comes here: built in play, it stalls this frame.
        std::string error;
        if (!BuildMeshProgram(variant, error)) Log::Error("Renderer: mesh variant {}: {}", variant, error);
    }
    if (!program->IsBuilt()) return nullptr;
    gl::Program& p = *program;
    p.Use();
    if (meshProgramFrame[static_cast<size_t>(variant)] == frameSerial) return &p;
    meshProgramFrame[static_cast<size_t>(variant)] = frameSerial;
    // Hard and soft shadows are drawn alike: one filtered comparison is as soft as the map allows.
    const LightParams light = ParamsOf(frame.light);
    p.Set("uViewProj", litView.viewProj);
    p.Set("uLightViewProj", lightViewProj);
    p.Set("uLightDir", light.direction);
    p.Set("uLightColor", Vec3(light.color.r, light.color.g, light.color.b) * light.intensity);
    p.Set("uAmbientSky", Vec3(light.ambientSky.r, light.ambientSky.g, light.ambientSky.b));
    p.Set("uAmbientGround", Vec3(light.ambientGround.r, light.ambientGround.g, light.ambientGround.b));
    p.Set("uCameraPos", litView.cameraPos);
    p.Set("uShadowStrength", light.shadowStrength);
    p.Set("uTexture", 0);
    p.Set("uShadowMap", 1);
    return &p;
}

const std::shared_ptr<Mesh>& Renderer::Impl::AtThisScale(const std::shared_ptr<Mesh>& mesh) const {
    return coarseMeshes && mesh->coarser ? mesh->coarser : mesh;
}

const std::shared_ptr<Mesh>& Renderer::Impl::MeshDrawn(const MeshRenderer& m) const { return AtThisScale(m.GetMesh()); }

std::vector<MeshRenderer*> Renderer::Impl::DrawOpaqueMeshes(const SceneView& view) {
    UseLit(view);
    // Nearest first, so the depth test rejects what lies behind before it is shaded. Sorted by the far
    // side of each mesh's bounding sphere: the board and walls, large and under everything, come last.
    std::vector<std::pair<float, MeshRenderer*>> opaque;
    std::vector<MeshRenderer*> blended;
    for (MeshRenderer* m : frame.meshes) {
        if (!Redraws(m)) continue;
        if (m->SharedMaterial()->IsTransparent()) {
            blended.push_back(m);
            continue;
        }
        const Mat4& model = ModelOf(m);
        const Mesh& mesh = *MeshDrawn(*m);
        const Vec3 centre = Vec3(model * Vec4((mesh.BoundsMin() + mesh.BoundsMax()) * 0.5f, 1.0f));
        const Vec3 scale = m->GetTransform().LossyScale();
        const float radius = glm::length((mesh.BoundsMax() - mesh.BoundsMin()) * 0.5f) *
                             std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
        opaque.emplace_back(glm::distance(view.cameraPos, centre) + radius, m);
    }
    std::stable_sort(opaque.begin(), opaque.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const Material* current = nullptr;
    gl::Program* currentProgram = nullptr;
    for (const auto& [key, m] : opaque) {
        const Material& material = *m->SharedMaterial();
        const int variant = MeshVariantOf(material, shadowsOn && m->receiveShadows);
        if ((variant & kMeshTop) && DrawInColourRuns(material, variant, MeshDrawn(*m), ModelOf(m), view.cameraPos)) {
            current = nullptr;  // the runs leave the material's uniforms half set
            ++stats.meshes;
            continue;
        }
        gl::Program* p = MeshProgram(variant);
        if (!p) continue;
        if (m->SharedMaterial().get() != current || p != currentProgram) {
            current = m->SharedMaterial().get();
            currentProgram = p;
            SetMaterial(*p, *current, textures);
        }
        DrawMesh(*p, meshes, MeshDrawn(*m), ModelOf(m), view.cameraPos, settings.sendFacingTrianglesOnly, pickedIndices, stats);
        ++stats.drawCalls;
        ++stats.meshes;
    }
    return blended;
}

// The shader of a material with a top colour chooses between its two colours at every pixel, which the
// software rasteriser pays for at each of them: the board and its borders cover much of the screen. Most
// triangles show one of the colours all over (FacingTriangles::Colour), so those go through the program
// without the choice, given that colour, and only the few where a rounded edge turns from the top to a
// side through the one with it. Both programs work a colour out as the same sum, so the pixels are those of
// one draw of the lot. The runs change only the order of the mesh's triangles, which the depth test makes
// matter nowhere but where two of them overlap at the very same depth (never on a box).
bool Renderer::Impl::DrawInColourRuns(const Material& material, int variant, const std::shared_ptr<Mesh>& mesh, const Mat4& model,
                                      const Vec3& eye) {
    gl::GpuMesh& g = meshes.Get(mesh);
    if (!SendsPicked(g, model, settings.sendFacingTrianglesOnly)) return false;
    gl::Program* oneColour = MeshProgram(variant & ~kMeshTop);
    gl::Program* bothColours = MeshProgram(variant);
    if (!oneColour || !bothColours) return false;
    const Mat4 inverse = glm::inverse(model);
    std::array<size_t, FacingTriangles::kColours> ends{};
    g.facing.SeenFromByColour(Vec3(inverse * Vec4(eye, 1.0f)), pickedIndices, ends);
    CountSent(stats, g, &pickedIndices);
    gl::UploadTriangles(g, pickedIndices);
    size_t first = 0;
    for (size_t run = 0; run < FacingTriangles::kColours; ++run) {
        const auto colour = static_cast<FacingTriangles::Colour>(run);
        const size_t count = ends[run] - first;
        if (count > 0) {
            gl::Program& p = colour == FacingTriangles::Colour::Both ? *bothColours : *oneColour;
            p.Use();
            SetMaterial(p, material, textures);  // the border colour as uColor
            if (colour == FacingTriangles::Colour::Top) p.Set("uColor", material.GetColor("_ColorTop"));
            SetModel(p, model, inverse);
            gl::DrawUploaded(g, first, count);
            ++stats.drawCalls;
        }
        first = ends[run];
    }
    return true;
}

void Renderer::Impl::DrawCubeParticles(const SceneView& view) {
    // Small lit cubes that shrink away, in the mesh drawing state the opaque meshes left; with sharp
    // edges where the meshes are coarser.
    for (ParticleSystem* ps : frame.particles) {
        if (ps->renderMode != ParticleRenderMode::Cube) continue;
        gl::Program* lit = MeshProgram(kMeshLit);
        if (!lit) return;
        const std::shared_ptr<Mesh>& cube = AtThisScale(particleCube);
        lit->Set("uEmission", Color{0, 0, 0, 0});
        lit->Set("uGloss", 0.3f);
        for (const Particle& p : ps->Particles()) {
            const float size = ps->SizeOf(p);
            if (size <= 1e-4f) continue;
            Color c = ps->ColorOf(p);
            c.a = 1;
            lit->Set("uColor", c);
            const Mat4 model = glm::scale(
                glm::rotate(glm::translate(Mat4(1.0f), p.position), glm::radians(p.spin * p.age), p.spinAxis), Vec3(size));
            DrawMesh(*lit, meshes, cube, model, view.cameraPos, settings.sendFacingTrianglesOnly, pickedIndices, stats);
            ++stats.drawCalls;
            ++stats.particles;
        }
    }
}

void Renderer::Impl::DrawSky(const Camera& camera) {
    // After the opaque meshes, at the far plane: only the pixels nothing covers are shaded.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    sky.Use();
    sky.Set("uTop", camera.SkyTop());
    sky.Set("uBottom", camera.SkyBottom());
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
}

void Renderer::Impl::UseSprite(const SceneView& view) {
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    sprite.Use();
    sprite.Set("uViewProj", view.viewProj);
    sprite.Set("uTexture", 0);
}

bool Renderer::Impl::BuildShapedSprite() {
    if (spriteShapedState == ShapedState::NotBuilt) {
        stats.programsBuilt += 2;
        std::string error;
        const bool built = spriteShaped.Build("sprite shaped", gl::shaders::kSpriteVertex, gl::shaders::kSpriteShapedFragment,
                                              settings.gles, error, "#define FILLS 1\n") &&
                           spriteRounded.Build("sprite rounded", gl::shaders::kSpriteVertex, gl::shaders::kSpriteShapedFragment,
                                               settings.gles, error, "#define FILLS 0\n");
        if (!built) Log::Error("Renderer: {}; drawing fills and rounded corners whole", error);
        spriteShapedState = built ? ShapedState::Ready : ShapedState::Failed;
    }
    return spriteShapedState == ShapedState::Ready;
}

bool Renderer::Impl::UseShapedSprite(const Mat4& viewProj, bool fills) {
    const bool ready = BuildShapedSprite();
    gl::Program& p = !ready ? sprite : fills ? spriteShaped : spriteRounded;
    p.Use();
    p.Set("uViewProj", viewProj);
    p.Set("uTexture", 0);
    return ready;
}

bool Renderer::Impl::PlaceLabel(const TextLabel3D& label, LabelPlacement& out) {
    int textWidth = 0, textHeight = 0;
    if (const gl::FontCache::AtlasText* placed = fonts.GetInAtlas(label.font, kLabelPixels, label.text)) {
        out.texture = fonts.AtlasTexture();
        textWidth = placed->width;
        textHeight = placed->height;
        out.uvMin = placed->uvMin;
        out.uvMax = placed->uvMax;
    } else if (const gl::FontCache::Text* own = fonts.Get(label.font, kLabelPixels, label.text, true)) {
        out.texture = own->texture;
        textWidth = own->width;
        textHeight = own->height;
    }
    if (textHeight <= 0) return false;
    float h = label.fontSize;
    float w = h * static_cast<float>(textWidth) / static_cast<float>(textHeight);
    if (label.maxWidth > 0 && w > label.maxWidth) {
        h *= label.maxWidth / w;
        w = label.maxWidth;
    }
    out.x0 = label.align == TextAlign::Left ? 0 : label.align == TextAlign::Right ? -w : -w / 2;
    out.y0 = label.valign == TextVAlign::Bottom ? 0 : label.valign == TextVAlign::Top ? -h : -h / 2;
    out.w = w;
    out.h = h;
    out.outline = label.outline.a > 0 ? h * 0.06f : 0;
    return true;
}

void Renderer::Impl::PlaceLabels() {
    placements.clear();
    for (TextLabel3D* label : frame.labels) {
        LabelPlacement place;
        if (PlaceLabel(*label, place)) placements.emplace(label, place);
    }
}

const Renderer::Impl::LabelPlacement* Renderer::Impl::PlacementOf(const TextLabel3D* label) const {
    const auto it = placements.find(label);
    return it == placements.end() ? nullptr : &it->second;
}

void Renderer::Impl::DrawLabels(const SceneView& view, LabelLayer layer) {
    // Batched by text texture: the shared atlas holds nearly every text, so nearly always one draw. A label on a
    // surface shows only its front: one turned away from the camera lies on a face turned away (or on the far side
    // of a wall) and is left out before it costs anything. Labels on top are seen from either side. A small offset
    // keeps surface labels in front of the face they lie on.
    const bool onTop = layer == LabelLayer::OnTop;
    UseSprite(view);
    if (onTop && depthMasked) {
        // Over everything drawn in the parts, and nowhere outside them: at depth 0 a fragment passes
        // wherever anything or nothing (the far plane) was drawn, and fails only on the mask.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthRangef(0.0f, 0.0f);
    } else if (onTop) {
        glDisable(GL_DEPTH_TEST);
    } else {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -2.0f);
    }
    std::map<GLuint, std::vector<gl::DynamicVertex>> batches;
    for (TextLabel3D* label : frame.labels) {
        if (label->drawOnTop != onTop || !Redraws(label)) continue;
        const LabelPlacement* placed = PlacementOf(label);
        if (!placed) continue;
        const LabelPlacement& place = *placed;
        const float x0 = place.x0, y0 = place.y0, w = place.w, h = place.h;
        const Mat4& m = ModelOf(label);
        // The label's plane holds its origin; its front is read by a viewer on the side its +z points away from.
        if (!onTop && glm::dot(view.cameraPos - Vec3(m[3]), Vec3(m[2])) > 0) continue;
        std::vector<gl::DynamicVertex>& batch = batches[place.texture];
        auto quad = [&](float dx, float dy, const Color& color) {
            const Vec3 corners[4] = {Vec3(m * Vec4(x0 + dx, y0 + dy, 0, 1)), Vec3(m * Vec4(x0 + w + dx, y0 + dy, 0, 1)),
                                     Vec3(m * Vec4(x0 + w + dx, y0 + h + dy, 0, 1)), Vec3(m * Vec4(x0 + dx, y0 + h + dy, 0, 1))};
            gl::AppendQuad(batch, corners, color, place.uvMin, place.uvMax);
        };
        if (place.outline > 0) {
            // The text repeated around itself in the outline colour: an edge that reads on any background.
            const float r = place.outline;
            Color edge = label->outline;
            edge.a *= label->color.a;
            for (int i = 0; i < 8; ++i) {
                const float angle = static_cast<float>(i) * 0.7853982f;
                quad(r * std::cos(angle), r * std::sin(angle), edge);
            }
        }
        quad(0, 0, label->color);
        ++stats.labels;
    }
    for (auto& [texture, vertices] : batches) {
        glBindTexture(GL_TEXTURE_2D, texture);
        dynamic->Draw(vertices);
        ++stats.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_DEPTH_TEST);
    if (onTop && depthMasked) {
        glDepthRangef(0.0f, 1.0f);
        glDepthFunc(GL_LEQUAL);
    }
}

void Renderer::Impl::DrawBlended(const SceneView& view, const std::vector<MeshRenderer*>& blendedMeshes) {
    // Lower sorting order first, farthest first within an order.
    struct Blended {
        int order;
        float distance;
        MeshRenderer* mesh;
        SpriteRenderer* sprite;
    };
    std::vector<Blended> queue;
    for (MeshRenderer* m : blendedMeshes)
        queue.push_back({0, glm::distance(view.cameraPos, m->GetTransform().Position()), m, nullptr});
    for (SpriteRenderer* s : frame.sprites)
        if (Redraws(s))
            queue.push_back({s->sortingOrder, glm::distance(view.cameraPos, s->GetTransform().Position()), nullptr, s});
    std::stable_sort(queue.begin(), queue.end(), [](const Blended& a, const Blended& b) {
        return a.order != b.order ? a.order < b.order : a.distance > b.distance;
    });
    std::vector<const SpriteRenderer*> run;
    for (size_t i = 0; i < queue.size();) {
        if (const MeshRenderer* mesh = queue[i].mesh) {
            glEnable(GL_CULL_FACE);
            ++i;
            gl::Program* p = MeshProgram(*mesh->SharedMaterial(), mesh->receiveShadows);
            if (!p) continue;
            SetMaterial(*p, *mesh->SharedMaterial(), textures);
            DrawMesh(*p, meshes, MeshDrawn(*mesh), ModelOf(mesh), view.cameraPos, settings.sendFacingTrianglesOnly, pickedIndices,
                     stats);
            ++stats.meshes;
            ++stats.drawCalls;
            continue;
        }
        // Sprites in a row that one draw can take (the same texture and program) go out together: a
        // draw's quads are blended in their order, so the pixels are those of a draw for each.
        run.clear();
        for (; i < queue.size() && queue[i].sprite && (run.empty() || SameSpriteDraw(*run.front(), *queue[i].sprite)); ++i)
            run.push_back(queue[i].sprite);
        DrawSprites(view, run);
        ++stats.drawCalls;
    }
}

void Renderer::Impl::DrawSprites(const SceneView& view, const std::vector<const SpriteRenderer*>& run) {
    glDisable(GL_CULL_FACE);
    const bool shaped = Shaped(*run.front()) && UseShapedSprite(view.viewProj);
    if (!Shaped(*run.front())) sprite.Use();
    const std::string& texture = run.front()->sprite;
    glBindTexture(GL_TEXTURE_2D, texture.empty() ? textures.White() : textures.Get(texture).id);
    std::vector<gl::DynamicVertex> quads;
    for (const SpriteRenderer* s : run) {
        gl::QuadShape shape;
        if (shaped) {
            shape.fill = static_cast<float>(s->fillMethod);
            shape.fillAmount = std::clamp(s->fillAmount, 0.0f, 1.0f);
        }
        const Transform& t = s->GetTransform();
        const Vec2 half = s->size * 0.5f;
        if (s->billboard) {
            const Vec3 c = t.Position();
            const Vec3 scale = t.LossyScale();
            const Vec3 r = view.right * half.x * scale.x, u = view.up * half.y * scale.y;
            const Vec3 corners[4] = {c - r - u, c + r - u, c + r + u, c - r + u};
            gl::AppendQuad(quads, corners, s->color, {0, 0}, {1, 1}, shape);
        } else {
            const Mat4 m = t.LocalToWorld();
            const Vec3 corners[4] = {Vec3(m * Vec4(-half.x, -half.y, 0, 1)), Vec3(m * Vec4(half.x, -half.y, 0, 1)),
                                     Vec3(m * Vec4(half.x, half.y, 0, 1)), Vec3(m * Vec4(-half.x, half.y, 0, 1))};
            gl::AppendQuad(quads, corners, s->color, {0, 0}, {1, 1}, shape);
        }
    }
    dynamic->Draw(quads);
    stats.sprites += static_cast<int>(run.size());
}

void Renderer::Impl::DrawBillboardParticles(const SceneView& view) {
    glDisable(GL_CULL_FACE);
    sprite.Use();
    std::vector<gl::DynamicVertex> vertices;
    for (ParticleSystem* ps : frame.particles) {
        if (ps->renderMode != ParticleRenderMode::Billboard) continue;
        vertices.clear();
        for (const Particle& p : ps->Particles()) {
            const float half = ps->SizeOf(p) * 0.5f;
            const Vec3 r = view.right * half, u = view.up * half;
            const Vec3 corners[4] = {p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u};
            gl::AppendQuad(vertices, corners, ps->ColorOf(p));
            ++stats.particles;
        }
        glBindTexture(GL_TEXTURE_2D, textures.Get("sprites/soft_circle.png").id);
        dynamic->Draw(vertices);
        ++stats.drawCalls;
    }
}

void Renderer::Impl::DrawTrails(const SceneView& view) {
    // Ribbons facing the camera that narrow and fade with the age of each point; the sprite program
    // is still in use.
    glBindTexture(GL_TEXTURE_2D, textures.White());
    const double now = Time::Now();
    std::vector<gl::DynamicVertex> vertices;
    for (TrailRenderer* trail : frame.trails) {
        std::vector<TrailPoint> points = trail->Points();
        const Vec3 head = trail->GetTransform().Position();
        if (trail->emitting && glm::distance(points.back().position, head) > 1e-4f) points.push_back({head, now});
        if (points.size() < 2) continue;
        vertices.clear();
        auto edge = [&](size_t i, Vec3& left, Vec3& right, Color& color) {
            const Vec3 along = points[std::min(i + 1, points.size() - 1)].position - points[i > 0 ? i - 1 : 0].position;
            const Vec3 toCamera = view.cameraPos - points[i].position;
            Vec3 side = glm::cross(along, toCamera);
            side = glm::length(side) > 1e-6f ? glm::normalize(side) : view.right;
            const float age =
                trail->time > 0 ? std::clamp(static_cast<float>((now - points[i].time) / trail->time), 0.0f, 1.0f) : 1.0f;
            const float width = trail->startWidth + (trail->endWidth - trail->startWidth) * age;
            left = points[i].position - side * (width * 0.5f);
            right = points[i].position + side * (width * 0.5f);
            color = trail->color;
            color.a *= 1.0f - age;
        };
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            Vec3 l0, r0, l1, r1;
            Color c0, c1;
            edge(i, l0, r0, c0);
            edge(i + 1, l1, r1, c1);
            const float v0 = static_cast<float>(i) / static_cast<float>(points.size() - 1);
            const float v1 = static_cast<float>(i + 1) / static_cast<float>(points.size() - 1);
            vertices.push_back({l0, {0, v0}, c0});
            vertices.push_back({r0, {1, v0}, c0});
            vertices.push_back({r1, {1, v1}, c1});
            vertices.push_back({l0, {0, v0}, c0});
            vertices.push_back({r1, {1, v1}, c1});
            vertices.push_back({l1, {0, v1}, c1});
        }
        dynamic->Draw(vertices);
        ++stats.drawCalls;
    }
}

void Renderer::Impl::PrimeTarget(int width, int height, bool window) {
    glViewport(0, 0, width, height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, std::min(width, kPrimedCorner), std::min(height, kPrimedCorner));
    // The parts' clears (RenderScene): colour and depth, and depth alone to the near plane.
    ClearSceneTarget();
    glClearDepthf(0.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepthf(1.0f);
    ClearSceneTarget();
    std::vector<gl::DynamicVertex> quad;
    const Vec3 corners[4] = {{-1, -1, 0.5f}, {-0.99f, -1, 0.5f}, {-0.99f, -0.99f, 0.5f}, {-1, -0.99f, 0.5f}};
    gl::AppendQuad(quad, corners, Color{1, 1, 1, 0.5f});
    // Every kind of texture a quad reads: RGBA without and with mip levels, with sides a power of two (the
    // white texture, a sprite's) and without (a text's own, for the UI and for labels), and the one-channel
    // atlases of the labels (mip levels) and of the UI (none). The driver's code differs for each.
    const Image odd(3, 3);
    const GLuint oddPlain = gl::UploadTexture(odd, false), oddMipmapped = gl::UploadTexture(odd, true);
    std::vector<GLuint> kinds = {textures.White(), textures.Get("sprites/soft_circle.png").id, oddPlain, oddMipmapped,
                                 fonts.UiAtlasTexture()};
    if (fonts.AtlasTexture()) kinds.push_back(fonts.AtlasTexture());
    const bool shaped = BuildShapedSprite();
    // Sprites, particles and trails; labels on surfaces; labels on top, and the UI; labels on top of parts
    // drawn in one pass (DrawLabels).
    enum class Depth { Tested, Offset, None, OverMask };
    for (const Depth depthState : {Depth::Tested, Depth::Offset, Depth::None, Depth::OverMask}) {
        for (int program = 0; program < 3; ++program) {
            // The shaped program with fills draws world sprites with fills (depth-tested) and the UI's fills;
            // the one with rounded corners only, the UI's other shaped runs.
            const bool fills = program == 1, rounded = program == 2;
            if (fills && (!shaped || !(depthState == Depth::Tested || (window && depthState == Depth::None)))) continue;
            if (rounded && (!shaped || !(window && depthState == Depth::None))) continue;
            UseSprite(SceneView{});  // identity: the quad's corners are in clip space
            if (fills || rounded) UseShapedSprite(Mat4(1.0f), fills);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            if (depthState == Depth::Offset) {
                glEnable(GL_POLYGON_OFFSET_FILL);
                glPolygonOffset(-1.0f, -2.0f);
            } else if (depthState == Depth::None) {
                glDisable(GL_DEPTH_TEST);
            } else if (depthState == Depth::OverMask) {
                glDepthFunc(GL_LESS);
                glDepthRangef(0.0f, 0.0f);
            }
            for (GLuint texture : kinds) {
                glBindTexture(GL_TEXTURE_2D, texture);
                dynamic->Draw(quad);
            }
            glDisable(GL_POLYGON_OFFSET_FILL);
            glDepthRangef(0.0f, 1.0f);
        }
    }
    glDeleteTextures(1, &oddPlain);
    glDeleteTextures(1, &oddMipmapped);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

}  // namespace engine
