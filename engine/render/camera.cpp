/*
 * Converts between world space and screen pixels using the owner's Transform, the lens fields and
 * the current screen size. WorldToScreenPoint goes through the matrices, while ScreenToWorldPoint
 * undoes the same projection with trigonometry, so both must keep the same field of view limits
 * and aspect.
 */
#include "engine/render/camera.h"

#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "engine/input/pointer_input.h"
#include "engine/render/material.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

Camera* Camera::Main() {
    if (!Engine::Exists()) return nullptr;
    // A camera tagged MainCamera wins at once; otherwise the first usable one found is returned,
    // or null.
    Camera* first = nullptr;
    for (Component* c : Engine::Current().GetWorld().AllComponents()) {
        auto* camera = dynamic_cast<Camera*>(c);
        if (!IsLive(camera) || camera->IsBeingDestroyed() || !camera->IsActiveAndEnabled()) continue;
        if (camera->Owner().CompareTag("MainCamera")) return camera;
        if (!first) first = camera;
    }
    return first;
}

float Camera::Aspect() const {
    const Vec2 size = PointerInput::ScreenSize();
    return size.y > 0 ? size.x / size.y : 1.0f;
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // Scale is left out, so a scaled object does not distort the view.
    const Mat4 pose = glm::translate(Mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::inverse(pose);
}

Mat4 Camera::ProjectionMatrix() const {
    const float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    // The limits keep the matrix finite: near stays above 0 and far beyond `nearClip`.
    return glm::perspectiveLH_NO(glm::radians(fov), Aspect(), std::max(nearClip, 1e-4f), std::max(farClip, nearClip + 1e-3f));
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec2 size = PointerInput::ScreenSize();
    const Vec4 view = ViewMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = ProjectionMatrix() * view;
    const float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    const Vec2 ndc{clip.x / w, clip.y / w};
    // z is the distance along the view axis, not clip depth, so ScreenToWorldPoint can take it
    // back; it is negative behind the camera.
    return {(ndc.x + 1.0f) * 0.5f * size.x, (ndc.y + 1.0f) * 0.5f * size.y, view.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    const Vec2 size = PointerInput::ScreenSize();
    const Vec2 ndc{size.x > 0 ? screen.x / size.x * 2.0f - 1.0f : 0.0f, size.y > 0 ? screen.y / size.y * 2.0f - 1.0f : 0.0f};
    const float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
    const float depth = screen.z;
    // With a 60 degree field of view and depth 10, the top edge is 10 * tan(30°) = 5.77 above the
    // centre.
    const Vec3 view{ndc.x * depth * tanHalf * Aspect(), ndc.y * depth * tanHalf, depth};
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * view;
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
    const Vec3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClip});
    // One unit deeper on the same pixel, so the difference gives a direction even when `nearClip`
    // is 0.
    const Vec3 farPoint = ScreenToWorldPoint({screen.x, screen.y, nearClip + 1.0f});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

Color Camera::SkyTop() const {
    // The top colour is `_Color2` and the bottom `_Color1`; each falls back to its own field if
    // the material lacks it.
    return skyMaterial && skyMaterial->HasProperty("_Color2") ? skyMaterial->GetColor("_Color2") : skyTopColor;
}

Color Camera::SkyBottom() const {
    return skyMaterial && skyMaterial->HasProperty("_Color1") ? skyMaterial->GetColor("_Color1") : skyBottomColor;
}

}  // namespace engine
