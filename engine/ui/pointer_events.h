#pragma once
// Pointer (touch or mouse) events as the UI event system delivers them to UI elements.
// Screen coordinates are pixels with the origin at the bottom-left corner and y pointing up.
#include "engine/core/math.h"

namespace engine {

class GameObject;

struct PointerEventData {
    int pointerId = 0;
    Vec2 position{0, 0};       // current position
    Vec2 delta{0, 0};          // movement since the previous event of this pointer
    Vec2 pressPosition{0, 0};  // where the press began
    bool dragging = false;
    GameObject* pointerPress = nullptr;  // the element that received the press (valid during the event only)
};

// Interfaces a component implements to receive pointer events on its UI element.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& eventData) = 0;
};

}  // namespace engine

namespace engine {

// Entering and leaving: while a pointer is pressed, the event system tells the elements under it when it
// comes over them (on the press, and when a moving press reaches them) and when it leaves them (when a
// moving press leaves, and on the release). Every element on the path from the hit element up to the
// root that implements the interface is told.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& eventData) = 0;
};

}  // namespace engine
