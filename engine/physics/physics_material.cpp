/*
 * Reduces two touching surfaces' values to one number.
 */
#include "engine/physics/physics_material.h"

#include <algorithm>

namespace engine {

float PhysicsMaterial::Combine(MaterialCombine a, MaterialCombine b, float valueA, float valueB) {
    // Relies on the enumerators' order: Average against Maximum picks Maximum, so 0.2 and 0.6 give
    // 0.6, not 0.4.
    switch (std::max(a, b)) {
        case MaterialCombine::Average:
            return (valueA + valueB) * 0.5f;
        case MaterialCombine::Minimum:
            return std::min(valueA, valueB);
        case MaterialCombine::Multiply:
            return valueA * valueB;
        case MaterialCombine::Maximum:
            return std::max(valueA, valueB);
    }
    return (valueA + valueB) * 0.5f;
}

}  // namespace engine
