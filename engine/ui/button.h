#pragma once
// A pressable control. A click (press and release over the button without dragging) raises onClick.
// While pressed the target graphic is tinted, and while not interactable (itself or through a canvas
// group above) it shows the disabled tint and ignores presses.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_events.h"

#include <vector>

namespace engine {

class Graphic;

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
public:
    Event<> onClick;
    bool interactable = true;
    // The graphic tinted by the button's state; none means the first Graphic on the button's object.
    Handle<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Interactable here and not turned off by a canvas group above.
    bool IsInteractable() const;
    // A pointer went down on the button and has not been released (press-and-hold), wherever it is now.
    bool IsHeld() const;
    // Held, with the pointer still over the button: what the pressed tint shows.
    bool IsPressed() const;
    // Seconds of real time since the hold began (0 when not held).
    float HeldSeconds() const;

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnPointerClick(const PointerEventData& eventData) override;
    void OnPointerEnter(const PointerEventData& eventData) override;
    void OnPointerExit(const PointerEventData& eventData) override;

    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;

private:
    Graphic* Target() const;
    void UpdateTint();

    struct Hold {
        int pointerId;
        bool over;
    };
    std::vector<Hold> holds;  // pointers pressed on the button
    double holdStart = 0;     // real time of the first press
};

}  // namespace engine
