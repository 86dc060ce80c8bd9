#pragma once
// When a window shows the frames drawn into it, and how much of the time that takes is a frame's own work.
//
// On screen, a frame is shown as the next one is drawn, not at the end of its own drawing. The software
// driver's swap waits until the frame is drawn and then copies it to the display: shown at once, every
// frame would wait for the rasteriser's threads after sending its work, and they would sit idle while the
// game waited for its next frame's start. Shown a frame later (as a phone's GPU shows frames in flight),
// the rasteriser draws while the game waits. What the driver still had to draw is waited for before the
// swap and counts as the frame's work; the swap itself does not, since on a display that keeps to its
// refresh it waits for that, which says nothing about what a frame costs. An offscreen surface shows
// nothing: its swap stays at the end of each frame.
#include <chrono>
#include <functional>

namespace engine::window {

class FramePresenter {
public:
    using Steady = std::chrono::steady_clock;
    struct Steps {
        std::function<void()> finishDrawing;  // until the driver has drawn every frame sent
        std::function<void()> swap;           // shows what the window's buffer holds
        std::function<void()> draw;           // this frame's drawing, sent to the driver
        std::function<Steady::time_point()> now;
    };

    explicit FramePresenter(bool onScreen) : onScreen(onScreen) {}

    // Draws one frame and shows the one due (this one offscreen, the one before on screen); returns the
    // time the swap took, which is not the frame's work.
    Steady::duration Frame(const Steps& steps);

private:
    bool onScreen;
    bool framePending = false;  // drawn on screen, not shown yet
};

}  // namespace engine::window
