// Which part of the scene this frame draws again. Every drawable is summed up in a signature of what
// decides its pixels and in the pixels a change of it can alter: its own bounds on screen and, for a
// shadow caster, the ground its shadow can fall on. The camera, light, sky and shadow map's projection
// decide every pixel: a change there draws the whole scene.
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/gl/renderer_impl.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label_3d.h"
#include "engine/render/trail_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// The box of points widened by `by` on every side.
std::array<Vec3, 8> Widened(const std::array<Vec3, 8>& points, float by) {
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const Vec3& p : points) lo = glm::min(lo, p), hi = glm::max(hi, p);
    return BoxCorners(Mat4(1.0f), lo - Vec3(by), hi + Vec3(by));
}

}  // namespace

bool Renderer::Impl::Redraws(const void* drawable) const {
    if (redrawWhole) return true;
    const auto it = covers.find(drawable);
    if (it == covers.end()) return true;
    if (drawingPart) return it->second.Intersects(*drawingPart);
    return std::any_of(redrawParts.begin(), redrawParts.end(),
                       [&](const PixelRect& part) { return it->second.Intersects(part); });
}

void Renderer::Impl::FindChanges(int width, int height, bool forgetImage, bool uiInPicture, int windowWidth, int windowHeight) {
    covers.clear();
    const PixelRect all{0, 0, width, height};
    if (!settings.redrawChangedOnly) {
        redrawParts.assign(1, all);
        redrawWhole = true;
        stats.sceneRedrawn = 1;
        return;
    }
    Signature whole;
    whole.Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(frame.camera)));
    SceneView view;
    if (frame.camera) {
        view = ViewOf(*frame.camera);
        whole.Add(view.viewProj).Add(view.cameraPos).Add(frame.camera->SkyTop()).Add(frame.camera->SkyBottom());
    }
    const Light* light = frame.light;
    whole.Add(light != nullptr);
    if (light)
        whole.Add(light->Direction())
            .Add(light->color)
            .Add(light->intensity)
            .Add(light->ambientSky)
            .Add(light->ambientGround)
            .Add(static_cast<int>(light->shadows))
            .Add(light->shadowStrength);
    whole.Add(lightViewProj);
    changes.Begin(whole.Value(), width, height, forgetImage || !frame.camera);

    const Mat4& viewProj = view.viewProj;
    auto cover = [&](const void* who, const Vec3* points, int count) {
        const PixelRect r = PixelRect::Covering(viewProj, points, count, width, height);
        covers[who] = r;
        return r;
    };

    // A shadow falls along the light onto whatever lies below its caster, down to the lowest receiver.
    float floorY = std::numeric_limits<float>::max();
    for (MeshRenderer* m : frame.meshes) {
        if (!m->receiveShadows) continue;
        const Mesh& mesh = *MeshDrawn(*m);
        for (const Vec3& p : BoxCorners(ModelOf(m), mesh.BoundsMin(), mesh.BoundsMax())) floorY = std::min(floorY, p.y);
    }
    Vec3 toLight{0, -1, 0};
    if (light && glm::length(light->Direction()) > 1e-6f) toLight = glm::normalize(light->Direction());
    // The map's filter reads a texel beyond a caster's edge; a caster is widened by two.
    const float shadowReach = 2.0f * shadowTexelWorld;

    for (MeshRenderer* m : frame.meshes) {
        const Mat4& model = ModelOf(m);
        const Mesh& mesh = *MeshDrawn(*m);  // a step to or from coarser meshes changes the signature
        const Material& material = *m->SharedMaterial();
        const std::array<Vec3, 8> corners = BoxCorners(model, mesh.BoundsMin(), mesh.BoundsMax());
        PixelRect touched = cover(m, corners.data(), 8);
        if (lightViewProj != Mat4(1.0f) && CastsIntoMap(*m)) {
            if (toLight.y > -0.05f) {
                touched = all;  // a grazing light throws shadows across everything
            } else {
                std::array<Vec3, 16> shadow;
                const std::array<Vec3, 8> body = Widened(corners, shadowReach);
                for (size_t i = 0; i < 8; ++i) {
                    shadow[i] = body[i];
                    const float drop = std::max(0.0f, body[i].y - floorY);
                    shadow[i + 8] = body[i] + toLight * (drop / -toLight.y);
                }
                touched = touched.Union(PixelRect::Covering(viewProj, shadow.data(), 16, width, height));
            }
        }
        Signature sig;
        sig.Add(mesh.Id()).Add(mesh.Version()).Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&material)));
        sig.Add(material.Version()).Add(static_cast<int>(material.Kind())).Add(material.Texture());
        sig.Add(m->castShadows).Add(m->receiveShadows).Add(model);
        changes.Add(m, sig.Value(), touched);
    }

    for (TextLabel3D* label : frame.labels) {
        const Mat4& model = ModelOf(label);
        PixelRect touched;
        if (const LabelPlacement* place = PlacementOf(label)) {
            const float r = place->outline;
            const std::array<Vec3, 8> corners = BoxCorners(model, Vec3(place->x0 - r, place->y0 - r, 0),
                                                           Vec3(place->x0 + place->w + r, place->y0 + place->h + r, 0));
            touched = cover(label, corners.data(), 8);
        }
        Signature sig;
        sig.Add(label->text).Add(label->font).Add(label->fontSize).Add(label->color).Add(label->outline);
        sig.Add(static_cast<int>(label->align)).Add(static_cast<int>(label->valign)).Add(label->maxWidth);
        sig.Add(label->drawOnTop).Add(model);
        changes.Add(label, sig.Value(), touched);
    }

    for (SpriteRenderer* s : frame.sprites) {
        const Transform& t = s->GetTransform();
        const Mat4 model = t.LocalToWorld();
        const Vec2 half = s->size * 0.5f;
        std::array<Vec3, 4> corners;
        if (s->billboard) {
            const Vec3 c = t.Position(), scale = t.LossyScale();
            const Vec3 r = view.right * half.x * scale.x, u = view.up * half.y * scale.y;
            corners = {c - r - u, c + r - u, c + r + u, c - r + u};
        } else {
            for (int i = 0; i < 4; ++i)
                corners[static_cast<size_t>(i)] =
                    Vec3(model * Vec4((i == 1 || i == 2) ? half.x : -half.x, i >= 2 ? half.y : -half.y, 0, 1));
        }
        const PixelRect touched = cover(s, corners.data(), 4);
        Signature sig;
        sig.Add(s->sprite).Add(s->color).Add(s->size).Add(static_cast<int>(s->fillMethod)).Add(s->fillAmount);
        sig.Add(s->billboard).Add(s->sortingOrder).Add(model);
        changes.Add(s, sig.Value(), touched);
    }

    // Particles and trails move and fade with time: while there are any, they change every frame.
    Signature now;
    now.Add(++changeSerial);
    for (ParticleSystem* ps : frame.particles) {
        Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (const Particle& p : ps->Particles()) {
            const float reach = ps->SizeOf(p);  // past the half diagonal of a spinning cube of that size
            lo = glm::min(lo, p.position - Vec3(reach));
            hi = glm::max(hi, p.position + Vec3(reach));
        }
        const std::array<Vec3, 8> corners = BoxCorners(Mat4(1.0f), lo, hi);
        changes.Add(ps, now.Value(), cover(ps, corners.data(), 8));
    }
    for (TrailRenderer* trail : frame.trails) {
        const float reach = std::max(trail->startWidth, trail->endWidth);
        Vec3 lo = trail->GetTransform().Position(), hi = lo;
        for (const TrailPoint& p : trail->Points()) lo = glm::min(lo, p.position), hi = glm::max(hi, p.position);
        const std::array<Vec3, 8> corners = BoxCorners(Mat4(1.0f), lo - Vec3(reach), hi + Vec3(reach));
        changes.Add(trail, now.Value(), cover(trail, corners.data(), 8));
    }

    // The UI is compared every frame, so that its last list is at hand when it joins the kept picture.
    // A scene drawn at a lower resolution: the target's texels under the UI's change, rounded outwards.
    const auto toTarget = [&](const PixelRect& r) {
        if (windowWidth == width && windowHeight == height) return r;
        const auto down = [](int v, int to, int from) { return static_cast<int>(int64_t{v} * to / from); };
        const auto up = [](int v, int to, int from) { return static_cast<int>((int64_t{v} * to + from - 1) / from); };
        return PixelRect{down(r.x0, width, windowWidth), down(r.y0, height, windowHeight), up(r.x1, width, windowWidth),
                         up(r.y1, height, windowHeight)};
    };
    for (const PixelRect& r : uiChanges.Compare(std::move(uiItems)))
        if (uiInPicture) changes.AddChanged(toTarget(r).Intersection(all));

    redrawParts = changes.End();
    redrawWhole = changes.Whole() || (redrawParts.size() == 1 && redrawParts.front() == all);
    int64_t drawn = 0;
    for (const PixelRect& part : redrawParts) drawn += part.Area();
    stats.sceneRedrawn = all.Area() > 0 ? static_cast<float>(static_cast<double>(drawn) / static_cast<double>(all.Area())) : 1.0f;
}

}  // namespace engine
