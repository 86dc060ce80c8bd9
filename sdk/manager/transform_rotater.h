#pragma once
// Spins its object about an axis of its own space: the waiting indicators of the SDK popups.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace ZenkoSDK {

class TransformRotater : public engine::Component {
public:
    engine::Vec3 Direction{0, 0, -1};  // axis in the object's own space
    float Speed = 1;                   // degrees per second of scaled time

    void OnUpdate() override;
};

}  // namespace ZenkoSDK
