#pragma once
// Tweens: short timed moves of a transform towards a target (position, scale, rotation) and the punch
// rotation that shakes the camera when a door opens.
//
//   TweenHandle shake = Tween::PunchRotation(camera->GetTransform(), {-2, 0, 0}, 0.2f);
//   Tween::Move(cube->GetTransform(), {0, 1, 5}, 0.5f, Ease::OutCubic).OnComplete(Callback<>::Bind(this, &Board::Landed));
//
// Timing: tweens advance in the late phase of the frame (after per-frame work and routines, so a punch
// shows on top of a camera placed in OnUpdate), on scaled time unless SetTimeMode(TimeMode::Unscaled);
// while the time scale is 0 they hold still. A tween starts moving in the frame after it is made. Start
// values are taken when the tween is made.
//
// Lifetime: a tween holds its target's object weakly; when the object is destroyed the tween ends quietly
// without touching it. Handles are weak too: a handle to a tween that has ended reads inactive and every
// call on it does nothing.
#include "engine/anim/ease.h"
#include "engine/anim/time_mode.h"
#include "engine/core/event.h"
#include "engine/core/math.h"

#include <memory>

namespace engine {

class Transform;

namespace detail {
struct TweenState;
}

class TweenHandle {
public:
    TweenHandle() = default;

    // Running: not yet finished, killed, completed, nor left without its target.
    bool IsActive() const;
    // Stops the tween where it is.
    void Kill();
    // Jumps to the end (for a punch: back to the rotation it started from), raises OnComplete and stops.
    void Complete();

    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetTimeMode(TimeMode mode);
    // Called once when the tween reaches its end or is completed (not when killed). A callback bound to a
    // destroyed object is skipped.
    TweenHandle& OnComplete(Callback<> callback);

    float Elapsed() const;   // seconds played
    float Duration() const;  // seconds

private:
    friend class Tween;
    explicit TweenHandle(std::weak_ptr<detail::TweenState> s) : state(std::move(s)) {}
    std::weak_ptr<detail::TweenState> state;
};

class Tween {
public:
    // Swings the local rotation away by `punchDegrees` (Euler angles in the object's own axes) and back,
    // `vibrato` swings over `duration` seconds with shrinking amplitude; each backward swing reaches
    // `elasticity` (0..1) times as far past the start as the forward one. Ends exactly on the rotation it
    // started from. A punch started on a transform that is still punching completes the earlier one
    // first, so shakes in quick succession never drift.
    static TweenHandle PunchRotation(Transform& target, Vec3 punchDegrees, float duration, int vibrato = 10,
                                     float elasticity = 1.0f);
    // Moves the world position to `position`.
    static TweenHandle Move(Transform& target, Vec3 position, float duration, Ease ease = Ease::OutQuad);
    static TweenHandle MoveLocal(Transform& target, Vec3 localPosition, float duration, Ease ease = Ease::OutQuad);
    // Scales the local scale to `localScale`.
    static TweenHandle Scale(Transform& target, Vec3 localScale, float duration, Ease ease = Ease::OutQuad);
    // Turns the local rotation to the Euler angles `localEulerDegrees` along the shortest arc.
    static TweenHandle Rotate(Transform& target, Vec3 localEulerDegrees, float duration, Ease ease = Ease::OutQuad);

    // Stops every tween on `target` (completing them when asked); returns how many there were.
    static int KillAll(const Transform& target, bool complete = false);
    // Tweens still running in this engine.
    static int ActiveCount();

private:
    // Every factory ends here: the made tween joins the running ones and its handle is returned.
    static TweenHandle Start(std::shared_ptr<detail::TweenState> state);
};

}  // namespace engine
