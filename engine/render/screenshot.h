#pragma once
// Pictures of rendered frames. The renderer reads the frame back after drawing it when a request is due.
// Without a window nothing is rendered, so requests stay pending.
#include "engine/render/image.h"

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

enum class AfterScreenshot { KeepRunning, Quit };

class Screenshot {
public:
    // Writes frame `frame` (Time::FrameCount() of that frame, counted from 1) as a PNG at `path`, then
    // keeps running or asks the engine to quit. A later request replaces an earlier one.
    static void Request(std::string path, int64_t frame, AfterScreenshot after = AfterScreenshot::KeepRunning);
    // Keeps the next rendered frame in memory for TakeCapture() (tests read pixels from it).
    static void RequestCapture();
    static std::optional<Image> TakeCapture();
    // The file written last, empty when none; and whether writing it failed.
    static const std::string& LastWritten();
    static bool LastFailed();

    // Renderer side: true when the frame being rendered must be read back.
    static bool Wanted(int64_t frame);
    static void Deliver(int64_t frame, const Image& image);
    static void Reset();
};

}  // namespace engine
