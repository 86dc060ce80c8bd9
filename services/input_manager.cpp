/*
 * Turns pointer callbacks into game events. A press raises the tap and registers a per-frame
 * handler with the update service, which drives the hold event until a release removes it. A drag
 * stores its start position, and its end compares the two points to name the swipe.
 */
#include "services/input_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_instance.h"
#include "engine/core/world.h"
#include "services/update_service.h"

#include <cmath>

namespace {
// Survives scene loads; a later copy destroys its object.
using TheInstance = engine::SceneInstance<InputManager>;
}  // namespace

InputManager* InputManager::Instance() { return TheInstance::Get(); }

void InputManager::OnCreate() {
    if (!TheInstance::Claim(this)) {
        engine::GameObject::Destroy(&Owner());
        return;
    }
    engine::DontDestroyOnLoad(&Owner());
}

engine::Callback<> InputManager::HoldCallback() { return engine::Callback<>::Bind(this, &InputManager::HoldUpdate); }

void InputManager::OnPointerDown(const engine::PointerEventData& eventData) {
    OnTapEv.RaiseIfSubscribed(eventData);
    // A second press during a hold still raises the tap, but must not register the per-frame
    // handler twice.
    if (isHolding) return;
    UpdateService* updates = UpdateService::Instance();
    if (!updates) {
        engine::Log::Error("InputManager: no update service; holds are not reported");
        return;
    }
    isHolding = true;
    updates->AddOnUpdateHandler(HoldCallback(), false);
}

void InputManager::HoldUpdate() { OnHoldEv.RaiseIfSubscribed(); }

// A release ends the hold whichever pointer it comes from, and OnReleaseEv is raised even when no
// hold was started.
void InputManager::OnPointerUp(const engine::PointerEventData&) {
    if (UpdateService* updates = UpdateService::Instance()) updates->RemoveOnUpdateHandler(HoldCallback(), false);
    isHolding = false;
    OnReleaseEv.RaiseIfSubscribed();
}

void InputManager::OnBeginDrag(const engine::PointerEventData& eventData) { startDragPosition = eventData.position; }

void InputManager::OnDrag(const engine::PointerEventData& eventData) { OnDragEv.RaiseIfSubscribed(eventData); }

void InputManager::OnEndDrag(const engine::PointerEventData& eventData) {
    OnSwipeEv.RaiseIfSubscribed(ClassifySwipe(startDragPosition, eventData.position, minSwipeDistance));
}

// With a minimum of 50, a move of (50, -50) gives None, (60, 20) gives Right, and the tie (60, 60)
// falls through to the vertical test and gives Up.
SwipeType InputManager::ClassifySwipe(engine::Vec2 start, engine::Vec2 end, float minSwipeDistance) {
    const float dx = end.x - start.x;
    const float dy = end.y - start.y;
    if (std::abs(dx) <= minSwipeDistance && std::abs(dy) <= minSwipeDistance) return SwipeType::None;
    if (std::abs(dx) > std::abs(dy)) return end.x < start.x ? SwipeType::Left : SwipeType::Right;
    return end.y < start.y ? SwipeType::Down : SwipeType::Up;
}
