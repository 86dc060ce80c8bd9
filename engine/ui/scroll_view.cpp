#include "engine/ui/scroll_view.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kStopSpeed = 1;  // canvas units per second below which a glide ends

// The legal shift of a content edge along one axis: the content must cover the viewport when larger,
// and keep its start edge (top, or left) on the viewport's when smaller.
float Correction(float contentStart, float contentSize, float viewStart, float viewSize, bool startIsMax) {
    const float over = std::max(0.0f, contentSize - viewSize);
    // Measured so that positive is "scrolled further": top moves up, left moves left.
    const float scrolled = startIsMax ? contentStart - viewStart : viewStart - contentStart;
    const float clamped = std::clamp(scrolled, 0.0f, over);
    return startIsMax ? clamped - scrolled : scrolled - clamped;
}
}  // namespace

void ScrollView::SetViewport(RectTransform* v) {
    viewport = v;
    if (v && !v->GetComponent<RectMask>()) v->Owner().AddComponent<RectMask>();
}

void ScrollView::SetContent(RectTransform* c) { content = c; }

Vec2 ScrollView::MoveContent(Vec2 delta) {
    RectTransform* c = content.Get();
    RectTransform* v = viewport.Get();
    if (!c || !v) return {0, 0};
    if (!vertical) delta.y = 0;
    if (!horizontal) delta.x = 0;
    c->anchoredPosition += delta;
    const UIRect view = v->Rect();
    const UIRect r = c->RectInParent(view);
    Vec2 fix{0, 0};
    if (vertical) fix.y = Correction(r.max.y, r.Height(), view.max.y, view.Height(), true);
    if (horizontal) fix.x = Correction(r.min.x, r.Width(), view.min.x, view.Width(), false);
    c->anchoredPosition += fix;
    return fix;
}

float ScrollView::VerticalNormalizedPosition() const {
    RectTransform* c = content.Get();
    RectTransform* v = viewport.Get();
    if (!c || !v) return 1;
    const UIRect view = v->Rect();
    const UIRect r = c->RectInParent(view);
    const float over = r.Height() - view.Height();
    if (over <= 0) return 1;
    return std::clamp(1 - (r.max.y - view.max.y) / over, 0.0f, 1.0f);
}

void ScrollView::SetVerticalNormalizedPosition(float t) {
    RectTransform* c = content.Get();
    RectTransform* v = viewport.Get();
    if (!c || !v) return;
    const UIRect view = v->Rect();
    const UIRect r = c->RectInParent(view);
    const float over = std::max(0.0f, r.Height() - view.Height());
    const float wantedTop = view.max.y + (1 - std::clamp(t, 0.0f, 1.0f)) * over;
    c->anchoredPosition.y += wantedTop - r.max.y;
    velocity = {0, 0};
}

void ScrollView::OnBeginDrag(const PointerEventData&) {
    dragging = true;
    velocity = {0, 0};
    dragMovement = {0, 0};
}

void ScrollView::OnDrag(const PointerEventData& e) {
    RectTransform* v = viewport.Get();
    if (!v || !content) return;
    const auto space = v->Space();
    if (!space) return;
    // The pointer's screen movement in the viewport's units.
    const Vec2 delta = space->toScreen.Inverse().ApplyVector(e.delta);
    const Vec2 refused = MoveContent(delta);
    dragMovement += delta + refused;
}

void ScrollView::OnEndDrag(const PointerEventData&) {
    dragging = false;
    if (!inertia) velocity = {0, 0};
}

void ScrollView::OnLateUpdate() {
    // Real time: lists keep scrolling while the game is paused.
    const float dt = Time::UnscaledDeltaTime();
    if (dragging) {
        // The glide speed follows the last part of the drag, smoothed over a few frames; a finger that
        // stops before lifting leaves little speed.
        if (dt > 0) velocity += (dragMovement / dt - velocity) * std::min(1.0f, dt * 10);
        dragMovement = {0, 0};
        return;
    }
    if (velocity.x == 0 && velocity.y == 0) {
        MoveContent({0, 0});  // keep content that changed size inside the edges
        return;
    }
    const Vec2 refused = MoveContent(velocity * dt);
    velocity *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
    if (refused.x != 0) velocity.x = 0;
    if (refused.y != 0) velocity.y = 0;
    if (glm::length(velocity) < kStopSpeed) velocity = {0, 0};
}

}  // namespace engine
