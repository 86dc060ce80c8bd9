// The bound on frames the driver holds: which earlier frame each frame waits for before it is sent.
#include "engine/render/gl/frame_fences.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using engine::gl::FrameFences;

namespace {
// A driver whose fences are the frame numbers (from 1), and that notes what it is asked to do.
struct Recorder {
    // The driver's callbacks capture nothing, so what they share is static and outlives each test.
    // That is why every test calls Reset before it makes its fences.
    static inline std::vector<std::string> events;
    // Counting starts at 1 because a fence made from 0 would be a null pointer, which stands for a
    // failed placement, and because WaitedFor uses 0 for no wait.
    static inline intptr_t next = 1;
    static inline bool failPlace = false;
    static FrameFences::Driver Driver() {
        return {
            []() -> FrameFences::Fence {
                if (failPlace) return nullptr;
                return reinterpret_cast<FrameFences::Fence>(next++);
            },
            [](FrameFences::Fence f) { events.push_back("wait " + std::to_string(reinterpret_cast<intptr_t>(f))); },
            [](FrameFences::Fence f) { events.push_back("free " + std::to_string(reinterpret_cast<intptr_t>(f))); },
        };
    }
    static void Reset() {
        events.clear();
        next = 1;
        failPlace = false;
    }
};

// Runs `frames` frames as the renderer does and returns, per frame, the frame it waited for (0: none).
std::vector<int> WaitedFor(FrameFences& fences, int frames) {
    std::vector<int> out;
    for (int i = 0; i < frames; ++i) {
        // Cleared each frame so that the waits read below belong to this frame alone.
        Recorder::events.clear();
        // Room is made before the frame's own fence is placed. With a limit of 2, frame 3 finds
        // fences 1 and 2 pending, waits for 1, then places 3, which leaves 2 and 3.
        fences.MakeRoom();
        int waited = 0;
        for (const std::string& e : Recorder::events)
            if (e.rfind("wait ", 0) == 0) {
                EXPECT_EQ(waited, 0) << "one frame waited for at a time in a steady run";
                waited = std::stoi(e.substr(5));
            }
        out.push_back(waited);
        fences.Place();
    }
    return out;
}
}  // namespace

TEST(FrameFences, EachFrameWaitsForTheOneAsManyFramesBackAsMayBeInFlight) {
    const struct {
        int limit;
        std::vector<int> waits;  // for frames 1 to 6
        int heldAfter;
    } cases[] = {
        {1, {0, 1, 2, 3, 4, 5}, 1}, {2, {0, 0, 1, 2, 3, 4}, 2},
        {3, {0, 0, 0, 1, 2, 3}, 3}, {0, {0, 1, 2, 3, 4, 5}, 1},  // below the range: one
        {9, {0, 0, 0, 1, 2, 3}, 3},                              // above it: the most
    };
    for (const auto& c : cases) {
        Recorder::Reset();
        FrameFences fences(Recorder::Driver());
        fences.SetLimit(c.limit);
        EXPECT_EQ(WaitedFor(fences, 6), c.waits) << "limit " << c.limit;
        // The last frame placed its fence after making room, so the count is back at the limit in
        // force: 1 for the 0 asked, 3 for the 9.
        EXPECT_EQ(fences.Pending(), static_cast<size_t>(c.heldAfter)) << "limit " << c.limit;
        fences.Clear();
    }
}

TEST(FrameFences, AWaitedFenceIsFreedAndClearFreesTheRestWithoutWaiting) {
    Recorder::Reset();
    FrameFences fences(Recorder::Driver());
    fences.SetLimit(2);
    // Frame 3 has already waited for fence 1 and freed it, so 2 and 3 are pending when the events
    // are cleared.
    WaitedFor(fences, 3);
    Recorder::events.clear();
    fences.MakeRoom();
    EXPECT_EQ(Recorder::events, (std::vector<std::string>{"wait 2", "free 2"}));
    Recorder::events.clear();
    fences.Clear();
    EXPECT_EQ(Recorder::events, (std::vector<std::string>{"free 3"}));
    EXPECT_EQ(fences.Pending(), 0u);
}

TEST(FrameFences, ALowerLimitWaitsForEveryFrameOverIt) {
    Recorder::Reset();
    FrameFences fences(Recorder::Driver());
    fences.SetLimit(3);
    WaitedFor(fences, 3);
    fences.SetLimit(1);
    Recorder::events.clear();
    // Room for one more frame under a limit of 1 means none may stay pending, so all three are
    // waited for, oldest first, each freed before the next wait.
    fences.MakeRoom();
    EXPECT_EQ(Recorder::events, (std::vector<std::string>{"wait 1", "free 1", "wait 2", "free 2", "wait 3", "free 3"}));
    fences.Clear();
}

TEST(FrameFences, AFenceTheDriverCouldNotPlaceIsNotWaitedFor) {
    Recorder::Reset();
    FrameFences fences(Recorder::Driver());
    fences.SetLimit(1);
    Recorder::failPlace = true;
    // The null fence is not kept. Were it counted, the limit of 1 would make the next MakeRoom
    // wait on it.
    fences.Place();
    EXPECT_EQ(fences.Pending(), 0u);
    Recorder::events.clear();
    fences.MakeRoom();
    EXPECT_TRUE(Recorder::events.empty());
}

TEST(FrameFences, FinishingWaitsForTheNewestFrameOnlyAndFreesEveryFence) {
    Recorder::Reset();
    FrameFences fences(Recorder::Driver());
    fences.SetLimit(3);
    WaitedFor(fences, 3);
    Recorder::events.clear();
    // Frames finish in the order they were sent, so once fence 3 has passed, 1 and 2 have too and
    // can be freed without waits of their own.
    fences.FinishAll();
    EXPECT_EQ(Recorder::events, (std::vector<std::string>{"wait 3", "free 1", "free 2", "free 3"}));
    EXPECT_EQ(fences.Pending(), 0u);
    Recorder::events.clear();
    fences.FinishAll();
    EXPECT_TRUE(Recorder::events.empty()) << "nothing sent, nothing to wait for";
}
