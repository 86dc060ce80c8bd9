/*
 * Keeps one static draw list stamped with its frame number and empties it when Get() sees a
 * different number; without an engine that number is -1.
 */
#include "engine/render/ui_draw_queue.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace engine {
namespace {
struct Queue {
    UIDrawList list;
    int64_t frame = -1;  // the frame whose commands `list` holds
};
Queue& Q() {
    static Queue q;
    return q;
}
}  // namespace

UIDrawList& UIDrawQueue::Get() {
    Queue& q = Q();
    const int64_t frame = Engine::Exists() ? Time::FrameCount() : -1;
    if (frame != q.frame) {
        q.list.Clear();
        q.frame = frame;
    }
    return q.list;
}

void UIDrawQueue::Clear() { Q().list.Clear(); }

}  // namespace engine
