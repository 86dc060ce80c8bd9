#pragma once
// A box-shaped collider: `Size` edge lengths around `Center`, both in the object's local units.
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    explicit BoxCollider(const Vec3& size) : size(size) {}

    // Edge lengths in local units; default 1 x 1 x 1. Negative values are taken as their magnitude.
    const Vec3& Size() const { return size; }
    void SetSize(const Vec3& value);

private:
    btCollisionShape* CreateShape(const Vec3& scale) const override;

    Vec3 size{1, 1, 1};
};

}  // namespace engine
