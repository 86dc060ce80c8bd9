#pragma once
// A horizontal value control, left (minValue) to right (maxValue). Pressing or dragging on it sets the
// value from the pointer's position across the fill area. The fill rectangle is stretched from the left
// edge to the value and the handle is anchored at it.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_events.h"

namespace engine {

class RectTransform;

class Slider : public Component, public IPointerDownHandler, public IBeginDragHandler, public IDragHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;  // values round to integers
    bool interactable = true;
    // Optional parts; the pointer maps across the handle's parent (else the fill's parent, else the
    // slider itself), so the handle's travel area sets the ends.
    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;
    // Raised with the new value when a set (by code or by the pointer) changes it.
    Event<float> onValueChanged;

    float Value() const { return value; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // 0 at minValue, 1 at maxValue (0 when the range is empty).
    float NormalizedValue() const;
    void SetNormalizedValue(float t);
    bool IsInteractable() const;

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnBeginDrag(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;

    void OnEnable() override;
    void OnLateUpdate() override;

private:
    float Clamp(float v) const;
    void SetFromPointer(Vec2 screenPoint);
    void UpdateVisuals();

    float value = 0;
};

}  // namespace engine
