#include "engine/ui/event_system.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/pointer_input.h"
#include "engine/render/ui_draw_queue.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_drawing.h"
#include "engine/ui/ui_element.h"

#include <algorithm>

namespace engine {
namespace {

// Live handlers of interface H on an object: components that are enabled, active and not being destroyed.
template <typename H>
std::vector<H*> HandlersOn(GameObject& object) {
    std::vector<H*> out;
    if (!object.IsAlive() || !object.ActiveInHierarchy()) return out;
    for (auto& c : object.Components()) {
        if (!c->IsActiveAndEnabled() || c->IsBeingDestroyed()) continue;
        if (auto* h = dynamic_cast<H*>(c.get())) out.push_back(h);
    }
    return out;
}

// The nearest object at or above `start` with a live handler of H.
template <typename H>
GameObject* FindHandler(GameObject* start) {
    for (Transform* t = start ? &start->GetTransform() : nullptr; t; t = t->Parent())
        if (!HandlersOn<H>(t->Owner()).empty()) return &t->Owner();
    return nullptr;
}

GameObject* FindDragHandler(GameObject* start) {
    for (Transform* t = start ? &start->GetTransform() : nullptr; t; t = t->Parent()) {
        GameObject& o = t->Owner();
        if (!HandlersOn<IDragHandler>(o).empty() || !HandlersOn<IBeginDragHandler>(o).empty() ||
            !HandlersOn<IEndDragHandler>(o).empty())
            return &o;
    }
    return nullptr;
}

// Calls `call` on every handler of H on the target; handlers gone in the meantime are skipped, since
// destruction waits for the end of the frame and deactivation is checked again before each call.
template <typename H, typename F>
void Send(const Handle<GameObject>& target, F call) {
    GameObject* o = target.Get();
    if (!o) return;
    for (H* h : HandlersOn<H>(*o)) {
        auto* c = dynamic_cast<Component*>(h);
        if (!target.Get() || (c && (!c->IsActiveAndEnabled() || c->IsBeingDestroyed()))) continue;
        call(*h);
    }
}

bool Hits(const UIElement& e, Vec2 p) {
    if (e.clipped && !e.clip.Contains(p)) return false;
    return e.space.ContainsScreenPoint(p);
}

}  // namespace

EventSystem* EventSystem::Current() { return Engine::Exists() ? Engine::Current().GetModule<EventSystem>() : nullptr; }

std::vector<GameObject*> EventSystem::RaycastAll(Vec2 p) const {
    std::vector<GameObject*> hits;  // in drawing order; reversed below
    ForEachUIElement([&](const UIElement& e) {
        if (!e.blocksRaycasts) return;
        for (auto& c : e.object->Components()) {
            auto* g = dynamic_cast<const Graphic*>(c.get());
            if (g && g->raycastTarget && g->Enabled() && !g->IsBeingDestroyed() && Hits(e, p)) {
                hits.push_back(e.object);
                return;
            }
        }
    });
    std::reverse(hits.begin(), hits.end());
    return hits;
}

GameObject* EventSystem::Raycast(Vec2 p) const {
    auto hits = RaycastAll(p);
    return hits.empty() ? nullptr : hits.front();
}

void EventSystem::BeginFrame() {
    for (const RawPointerEvent& e : PointerInput::Drain()) {
        switch (e.type) {
            case RawPointerEvent::Type::Down:
                HandleDown(e.pointerId, e.position);
                break;
            case RawPointerEvent::Type::Move:
                HandleMove(e.pointerId, e.position);
                break;
            case RawPointerEvent::Type::Up:
                HandleUp(e.pointerId, e.position);
                break;
        }
    }
}

void EventSystem::BeforeRender() {
    // The queue starts each frame empty; the UI appends to whatever else this frame asked to draw.
    // Without anything to draw it (a headless game) the list is not built and holds nothing.
    if (Engine::Current().Config().drawsUI)
        BuildUIDrawList(UIDrawQueue::Get());
    else
        UIDrawQueue::Clear();
}

void EventSystem::Shutdown() { pointers.clear(); }

void EventSystem::HandleDown(int id, Vec2 position) {
    // A second press of a pointer that is already down means its release was lost: finish that gesture.
    if (pointers.count(id)) HandleUp(id, pointers[id].data.position);
    PointerState& p = pointers[id];
    p.data = PointerEventData{};
    p.data.pointerId = id;
    p.data.position = position;
    p.data.pressPosition = position;
    GameObject* hit = Raycast(position);
    UpdateHover(p, hit);
    GameObject* press = FindHandler<IPointerDownHandler>(hit);
    p.clickTarget = FindHandler<IPointerClickHandler>(hit);
    // Without a pointer-down handler, the click handler counts as what was pressed (it gets the release).
    p.pressTarget = press ? press : p.clickTarget.Get();
    p.dragTarget = FindDragHandler(hit);
    p.data.pointerPress = p.pressTarget.Get();
    if (press) Send<IPointerDownHandler>(p.pressTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(p.data); });
}

