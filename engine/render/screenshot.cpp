/*
 * Holds one file request and one in-memory capture, both in a single static state. The renderer
 * asks Wanted() whether to read a frame back, then hands the pixels to Deliver(), which serves
 * whichever of the two is due.
 */
#include "engine/render/screenshot.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {
struct State {
    std::string path;
    int64_t frame = -1;
    AfterScreenshot after = AfterScreenshot::KeepRunning;
    bool captureWanted = false;
    std::optional<Image> captured;
    std::string lastWritten;
    bool lastFailed = false;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void Screenshot::Request(std::string path, int64_t frame, AfterScreenshot after) {
    S().path = std::move(path);
    S().frame = frame;
    S().after = after;
}

void Screenshot::RequestCapture() {
    S().captureWanted = true;
    S().captured.reset();
}

std::optional<Image> Screenshot::TakeCapture() {
    // A moved-from optional still holds a value, so without the reset a second call would return a
    // hollow image instead of nothing.
    auto out = std::move(S().captured);
    S().captured.reset();
    return out;
}

const std::string& Screenshot::LastWritten() { return S().lastWritten; }
bool Screenshot::LastFailed() { return S().lastFailed; }

bool Screenshot::Wanted(int64_t frame) { return S().captureWanted || (!S().path.empty() && frame >= S().frame); }

void Screenshot::Deliver(int64_t frame, const Image& image) {
    State& s = S();
    if (s.captureWanted) {
        s.captureWanted = false;
        s.captured = image;
    }
    // A capture can bring a frame here early: with a file request for frame 10, frame 8 fills the
    // capture and the file keeps waiting.
    if (s.path.empty() || frame < s.frame) return;
    std::string error;
    s.lastFailed = !image.SavePng(s.path, &error);
    if (s.lastFailed)
        Log::Error("Screenshot: {}", error);
    else
        Log::Info("Screenshot of frame {} written to {}", frame, s.path);
    s.lastWritten = s.path;
    // An empty path ends the request, after a failed save too, so nothing is retried.
    s.path.clear();
    if (s.after == AfterScreenshot::Quit && Engine::Exists()) Engine::Current().RequestQuit();
}

void Screenshot::Reset() { S() = State{}; }

}  // namespace engine
