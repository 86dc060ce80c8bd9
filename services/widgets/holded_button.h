#pragma once
// A button that keeps clicking while it is held: the debug menu's camera arrows, a counter's plus and
// minus. While held it raises onClick once every frame, besides the normal click on release.
#include "engine/ui/button.h"

class HoldedButton : public engine::Button {
public:
    bool Holded() const { return holded; }

    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;
    void OnPointerExit(const engine::PointerEventData& eventData) override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    bool holded = false;
};
