#pragma once
// The Gameplay scene with its debug overlay, driven the way a tester does: taps and holds on the
// overlay's buttons, found by name.
#include "tests/gameplay/gameplay_test_support.h"

#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "services/debug/debug_menu.h"

#include <string_view>

namespace gameplay_test {

// The object named `name` at or below `root`, depth first; null when none.
inline engine::GameObject* FindBelow(engine::Transform& root, std::string_view name) {
    if (root.Owner().Name() == name) return &root.Owner();
    for (engine::Transform* child : root.Children())
        if (engine::GameObject* found = FindBelow(*child, name)) return found;
    return nullptr;
}

class OverlayHarness : public SceneHarness {
public:
    using SceneHarness::SceneHarness;

    DebugMenu& Menu() const { return *DebugMenu::Instance(); }
    engine::GameObject* Part(std::string_view name) const { return FindBelow(Menu().GetTransform(), name); }
    // The screen centre of the overlay part `name`.
    engine::Vec2 Centre(std::string_view name) const {
        engine::GameObject* part = Part(name);
        if (!part) return {-1, -1};
        const engine::UIRect r = part->GetComponent<engine::RectTransform>()->ScreenRect();
        return r.Center();
    }
    void TapPart(std::string_view name) {
        h.Tap(Centre(name));
        h.Frames(2);
    }
    void HoldPart(std::string_view name, int frames) {
        const engine::Vec2 at = Centre(name);
        h.PointerDown(at);
        h.Frames(frames);
        h.PointerUp(at);
        h.Frames(2);
    }
};

}  // namespace gameplay_test
