#pragma once
// The UI event system: the engine module that turns raw pointer input into pointer events on UI
// elements, and fills the UI draw list each frame.
//
// In the frame (see engine/core/engine.h): at input time (BeginFrame) it drains PointerInput and handles
// the events in the order they came; just before rendering (BeforeRender) it fills this frame's UI draw
// queue, which the window's renderer then draws.
//
// A press goes to the topmost raycast target under it (reverse drawing order: UIImage and Text with
// raycastTarget, InputSurface; inside an enabled canvas, not under a group that lets presses through, not
// clipped away). Each event then goes to the nearest object at or above the hit that handles it:
//   press    -> pointer down (the object that takes it is the press target)
//   move     -> once the pointer is `dragThreshold` pixels from the press: begin drag, then drag; later
//               moves: drag, with the movement since the previous event as delta
//   release  -> pointer up to the press target; then click, when the release is over the same click
//               handler that was under the press and no drag began; then end drag, when one began
// Pointers are tracked by id, so fingers gesture independently. Objects destroyed or deactivated during
// a gesture simply stop receiving its events.
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_geometry.h"

#include <map>
#include <vector>

namespace engine {

class GameObject;

class EventSystem : public EngineModule {
public:
    ModulePhase Phase() const override { return ModulePhase::UIEvents; }
    float dragThreshold = 10;  // screen pixels from the press position before a drag begins

    // The engine's event system, or null when none is installed.
    static EventSystem* Current();

    // The topmost raycast target under a screen point, or null.
    GameObject* Raycast(Vec2 screenPoint) const;
    // Every raycast target under the point, topmost first.
    std::vector<GameObject*> RaycastAll(Vec2 screenPoint) const;
    // True while the pointer with this id is pressed.
    bool IsPointerDown(int pointerId) const { return pointers.count(pointerId) != 0; }

    void BeginFrame() override;
    void BeforeRender() override;
    void Shutdown() override;

private:
    struct PointerState {
        PointerEventData data;
        Handle<GameObject> pressTarget;           // got the pointer down
        Handle<GameObject> clickTarget;           // click handler under the press
        Handle<GameObject> dragTarget;            // drag handler under the press
        std::vector<Handle<GameObject>> hovered;  // hit object and its ancestors, hit first
    };
    void HandleDown(int id, Vec2 position);
    void HandleMove(int id, Vec2 position);
    void HandleUp(int id, Vec2 position);
    void UpdateHover(PointerState& p, GameObject* hit);

    std::map<int, PointerState> pointers;
};

}  // namespace engine