void EventSystem::HandleMove(int id, Vec2 position) {
    auto it = pointers.find(id);
    if (it == pointers.end()) return;  // hovering without a press has no events on a touch screen
    PointerState& p = it->second;
    p.data.delta = position - p.data.position;
    p.data.position = position;
    p.data.pointerPress = p.pressTarget.Get();
    UpdateHover(p, Raycast(position));
    if (!p.data.dragging && p.dragTarget && glm::length(position - p.data.pressPosition) >= dragThreshold) {
        p.data.dragging = true;
        Send<IBeginDragHandler>(p.dragTarget, [&](IBeginDragHandler& h) { h.OnBeginDrag(p.data); });
    }
    if (p.data.dragging) Send<IDragHandler>(p.dragTarget, [&](IDragHandler& h) { h.OnDrag(p.data); });
}

void EventSystem::HandleUp(int id, Vec2 position) {
    auto it = pointers.find(id);
    if (it == pointers.end()) return;
    PointerState p = std::move(it->second);  // handlers may press again; this gesture is over
    pointers.erase(it);
    p.data.delta = position - p.data.position;
    p.data.position = position;
    p.data.pointerPress = p.pressTarget.Get();
    GameObject* hit = Raycast(position);
    Send<IPointerUpHandler>(p.pressTarget, [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
    if (!p.data.dragging && p.clickTarget && FindHandler<IPointerClickHandler>(hit) == p.clickTarget.Get())
        Send<IPointerClickHandler>(p.clickTarget, [&](IPointerClickHandler& h) { h.OnPointerClick(p.data); });
    if (p.data.dragging) Send<IEndDragHandler>(p.dragTarget, [&](IEndDragHandler& h) { h.OnEndDrag(p.data); });
    p.data.dragging = false;
    UpdateHover(p, nullptr);  // the finger lifts off everything
}

void EventSystem::UpdateHover(PointerState& p, GameObject* hit) {
    std::vector<Handle<GameObject>> now;
    for (Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent()) now.emplace_back(&t->Owner());
    auto contains = [](const std::vector<Handle<GameObject>>& list, const Handle<GameObject>& h) {
        return std::find(list.begin(), list.end(), h) != list.end();
    };
    const auto before = std::move(p.hovered);
    p.hovered = now;
    for (const auto& h : before)
        if (h && !contains(now, h)) Send<IPointerExitHandler>(h, [&](IPointerExitHandler& x) { x.OnPointerExit(p.data); });
    for (auto it = now.rbegin(); it != now.rend(); ++it)
        if (!contains(before, *it)) Send<IPointerEnterHandler>(*it, [&](IPointerEnterHandler& x) { x.OnPointerEnter(p.data); });
}

}  // namespace engine
