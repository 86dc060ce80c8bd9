// When a window shows its frames, with steps that note what they were asked to do and a made-up clock.
#include "engine/window/frame_presenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::window::FramePresenter;
using namespace std::chrono_literals;

namespace {

struct Recorded {
    std::vector<std::string> steps;
    FramePresenter::Steady::time_point clock{};
    int drawn = 0;
    int shown = -1;  // the frame on the display
    FramePresenter::Steps Steps() {
        return {
            [this] {
                steps.push_back("finish");
                clock += 4ms;  // the driver still drawing
            },
            [this] {
                steps.push_back("swap");
                clock += 10ms;  // a display's refresh, or the copy to it
                shown = drawn;
            },
            [this] {
                steps.push_back("draw");
                clock += 3ms;
                ++drawn;
            },
            [this] { return clock; },
        };
    }
};

TEST(FramePresenter, OnScreenEachFrameIsShownAsTheNextIsDrawnAfterTheDriverHasDrawnIt) {
    Recorded r;
    FramePresenter presenter(true);
    EXPECT_EQ(presenter.Frame(r.Steps()), 0ms) << "the first frame has nothing to show";
    EXPECT_EQ(r.steps, (std::vector<std::string>{"draw"}));
    EXPECT_EQ(r.shown, -1);
    for (int frame = 2; frame <= 4; ++frame) {
        r.steps.clear();
        EXPECT_EQ(presenter.Frame(r.Steps()), 10ms) << "only the swap is left out of the frame's work";
        EXPECT_EQ(r.steps, (std::vector<std::string>{"finish", "swap", "draw"}));
        EXPECT_EQ(r.shown, frame - 1) << "the frame before is on the display while this one is drawn";
    }
}

TEST(FramePresenter, OffscreenEachFrameIsSwappedAtItsOwnEndWithoutWaitingForTheDriver) {
    Recorded r;
    FramePresenter presenter(false);
    for (int frame = 1; frame <= 3; ++frame) {
        r.steps.clear();
        EXPECT_EQ(presenter.Frame(r.Steps()), 10ms);
        EXPECT_EQ(r.steps, (std::vector<std::string>{"draw", "swap"}));
        EXPECT_EQ(r.shown, frame);
    }
}

}  // namespace
