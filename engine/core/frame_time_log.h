#pragma once
// How long a run's frames took, to check that a device holds its frame rate as the player sees it. Each
// frame gives its interval (from the start of the frame before to its own), its work (from its start to
// the end of its drawing, the driver's waits included, before the wait for the next frame's start) and
// how late it began against the time it was due. A frame is late when it ends after its budget from when
// it was due: on a display that shows a frame at each refresh, it misses its refresh, the stutter a
// player sees. So a frame woken a little late by the system but done in time is not late, and a frame
// whose work alone runs past the budget is. With a file, each frame is also written as one line: its
// number, interval, work and late start in milliseconds.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {

class FrameTimeLog {
public:
    // Frames are left out of the summary until one follows a frame begun a second or more after the first:
    // in the first second the scene loads and the programs are built.
    static constexpr double kSettleSeconds = 1.0;

    struct Summary {
        int64_t frames = 0;  // after the first second (see kSettleSeconds)
        int64_t late = 0;    // of those, the frames that ended past their budget from when they were due
        double medianIntervalMs = 0;
        double p99IntervalMs = 0;
        double slowestIntervalMs = 0;
        double medianWorkMs = 0;
        double p99WorkMs = 0;
    };

    FrameTimeLog() = default;
    FrameTimeLog(const FrameTimeLog&) = delete;
    FrameTimeLog& operator=(const FrameTimeLog&) = delete;
    ~FrameTimeLog();

    // Writes every frame to `path` from now on; false with `error` when the file cannot be made.
    bool WriteTo(const std::string& path, std::string& error);
    // One frame, in seconds; a budget of 0 or less counts no frame as late.
    void Add(double intervalSeconds, double workSeconds, double budgetSeconds, double lateStartSeconds = 0);
    Summary Summarize() const;
    // One line for a person: "3541 frames after the first second, 0 late (ended past their budget); ..."
    static std::string Describe(const Summary& summary);

private:
    struct Frame {
        double intervalMs, workMs;
        bool late;
    };
    std::vector<Frame> frames;
    double elapsed = 0;  // seconds of the frames added
    int64_t added = 0;
    std::FILE* file = nullptr;
};

}  // namespace engine
