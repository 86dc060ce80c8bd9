/*
 * Writes one fixed log line for each pointer callback without reading the event data, after
 * OnStart has checked that such callbacks can arrive.
 */
#include "services/widgets/spritebutton.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

#include <memory>

void SPRITEBUTTON::OnPointerClick(const engine::PointerEventData&) { engine::Log::Info("Mouse Clicked!"); }

void SPRITEBUTTON::OnPointerDown(const engine::PointerEventData&) { engine::Log::Info("Mouse Down!"); }

void SPRITEBUTTON::OnPointerEnter(const engine::PointerEventData&) { engine::Log::Info("Mouse Enter!"); }

void SPRITEBUTTON::OnPointerUp(const engine::PointerEventData&) { engine::Log::Info("Mouse Up!"); }

void SPRITEBUTTON::OnPointerExit(const engine::PointerEventData&) { engine::Log::Info("Mouse Exit!"); }

void SPRITEBUTTON::OnStart() {
    // Adds nothing when an event system is already current.
    if (!engine::EventSystem::Current()) engine::Engine::Current().AddModule(std::make_unique<engine::EventSystem>());
    const engine::Graphic* graphic = GetComponent<engine::Graphic>();
    // This check runs once and changes nothing, so a graphic that is added or switched on later
    // still works but does not take the warning back.
    if (!graphic || !graphic->raycastTarget)
        engine::Log::Warning("SPRITEBUTTON on '{}': the object has no raycast target and gets no pointer events", Owner().Name());
}
