#pragma once
// A development probe for pointer events: put it on an element with a raycast target and it writes
// every pointer event it gets to the log ("Mouse Clicked!", "Mouse Down!", "Mouse Enter!", "Mouse Up!",
// "Mouse Exit!"). Before its first frame it makes sure the engine delivers pointer events at all (it
// installs the UI event system when none is), and warns when its object cannot be hit.
#include "engine/core/component.h"
#include "engine/ui/pointer_events.h"

class SPRITEBUTTON : public engine::Component,
                     public engine::IPointerClickHandler,
                     public engine::IPointerDownHandler,
                     public engine::IPointerEnterHandler,
                     public engine::IPointerUpHandler,
                     public engine::IPointerExitHandler {
public:
    void OnPointerClick(const engine::PointerEventData& eventData) override;
    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnPointerEnter(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;
    void OnPointerExit(const engine::PointerEventData& eventData) override;

    void OnStart() override;
};
