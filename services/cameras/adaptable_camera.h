#pragma once
// Sets the vertical field of view of the game manager's camera set from the screen's aspect ratio, so
// that a narrow (portrait) screen sees as much across as a 16:9 landscape one: fov = hFOV x (16/9) /
// (width / height). A 9:16 portrait screen gets hFOV x 3.16.
//
// It applies the field of view when it is created and again whenever the main camera's aspect ratio
// changes (a desktop window being resized). `minFOV` keeps wide screens from narrowing the view below
// what the scene needs to show its full depth.
#include "engine/core/component.h"

class AdaptableCamera : public engine::Component {
public:
    static constexpr float REFERENCE_ASPECT = 1.7777778f;  // 16:9

    // The vertical field of view (degrees) for an aspect ratio (width / height): hFOV x 16/9 / aspect,
    // not below `minFov`. A non-positive aspect gives hFOV.
    static float FovFor(float hFOV, float aspect, float minFov = 0);

    // Gives `fov` (degrees) to every live camera of GameManager::Instance's camera set; a camera held
    // by a StaticCamera takes it as its new base. Without a game manager or set, nothing changes.
    void SetFOV(float fov);

    float hFOV = 20;   // degrees: the vertical field of view wanted at 16:9
    float minFOV = 0;  // degrees: the least vertical field of view set; 0 for none

    void OnCreate() override;
    void OnLateUpdate() override;

private:
    void Apply();
    float appliedAspect = 0;  // aspect ratio of the last application; 0 before the first
};
