#pragma once
// Position, rotation and scale of a scene object relative to its parent, and the parent/child tree.
#include "engine/core/math.h"

#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner(owner) {}

    GameObject& Owner() const { return owner; }

    // Local values, relative to the parent (or the world for a root).
    const Vec3& LocalPosition() const { return localPosition; }
    void SetLocalPosition(const Vec3& p) {
        localPosition = p;
        Moved();
    }
    const Quat& LocalRotation() const { return localRotation; }
    void SetLocalRotation(const Quat& q) {
        localRotation = q;
        Moved();
    }
    const Vec3& LocalScale() const { return localScale; }
    void SetLocalScale(const Vec3& s) {
        localScale = s;
        Moved();
    }
    Vec3 LocalEulerAngles() const { return EulerDegreesFromQuat(localRotation); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(QuatFromEulerDegrees(degrees)); }

    // World values, computed through the parents.
    Vec3 Position() const;
    void SetPosition(const Vec3& p);
    Quat Rotation() const;
    void SetRotation(const Quat& q);
    Vec3 EulerAngles() const { return EulerDegreesFromQuat(Rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEulerDegrees(degrees)); }
    Vec3 LossyScale() const;
    Mat4 LocalToWorld() const;  // kept until this transform or one above it changes
    Mat4 WorldToLocal() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 Forward() const;  // the object's +z axis in the world
    Vec3 Up() const;
    Vec3 Right() const;
    void Translate(const Vec3& worldDelta) { SetPosition(Position() + worldDelta); }

    // Hierarchy. Re-parenting is refused (with an error in the log) while it would make a cycle.
    Transform* Parent() const { return parent; }
    void SetParent(Transform* newParent, bool keepWorldPose = true);
    int ChildCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int index) const { return children.at(static_cast<size_t>(index)); }
    const std::vector<Transform*>& Children() const { return children; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform* other) const;       // true for other == this too
    Transform* Find(std::string_view childName) const;  // a direct child by name

private:
    friend class GameObject;
    friend class World;

    // Forgets the kept world matrix here and below. A kept matrix is made from its parent's (made on the
    // way), so where one is not known none below it is either, and the walk stops there.
    void Moved();

    GameObject& owner;
    Vec3 localPosition{0, 0, 0};
    Quat localRotation{1, 0, 0, 0};
    Vec3 localScale{1, 1, 1};
    Transform* parent = nullptr;
    std::vector<Transform*> children;
    mutable Mat4 world{1.0f};
    mutable bool worldKnown = false;
};

}  // namespace engine
