#include "services/widgets/holded_button.h"

void HoldedButton::OnPointerDown(const engine::PointerEventData& eventData) {
    engine::Button::OnPointerDown(eventData);
    holded = IsInteractable();
}

void HoldedButton::OnPointerUp(const engine::PointerEventData& eventData) {
    engine::Button::OnPointerUp(eventData);
    holded = false;
}

void HoldedButton::OnPointerExit(const engine::PointerEventData& eventData) {
    engine::Button::OnPointerExit(eventData);
    holded = false;
}

void HoldedButton::OnUpdate() {
    if (holded) onClick.Raise();
}

// A button switched off in the middle of a hold gets no release; it must not resume clicking when it
// comes back.
void HoldedButton::OnDisable() {
    engine::Button::OnDisable();
    holded = false;
}
