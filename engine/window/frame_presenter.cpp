/*
 * Runs the steps it is given in one order, showing a pending frame before it draws the next, and
 * times the swap alone.
 */
#include "engine/window/frame_presenter.h"

namespace engine::window {

FramePresenter::Steady::duration FramePresenter::Frame(const Steps& steps) {
    Steady::duration swapping{};
    const auto swap = [&] {
        const Steady::time_point before = steps.now();
        steps.swap();
        swapping += steps.now() - before;
    };
    // False on the first on-screen frame, which therefore swaps nothing and returns zero.
    if (framePending) {
        steps.finishDrawing();
        swap();
        framePending = false;
    }
    steps.draw();
    if (onScreen)
        framePending = true;
    else
        swap();
    return swapping;
}

}  // namespace engine::window
