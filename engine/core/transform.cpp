/*
 * Computes world poses by walking up the parent chain and keeps the hierarchy lists in step with
 * it. Setters change only local values, turned back from world space through the parent, then call
 * Moved so that kept matrices are made again on the next read. A root is listed in its scene's
 * roots and a child in its parent's children, and SetParent moves it between the two.
 */
#include "engine/core/transform.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Mat4 Transform::LocalToWorld() const {
    // The renderer asks for every drawable's each frame, and labels and badges sit two or three levels
    // down: made afresh, the walk up was an eighth of a settled frame's work on the main thread.
    if (!worldKnown) {
        // Applied right to left: scale, then rotation, then translation. With scale 2, no rotation
        // and a translation of 5 on x, local x = 1 lands at 7.
        const Mat4 local =
            glm::translate(Mat4(1), localPosition) * glm::mat4_cast(localRotation) * glm::scale(Mat4(1), localScale);
        world = parent ? parent->LocalToWorld() * local : local;
        worldKnown = true;
    }
    return world;
}

void Transform::Moved() {
    if (!worldKnown) return;
    worldKnown = false;
    for (Transform* c : children) c->Moved();
}

Mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vec3 Transform::Position() const {
    if (!parent) return localPosition;
    return Vec3(parent->LocalToWorld() * Vec4(localPosition, 1));
}

void Transform::SetPosition(const Vec3& p) {
    localPosition = parent ? Vec3(parent->WorldToLocal() * Vec4(p, 1)) : p;
    Moved();
}

Quat Transform::Rotation() const { return parent ? parent->Rotation() * localRotation : localRotation; }

void Transform::SetRotation(const Quat& q) {
    localRotation = parent ? glm::inverse(parent->Rotation()) * q : q;
    Moved();
}

Vec3 Transform::LossyScale() const { return parent ? parent->LossyScale() * localScale : localScale; }

Vec3 Transform::TransformPoint(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 1)); }
Vec3 Transform::InverseTransformPoint(const Vec3& world) const { return Vec3(WorldToLocal() * Vec4(world, 1)); }
Vec3 Transform::Forward() const { return Rotation() * kForward; }
Vec3 Transform::Up() const { return Rotation() * kUp; }
Vec3 Transform::Right() const { return Rotation() * kRight; }

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent)
        if (t == other) return true;
    return false;
}

Transform* Transform::Find(std::string_view childName) const {
    for (Transform* c : children)
        if (c->owner.Name() == childName) return c;
    return nullptr;
}

void Transform::SetParent(Transform* newParent, bool keepWorldPose) {
    if (newParent == parent) return;
    // IsChildOf counts the transform itself, so parenting to itself is refused here too.
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("Cannot parent '{}' under its own child '{}'", owner.Name(), newParent->owner.Name());
        return;
    }
    // Read while the old parent is still linked; after the switch below these would give the pose
    // under the new one.
    const Vec3 worldPos = Position();
    const Quat worldRot = Rotation();
    const Vec3 worldScale = LossyScale();
    if (parent) {
        std::erase(parent->children, this);
    } else if (owner.scene) {
        std::erase(owner.scene->roots, &owner);
    }
    parent = newParent;
    Moved();
    if (parent) {
        parent->children.push_back(this);
        owner.scene = parent->owner.scene;
    } else if (owner.scene) {
        owner.scene->roots.push_back(&owner);
    }
    if (keepWorldPose) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vec3 ps = parent ? parent->LossyScale() : Vec3(1);
        // Divides out the new parent's scale: a world scale of 3 under a parent scaled 2 becomes
        // 1.5. An axis the parent scales to 0 gets 0 instead of a division by zero.
        localScale =
            Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0, ps.z != 0 ? worldScale.z / ps.z : 0);
        Moved();
    }
    const bool parentActive = parent ? parent->owner.ActiveInHierarchy() : true;
    // Walks the subtree only when the new parent changes this object's effective activity, so a
    // move between two active parents triggers no enable or disable callbacks.
    if (owner.ActiveInHierarchy() != (parentActive && owner.ActiveSelf())) World::Current().OnActiveChanged(&owner);
}

int Transform::SiblingIndex() const {
    if (parent) {
        auto& list = parent->children;
        return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
    }
    if (owner.scene) {
        auto& roots = owner.scene->roots;
        return static_cast<int>(std::find(roots.begin(), roots.end(), &owner) - roots.begin());
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto move = [index](auto& list, auto* item) {
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
        // The index counts positions with the item already taken out: moving A in A, B, C to 1
        // gives B, A, C. Out-of-range values clamp, which SetAsLastSibling relies on.
        const size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
    };
    if (parent)
        move(parent->children, this);
    else if (owner.scene)
        move(owner.scene->roots, &owner);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

}  // namespace engine
