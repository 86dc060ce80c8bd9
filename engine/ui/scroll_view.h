#pragma once
// A scrolling list: a viewport that clips (it gets a RectMask) and a content rectangle, a child of the
// viewport, moved by dragging anywhere over the view. The content never leaves the viewport's edges:
// content shorter than the viewport stays at its top. After a release it glides on and slows down.
// Buttons inside the content still click on a tap; a drag scrolls instead of clicking.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_events.h"

namespace engine {

class RectTransform;

class ScrollView : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    bool vertical = true;
    bool horizontal = false;
    bool inertia = true;
    // Fraction of the glide speed left after one second.
    float decelerationRate = 0.135f;

    // The viewport gets a RectMask when it has none. The content should be a child of the viewport.
    void SetViewport(RectTransform* viewport);
    void SetContent(RectTransform* content);
    RectTransform* Viewport() const { return viewport.Get(); }
    RectTransform* Content() const { return content.Get(); }

    // Vertical position: 1 with the content's top at the viewport's top, 0 with its bottom at the
    // viewport's bottom (1 while the content fits).
    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float t);
    // Glide speed in the viewport's canvas units per second.
    Vec2 Velocity() const { return velocity; }
    void StopMovement() { velocity = {0, 0}; }

    void OnBeginDrag(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;
    void OnEndDrag(const PointerEventData& eventData) override;
    void OnLateUpdate() override;

private:
    // Moves the content by `delta` viewport units along the scrolling axes, keeping it inside; returns
    // the movement that was refused at the edges.
    Vec2 MoveContent(Vec2 delta);

    Handle<RectTransform> viewport;
    Handle<RectTransform> content;
    Vec2 velocity{0, 0};
    Vec2 dragMovement{0, 0};  // accepted content movement from drags since the last late update
    bool dragging = false;
};

}  // namespace engine
