#pragma once
// A short punch rotation of the main camera: it turns by `degrees` (Euler) and springs back over
// `seconds`, shaking a couple of times on the way. A punch started while one runs replaces it.
#include "engine/core/component.h"
#include "engine/core/math.h"

class CameraPunch : public engine::Component {
public:
    // Punches the main camera (adds the component to it the first time).
    static void Start(engine::Vec3 degrees, float seconds);

    void Punch(engine::Vec3 degrees, float seconds);

    // The rotation offset at `t` (0 ... 1) of a punch of `degrees`: full at the start, oscillating and
    // decaying to none at the end.
    static engine::Vec3 OffsetAt(engine::Vec3 degrees, float t);

    void OnLateUpdate() override;

private:
    engine::Vec3 degrees{0, 0, 0};
    float duration = 0;
    float elapsed = 0;
    bool running = false;
};
