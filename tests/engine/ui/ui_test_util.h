#pragma once
// Small builders for UI tests: a canvas, rectangles placed from their parent's bottom-left corner, and a
// component that writes down every pointer event it gets.
#include "engine/core/game_object.h"
#include "engine/testing/test_harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"

#include <string>
#include <vector>

namespace engine::uitest {

inline Canvas* MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0) {
    auto* go = GameObject::Create(name);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortOrder = sortOrder;
    return canvas;
}

// A RectTransform at `position` (its bottom-left corner, from the parent's bottom-left) of `size`.
inline GameObject* MakeRect(const std::string& name, Transform& parent, Vec2 position, Vec2 size) {
    auto* go = GameObject::Create(name, &parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return go;
}

// The same with an image on it (a raycast target unless told otherwise).
inline UIImage* MakeImage(const std::string& name, Transform& parent, Vec2 position, Vec2 size, bool raycastTarget = true) {
    auto* image = MakeRect(name, parent, position, size)->AddComponent<UIImage>();
    image->raycastTarget = raycastTarget;
    return image;
}

// Writes "<object>:<event>" for every event into a log shared by the test.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    explicit Recorder(std::vector<std::string>& log) : log(log) {}

    void OnPointerDown(const PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(const PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(const PointerEventData& e) override { Note("click", e); }
    void OnBeginDrag(const PointerEventData& e) override { Note("begin", e); }
    void OnDrag(const PointerEventData& e) override { Note("drag", e); }
    void OnEndDrag(const PointerEventData& e) override { Note("end", e); }

    std::vector<PointerEventData> events;

private:
    void Note(const char* what, const PointerEventData& e) {
        log.push_back(Owner().Name() + ":" + what);
        events.push_back(e);
    }
    std::vector<std::string>& log;
};

// Only presses and releases: a handler that does not take drags.
class PressRecorder : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    explicit PressRecorder(std::vector<std::string>& log) : log(log) {}
    void OnPointerDown(const PointerEventData&) override { log.push_back(Owner().Name() + ":down"); }
    void OnPointerUp(const PointerEventData&) override { log.push_back(Owner().Name() + ":up"); }
    void OnPointerClick(const PointerEventData&) override { log.push_back(Owner().Name() + ":click"); }

private:
    std::vector<std::string>& log;
};

}  // namespace engine::uitest
