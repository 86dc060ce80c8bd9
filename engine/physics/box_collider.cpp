#include "engine/physics/box_collider.h"

#include "engine/physics/detail/physics_body.h"

namespace engine {
namespace {
// Bullet cannot scale a box from zero; a box shrunk to nothing (an object spawning from zero scale) keeps
// this half extent in metres.
constexpr float kMinHalfExtent = 1.0e-4f;
}  // namespace

void BoxCollider::SetSize(const Vec3& value) {
    if (size == value) return;
    size = value;
    ShapeChanged();
}

btCollisionShape* BoxCollider::CreateShape(const Vec3& scale) const {
    const Vec3 half = glm::max(glm::abs(size) * scale * 0.5f, Vec3(kMinHalfExtent));
    return new btBoxShape(ToBt(half));  // sets a margin no larger than a tenth of the smallest half extent
}

}  // namespace engine
