/*
 * Keeps a number inside a range and ties it to the pointer and to two optional rectangles. A press
 * or drag becomes a fraction across a horizontal area, then runs through SetNormalizedValue and
 * SetValue, which clamp it, refresh the visuals and raise the event on a change. Visuals are
 * derived again in each late update, so direct edits of the public range fields show without a set
 * call.
 */
#include "engine/ui/slider.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Slider::Clamp(float v) const {
    // Sorting the ends allows a reversed range, as std::clamp needs lo <= hi.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    const float before = value;
    SetValueWithoutNotify(v);
    // Compared after clamping and rounding, so a drag within one whole-number step raises nothing.
    if (value != before) onValueChanged.Raise(value);
}

void Slider::SetValueWithoutNotify(float v) {
    value = Clamp(v);
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    if (maxValue == minValue) return 0;
    // Works reversed too: from 10 to 0, value 7.5 gives -2.5 / -10 = 0.25.
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

bool Slider::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(Owner()); }

void Slider::OnPointerDown(const PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnBeginDrag(const PointerEventData&) {}  // claims the drag so an enclosing scroll view keeps still

void Slider::OnDrag(const PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnEnable() { SetValueWithoutNotify(value); }
void Slider::OnLateUpdate() { UpdateVisuals(); }

void Slider::SetFromPointer(Vec2 screenPoint) {
    const RectTransform* area = nullptr;
    for (const Handle<RectTransform>& part : {handleRect, fillRect}) {
        if (!area && part) {
            const Transform* parent = part->GetTransform().Parent();
            if (parent) area = parent->Owner().GetComponent<RectTransform>();
        }
    }
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    const auto space = area->Space();
    if (!space || space->rect.Width() <= 0) return;
    const Vec2 local = space->toScreen.Inverse().Apply(screenPoint);
    // With min.x -100 and width 200, local.x 50 gives 0.75.
    SetNormalizedValue((local.x - space->rect.min.x) / space->rect.Width());
}

void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin.x = 0;
        fill->anchorMax.x = t;
    }
    if (RectTransform* handle = handleRect.Get()) handle->anchorMin.x = handle->anchorMax.x = t;
}

}  // namespace engine
