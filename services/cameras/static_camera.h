#pragma once
// Holds the camera at the pose it had when the level started (plus the debug offsets), and flies it to
// another pose and back: the stage-end view of the board.
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "services/cameras/debug_camera.h"

namespace engine {
class GameObject;
}

class StaticCamera : public DebugCamera {
public:
    // Bounds of the held field of view (degrees): the start value plus the zoom offset stays a picture.
    static constexpr float MIN_HELD_FOV = 1;
    static constexpr float MAX_HELD_FOV = 179;

    // Flies from the start pose to `ToPos` over 2 s of scaled time (no offsets meanwhile), waits
    // `timeToWait` scaled seconds there, then returns to the start pose and holds it again.
    engine::Routine MoveAnimation(engine::Handle<engine::GameObject> ToPos, float timeToWait);
    // Starts MoveAnimation on this camera; IsMoving() is true until it has ended.
    engine::RoutineHandle StartMoveAnimation(engine::GameObject& ToPos, float timeToWait);
    bool IsMoving() const { return moving; }

    // The per-frame hold: field of view and pose from the start values plus the offsets.
    void OnHold();
    // A new base field of view (degrees), as when the screen's shape changes: held from now on with the
    // offset added, at once unless the camera is flying. Before the first frame it is simply the
    // camera's field of view, which the start takes over.
    void SetStartingFov(float fov);

    engine::Vec3 startPos{0, 0, 0};
    engine::Vec3 startForward{0, 0, 0};  // Euler angles, degrees
    float startingfov = 60;

    void OnStart() override;
    void OnDisable() override;

private:
    engine::Callback<> HoldCallback();
    float HeldFov();
    void Register();
    void Unregister();

    bool moving = false;
};
