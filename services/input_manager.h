#pragma once
// Turns the pointer events that the UI event system delivers to the full-screen input surface into the
// game's input events: tap, hold, drag, release and swipe. One for the whole run; it survives scene loads.
//
// Order on a release that ends a drag: the event system delivers the release before the drag end, so
// OnReleaseEv comes before OnSwipeEv. Events without subscribers are not raised.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/pointer_events.h"
#include "services/swipe_type.h"

class InputManager : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
public:
    // The live input manager, or null.
    static InputManager* Instance();

    // The swipe of a drag from `start` to `end` (screen pixels): None unless one axis moved strictly
    // more than `minSwipeDistance`; horizontal only when strictly wider than tall.
    static SwipeType ClassifySwipe(engine::Vec2 start, engine::Vec2 end, float minSwipeDistance);

    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;
    void OnBeginDrag(const engine::PointerEventData& eventData) override;
    void OnDrag(const engine::PointerEventData& eventData) override;
    void OnEndDrag(const engine::PointerEventData& eventData) override;

    // Raises OnHoldEv; registered with the update service as a scene-bound per-frame handler while a
    // press is held.
    void HoldUpdate();

    bool IsHolding() const { return isHolding; }

    engine::Event<const engine::PointerEventData&> OnTapEv;   // every press
    engine::Event<> OnHoldEv;                                 // every frame while a press is held
    engine::Event<SwipeType> OnSwipeEv;                       // the end of every drag
    engine::Event<const engine::PointerEventData&> OnDragEv;  // every drag movement
    engine::Event<> OnReleaseEv;                              // every release

    float minSwipeDistance = 50.0f;  // screen pixels; set on the scene

    void OnCreate() override;

private:
    engine::Callback<> HoldCallback();

    bool isHolding = false;
    engine::Vec2 startDragPosition{0, 0};  // pointer position when the current drag began
};
