/*
 * Tracks which pointers hold a pressable control and turns that into a tint and a click event.
 * Pointer events add, update or remove entries in holds, and the held, pressed and duration
 * queries read that list. OnLateUpdate checks again each frame because interactability can change
 * without a pointer event.
 */
#include "engine/ui/button.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

#include <algorithm>

namespace engine {

bool Button::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(Owner()); }

bool Button::IsHeld() const { return !holds.empty() && IsInteractable() && IsActiveAndEnabled(); }

bool Button::IsPressed() const {
    return IsHeld() && std::any_of(holds.begin(), holds.end(), [](const Hold& h) { return h.over; });
}

float Button::HeldSeconds() const { return IsHeld() ? static_cast<float>(Time::RealNow() - holdStart) : 0.0f; }

void Button::OnPointerDown(const PointerEventData& e) {
    if (!IsInteractable()) return;
    // A repeated press of the same id replaces its entry, so holds keeps at most one per pointer.
    std::erase_if(holds, [&](const Hold& h) { return h.pointerId == e.pointerId; });
    // Later fingers do not restart the clock: with presses at 10 s and 12 s, HeldSeconds gives 5
    // at 15 s, even if the first finger has lifted.
    if (holds.empty()) holdStart = Time::RealNow();
    // Starts as over because the event system sends the enter event before the press, when there
    // is no entry to mark yet.
    holds.push_back({e.pointerId, true});
    UpdateTint();
}

void Button::OnPointerUp(const PointerEventData& e) {
    std::erase_if(holds, [&](const Hold& h) { return h.pointerId == e.pointerId; });
    UpdateTint();
}

void Button::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    onClick.Raise();
}

void Button::OnPointerEnter(const PointerEventData& e) {
    for (Hold& h : holds)
        if (h.pointerId == e.pointerId) h.over = true;
    UpdateTint();
}

void Button::OnPointerExit(const PointerEventData& e) {
    for (Hold& h : holds)
        if (h.pointerId == e.pointerId) h.over = false;
    UpdateTint();
}

void Button::OnEnable() { UpdateTint(); }

void Button::OnDisable() {
    // Without this, a press from before the disabling would count as held again after re-enabling.
    holds.clear();
    if (Graphic* g = Target()) g->SetTint({1, 1, 1, 1});
}

void Button::OnLateUpdate() {
    // Interaction may have been switched off (here or by a canvas group) in the middle of a hold.
    if (!holds.empty() && !IsInteractable()) holds.clear();
    UpdateTint();
}

Graphic* Button::Target() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

void Button::UpdateTint() {
    Graphic* g = Target();
    if (!g) return;
    g->SetTint(!IsInteractable() ? disabledColor : IsPressed() ? pressedColor : normalColor);
}

}  // namespace engine
