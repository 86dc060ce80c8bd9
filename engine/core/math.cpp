/*
 * Converts between Euler degrees, directions and quaternions. The two Euler functions share the y
 * * x * z order, so a change to one needs the same change in the other.
 */
#include "engine/core/math.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cmath>

namespace engine {

Quat QuatFromEulerDegrees(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

Vec3 EulerDegreesFromQuat(const Quat& q) {
    // Inverse of y * x * z.
    const Mat4 m = glm::mat4_cast(q);
    float x = 0, y = 0, z = 0;
    glm::extractEulerAngleYXZ(m, y, x, z);
    return glm::degrees(Vec3(x, y, z));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    if (glm::length(forward) < 1e-6f) return QuatIdentity();
    const Vec3 f = glm::normalize(forward);
    Vec3 u = up;
    // An `up` parallel to `forward`, or zero, gives no sideways axis, so another is chosen:
    // looking along (0, 1, 0) takes kForward, along (1, 0, 0) kUp.
    if (glm::length(glm::cross(f, u)) < 1e-6f) u = std::abs(f.y) < 0.9f ? kUp : kForward;
    return glm::normalize(glm::quatLookAtLH(f, u));
}

}  // namespace engine
