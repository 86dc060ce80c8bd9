/*
 * Runs timed changes of a transform as shared state records held by one runner component, created
 * on demand. A factory captures the start values, fills a record and hands it to the runner, whose
 * late update advances the clock and writes the transform. Handles only observe the record, so
 * they expire once the runner drops it. Stopping a tween merely sets its done flag; the runner
 * erases flagged records at the end of its update, and every path that completes a tween goes
 * through the same finishing step.
 */
#include "engine/anim/tween.h"

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace detail {

enum class TweenKind { Punch, Move, MoveLocal, Scale, Rotate };

// Which values matter depends on `kind`: moves and scales use `from` and `to`, Rotate uses the two
// rotations, and Punch uses `fromRotation`, `punch`, `vibrato` and `elasticity`.
struct TweenState {
    TweenKind kind = TweenKind::Move;
    Handle<GameObject> owner;     // the target's object; the tween ends when it is gone
    Transform* target = nullptr;  // valid while `owner` is
    Vec3 from{0}, to{0};
    Quat fromRotation = QuatIdentity(), toRotation = QuatIdentity();
    Vec3 punch{0};
    int vibrato = 10;
    float elasticity = 1;
    float duration = 0;
    float elapsed = 0;
    Ease ease = Ease::Linear;
    TimeMode mode = TimeMode::Scaled;
    int64_t createdFrame = 0;
    bool done = false;
    Callback<> onComplete;
};

}  // namespace detail

namespace {

using detail::TweenKind;
using detail::TweenState;
constexpr float kPi = 3.14159265358979f;

// The punch's offset at progress u (0..1): `vibrato` half-waves under a linearly shrinking envelope, so
// it starts and ends at zero. Backward half-waves are scaled by the elasticity.
Vec3 PunchOffset(const TweenState& s, float u) {
    // At least one swing, so a zero or negative vibrato still gives a visible punch.
    const float swings = static_cast<float>(std::max(1, s.vibrato));
    float wave = std::sin(kPi * swings * u);
    // With vibrato 2 and elasticity 0.5, u = 0.25 gives a wave of 1 and an offset of 0.75 of the
    // punch; u = 0.75 gives -1, cut to -0.5, and an offset of -0.125.
    if (wave < 0) wave *= std::clamp(s.elasticity, 0.0f, 1.0f);
    return s.punch * ((1.0f - u) * wave);
}

// Computes the pose from the stored start values each time, so frame errors don't build up, but
// changes made elsewhere to the same property are overwritten. The caller must have checked that
// the owner is alive. At u = 1 the end value is assigned directly, so rounding in the easing or
// interpolation can't leave the transform slightly off.
void Apply(TweenState& s, float u) {
    Transform& t = *s.target;
    const float e = ApplyEase(s.ease, u);
    switch (s.kind) {
        case TweenKind::Punch:
            if (u >= 1.0f)
                t.SetLocalRotation(s.fromRotation);
            else
                t.SetLocalRotation(s.fromRotation * QuatFromEulerDegrees(PunchOffset(s, e)));
            break;
        case TweenKind::Move:
            t.SetPosition(u >= 1.0f ? s.to : s.from + (s.to - s.from) * e);
            break;
        case TweenKind::MoveLocal:
            t.SetLocalPosition(u >= 1.0f ? s.to : s.from + (s.to - s.from) * e);
            break;
        case TweenKind::Scale:
            t.SetLocalScale(u >= 1.0f ? s.to : s.from + (s.to - s.from) * e);
            break;
        case TweenKind::Rotate:
            t.SetLocalRotation(u >= 1.0f ? s.toRotation : glm::normalize(glm::slerp(s.fromRotation, s.toRotation, e)));
            break;
    }
}

// The flag is set before the callback runs, so a callback that completes or kills this same tween
// finds it done and can't raise completion twice. The final pose is also in place by then, so the
// callback may read it or start a follow-up tween from it.
void Finish(TweenState& s) {
    s.done = true;
    if (s.owner) Apply(s, 1.0f);
    if (s.onComplete && !s.onComplete.TargetDestroyed()) s.onComplete();
}

// Holds and advances the tweens of one engine, on a hidden object that survives scene loads.
class TweenRunner : public Component {
public:
    std::vector<std::shared_ptr<TweenState>> tweens;

    void OnLateUpdate() override {
        const int64_t frame = Time::FrameCount();
        const size_t count = tweens.size();  // tweens made by completion callbacks wait for the next frame
        for (size_t i = 0; i < count; ++i) {
            // A copy of the pointer, not a reference into the vector: a completion callback may
            // start a tween, and the push can reallocate the storage while this record is in use.
            std::shared_ptr<TweenState> s = tweens[i];
            if (s->done) continue;
            if (!s->owner) {
                s->done = true;
                continue;
            }
            // Skips the frame of creation, whose delta covers time from before the tween existed.
            if (s->createdFrame == frame) continue;
            const float dt = s->mode == TimeMode::Scaled ? Time::DeltaTime() : Time::UnscaledDeltaTime();
            // A paused clock holds even a zero-length tween; it finishes on its first update with
            // a positive delta.
            if (dt <= 0) continue;
            s->elapsed += dt;
            // Testing this first also keeps a zero duration out of the division below. A 0.5 s
            // tween at 0.125 s is applied with u = 0.25.
            if (s->elapsed >= s->duration)
                Finish(*s);
            else
                Apply(*s, s->elapsed / s->duration);
        }
        // Erasing waits until the loop is over so that the indices above stay valid.
        std::erase_if(tweens, [](const std::shared_ptr<TweenState>& s) { return s->done; });
    }
};

// Gives access to the runner without creating it, which lets KillAll and ActiveCount return 0 when
// no tween was ever started.
Handle<TweenRunner>& RunnerHandle() {
    static Handle<TweenRunner> runner;
    return runner;
}

TweenRunner& Runner() {
    Handle<TweenRunner>& handle = RunnerHandle();
    // A host already on its way out still has a live handle, so it is checked separately; tweens
    // added to it would be lost with it.
    if (!handle || handle->IsBeingDestroyed()) {
        GameObject* host = GameObject::Create("[Tweens]");
        DontDestroyOnLoad(host);
        handle = host->AddComponent<TweenRunner>();
    }
    return *handle;
}

// Fills only what all kinds share. The caller must still record the start and end values before
// passing the record to Start.
std::shared_ptr<TweenState> Make(TweenKind kind, Transform& target, float duration, Ease ease) {
    auto s = std::make_shared<TweenState>();
    s->kind = kind;
    s->owner = &target.Owner();
    s->target = &target;
    s->duration = std::max(0.0f, duration);
    s->ease = ease;
    s->createdFrame = Time::FrameCount();
    return s;
}

}  // namespace

