#pragma once
// How many frames the driver may hold at once. A fence goes in after each frame's commands; before the next
// frame is sent, the oldest is waited for while as many frames as may be in flight are still unfinished.
// With one, the main thread sends nothing while the driver draws the last frame: sending and drawing take
// turns. With two, the main thread works out and sends a frame while the driver (a phone's GPU, or the
// software rasteriser's threads) still draws the one before, and the queue stays bounded, so the driver
// never falls frames behind and grows its memory.
#include "engine/render/renderer.h"

#include <cstddef>
#include <deque>

namespace engine::gl {

class FrameFences {
public:
    using Fence = void*;
    // What a fence is to the driver; the renderer gives GL's sync objects, tests their own.
    struct Driver {
        Fence (*place)();     // after the commands so far
        void (*wait)(Fence);  // until the commands before it are done (or the driver gives up)
        void (*release)(Fence);
    };
    static constexpr int kMostInFlight = RendererSettings::kMostFramesInFlight;

    explicit FrameFences(Driver driver) : driver(driver) {}
    FrameFences(const FrameFences&) = delete;
    FrameFences& operator=(const FrameFences&) = delete;
    // Fences still held go with the context, which may already be gone: Clear first while it is current.
    ~FrameFences() = default;

    // 1 to kMostInFlight; other values are brought into that range.
    void SetLimit(int framesInFlight);
    // Before a frame's commands: waits for the oldest frames until fewer than the limit are unfinished.
    void MakeRoom();
    // After a frame's commands.
    void Place();
    // Waits until every frame sent is drawn: for the newest fence only, since the driver finishes frames in
    // the order they were sent; then frees them all.
    void FinishAll();
    // Forgets every fence without waiting (the context is going away).
    void Clear();
    size_t Pending() const { return fences.size(); }

private:
    Driver driver;
    int limit = 1;
    std::deque<Fence> fences;  // oldest first
};

// GL's sync objects, with a bound on each wait for a lost context or a stuck driver.
FrameFences::Driver GlSyncDriver();

}  // namespace engine::gl
