/*
 * Keeps one process-wide queue of raw pointer events and one screen size, both created on first
 * use. Draining swaps the queue with an empty vector, so an event is handed over at most once, in
 * arrival order.
 */
#include "engine/input/pointer_input.h"

namespace engine {
namespace {
std::vector<RawPointerEvent>& Pending() {
    static std::vector<RawPointerEvent> events;
    return events;
}
Vec2& Size() {
    static Vec2 size{540, 960};
    return size;
}
}  // namespace

void PointerInput::Queue(const RawPointerEvent& e) { Pending().push_back(e); }
std::vector<RawPointerEvent> PointerInput::Drain() {
    std::vector<RawPointerEvent> out;
    out.swap(Pending());
    return out;
}
void PointerInput::Clear() { Pending().clear(); }
Vec2 PointerInput::ScreenSize() { return Size(); }
void PointerInput::SetScreenSize(Vec2 size) { Size() = size; }

}  // namespace engine
