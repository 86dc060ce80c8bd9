/*
 * Limits how far the GPU may lag by queueing fences oldest first and waiting on the front ones
 * once the limit is reached.
 */
#include "engine/render/gl/frame_fences.h"

#include "engine/render/gl/gl.h"

#include <algorithm>

namespace engine::gl {

// At least 1, since at 0 MakeRoom would go on to take from an empty queue.
void FrameFences::SetLimit(int framesInFlight) { limit = std::clamp(framesInFlight, 1, kMostInFlight); }

void FrameFences::MakeRoom() {
    // With a limit of 2 and two fences queued, one wait leaves one.
    while (fences.size() >= static_cast<size_t>(limit)) {
        const Fence oldest = fences.front();
        fences.pop_front();
        driver.wait(oldest);
        driver.release(oldest);
    }
}

void FrameFences::Place() {
    if (const Fence f = driver.place()) fences.push_back(f);
}

void FrameFences::FinishAll() {
    // Fences signal in the order placed, so the newest covers the rest.
    if (!fences.empty()) driver.wait(fences.back());
    Clear();
}

void FrameFences::Clear() {
    for (const Fence f : fences) driver.release(f);
    fences.clear();
}

FrameFences::Driver GlSyncDriver() {
    using Fence = FrameFences::Fence;
    return {
        [] { return static_cast<Fence>(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)); },
        [](Fence f) {
            // A frame never takes this long otherwise.
            constexpr GLuint64 kTimeoutNs = 500'000'000;
            // Without the flush, an unsubmitted fence could run out the timeout.
            glClientWaitSync(static_cast<GLsync>(f), GL_SYNC_FLUSH_COMMANDS_BIT, kTimeoutNs);
        },
        [](Fence f) { glDeleteSync(static_cast<GLsync>(f)); },
    };
}

}  // namespace engine::gl