// TweenHandle ------------------------------------------------------------------------------------------

bool TweenHandle::IsActive() const {
    auto s = state.lock();
    return s && !s->done && s->owner;
}

// Leaves the transform at its last written pose and doesn't raise completion.
void TweenHandle::Kill() {
    if (auto s = state.lock()) s->done = true;
}

void TweenHandle::Complete() {
    auto s = state.lock();
    if (s && !s->done) Finish(*s);
}

// Takes effect at the next update even midway. Since the pose is recomputed from elapsed time,
// changing the ease of a running tween can make it jump.
TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto s = state.lock()) s->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::SetTimeMode(TimeMode mode) {
    if (auto s = state.lock()) s->mode = mode;
    return *this;
}

TweenHandle& TweenHandle::OnComplete(Callback<> callback) {
    if (auto s = state.lock()) s->onComplete = std::move(callback);
    return *this;
}

float TweenHandle::Elapsed() const {
    auto s = state.lock();
    // The last update usually steps past the end, so the excess is hidden: 0.52 s played of 0.5
    // reads as 0.5.
    return s ? std::min(s->elapsed, s->duration) : 0.0f;
}

float TweenHandle::Duration() const {
    auto s = state.lock();
    return s ? s->duration : 0.0f;
}

// Tween ------------------------------------------------------------------------------------------------

TweenHandle Tween::Start(std::shared_ptr<detail::TweenState> state) {
    Runner().tweens.push_back(state);
    return TweenHandle(std::move(state));
}

TweenHandle Tween::PunchRotation(Transform& target, Vec3 punchDegrees, float duration, int vibrato, float elasticity) {
    // An earlier punch still running would make this one start from a shaken rotation.
    for (const auto& other : Runner().tweens)
        if (!other->done && other->kind == TweenKind::Punch && other->target == &target && other->owner) Finish(*other);
    auto s = Make(TweenKind::Punch, target, duration, Ease::Linear);
    // Must be read after the loop above, which has put the rotation back to its resting value.
    s->fromRotation = target.LocalRotation();
    s->punch = punchDegrees;
    s->vibrato = vibrato;
    s->elasticity = elasticity;
    return Start(std::move(s));
}

TweenHandle Tween::Move(Transform& target, Vec3 position, float duration, Ease ease) {
    auto s = Make(TweenKind::Move, target, duration, ease);
    // World space is used for both ends, so a parent that moves meanwhile doesn't shift the path;
    // MoveLocal follows its parent instead.
    s->from = target.Position();
    s->to = position;
    return Start(std::move(s));
}

TweenHandle Tween::MoveLocal(Transform& target, Vec3 localPosition, float duration, Ease ease) {
    auto s = Make(TweenKind::MoveLocal, target, duration, ease);
    s->from = target.LocalPosition();
    s->to = localPosition;
    return Start(std::move(s));
}

TweenHandle Tween::Scale(Transform& target, Vec3 localScale, float duration, Ease ease) {
    auto s = Make(TweenKind::Scale, target, duration, ease);
    s->from = target.LocalScale();
    s->to = localScale;
    return Start(std::move(s));
}

TweenHandle Tween::Rotate(Transform& target, Vec3 localEulerDegrees, float duration, Ease ease) {
    auto s = Make(TweenKind::Rotate, target, duration, ease);
    s->fromRotation = target.LocalRotation();
    s->toRotation = QuatFromEulerDegrees(localEulerDegrees);
    // The shortest arc: q and -q are the same rotation, slerp takes the nearer one.
    if (glm::dot(s->fromRotation, s->toRotation) < 0) s->toRotation = -s->toRotation;
    return Start(std::move(s));
}

int Tween::KillAll(const Transform& target, bool complete) {
    Handle<TweenRunner>& handle = RunnerHandle();
    if (!handle) return 0;
    int count = 0;
    for (const auto& s : handle->tweens) {
        // Tweens already done or without an owner are left out of the count, though they may still
        // sit in the list until the next late update.
        if (s->done || s->target != &target || !s->owner) continue;
        ++count;
        if (complete)
            Finish(*s);
        else
            s->done = true;
    }
    return count;
}

int Tween::ActiveCount() {
    Handle<TweenRunner>& handle = RunnerHandle();
    if (!handle) return 0;
    return static_cast<int>(
        std::count_if(handle->tweens.begin(), handle->tweens.end(), [](const auto& s) { return !s->done && s->owner; }));
}

}  // namespace engine
