/*
 * Works out a field of view from the main camera's aspect ratio and gives it to the game manager's
 * camera set, at creation and after each change of aspect.
 */
#include "services/cameras/adaptable_camera.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "services/cameras/camera_system.h"
#include "services/cameras/static_camera.h"
#include "services/game_manager.h"

#include <algorithm>

float AdaptableCamera::FovFor(float hFOV, float aspect, float minFov) {
    // With hFOV 20, an aspect of 0.5625 gives 20 x 1.7778 / 0.5625, about 63.2 degrees.
    const float fov = aspect > 0 ? hFOV * REFERENCE_ASPECT / aspect : hFOV;
    return std::max(fov, minFov);
}

void AdaptableCamera::SetFOV(float fov) {
    if (!GameManager::Instance || !GameManager::Instance->cameraSystem) return;
    for (const engine::Handle<engine::Camera>& camera : GameManager::Instance->cameraSystem->cameras) {
        if (!camera) continue;
        // A StaticCamera computes its field of view from its own base, so the base must change too
        // or the hold would undo this.
        if (StaticCamera* holder = camera->GetComponent<StaticCamera>())
            holder->SetStartingFov(fov);
        else
            camera->fieldOfView = fov;
    }
}

void AdaptableCamera::OnCreate() { Apply(); }

void AdaptableCamera::OnLateUpdate() {
    engine::Camera* main = engine::Camera::Main();
    if (main && main->Aspect() != appliedAspect) Apply();
}

void AdaptableCamera::Apply() {
    engine::Camera* main = engine::Camera::Main();
    appliedAspect = main ? main->Aspect() : 0;
    SetFOV(FovFor(hFOV, appliedAspect, minFOV));
}
