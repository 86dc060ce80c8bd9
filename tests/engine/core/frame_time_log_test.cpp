// Frame times summed up from made-up frames: nothing here waits for real time.
#include "engine/core/frame_time_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using engine::FrameTimeLog;

namespace {

constexpr double kBudget = 1.0 / 60.0;

struct Frame {
    double intervalMs, workMs;
    double lateStartMs = 0;
};

FrameTimeLog::Summary Summarize(const std::vector<Frame>& frames) {
    FrameTimeLog log;
    for (const Frame& f : frames) log.Add(f.intervalMs / 1e3, f.workMs / 1e3, kBudget, f.lateStartMs / 1e3);
    return log.Summarize();
}

// `n` frames that keep to time, each working `workMs`.
std::vector<Frame> OnTime(int n, double workMs) { return std::vector<Frame>(static_cast<size_t>(n), Frame{1e3 / 60.0, workMs}); }

// The first second: 31 frames that begin 33 ms apart, the last at 1.023 s, so the next frame counts.
std::vector<Frame> FirstSecond() { return std::vector<Frame>(31, Frame{33.0, 4.0}); }

TEST(FrameTimeLog, AFrameIsLateWhenItEndsPastItsBudgetFromWhenItWasDue) {
    struct Case {
        const char* name;
        Frame frame;
        bool late;
    };
    const Case cases[] = {
        {"cheap frame", {16.67, 4.0}, false},
        {"woken 4 ms late, done in time", {20.67, 4.0, 4.0}, false},
        {"work just within the budget", {16.67, 16.6}, false},
        {"work past the budget", {17.2, 17.2}, true},
        {"woken 4 ms late, work that would have fitted", {20.67, 14.0, 4.0}, true},
        {"after a late frame, at once and in time", {20.0, 5.0}, false},
    };
    for (const Case& c : cases) {
        std::vector<Frame> frames = FirstSecond();
        frames.push_back(c.frame);
        const FrameTimeLog::Summary s = Summarize(frames);
        EXPECT_EQ(s.frames, 1) << c.name;
        EXPECT_EQ(s.late, c.late ? 1 : 0) << c.name;
    }
}

TEST(FrameTimeLog, TheFirstSecondIsLeftOutWhateverItsFramesCost) {
    std::vector<Frame> frames = {{0.0, 400.0}, {400.0, 30.0}};                   // a load, then a slow frame beginning at 0.4 s
    for (const Frame& f : OnTime(34, 25.0)) frames.push_back({25.0, f.workMs});  // beginning 0.425 s to 1.25 s
    for (const Frame& f : OnTime(100, 5.0)) frames.push_back(f);
    const FrameTimeLog::Summary s = Summarize(frames);
    // The frames after one begun at 1 s or later: the last 10 of the slow ones, then the hundred cheap ones.
    // The load's 400 ms, the interval of the frame after it, is not among them.
    EXPECT_EQ(s.frames, 110);
    EXPECT_EQ(s.late, 10);
    EXPECT_NEAR(s.slowestIntervalMs, 25.0, 1e-9);
    EXPECT_NEAR(s.medianWorkMs, 5.0, 1e-9);
}

TEST(FrameTimeLog, PercentilesAreOfTheFramesAfterTheFirstSecond) {
    std::vector<Frame> frames = FirstSecond();
    for (int i = 0; i < 200; ++i) frames.push_back({i < 3 ? 30.0 : 16.67, i < 3 ? 30.0 : 3.0 + i * 0.01});
    const FrameTimeLog::Summary s = Summarize(frames);
    EXPECT_EQ(s.frames, 200);
    EXPECT_EQ(s.late, 3);
    EXPECT_NEAR(s.medianIntervalMs, 16.67, 1e-9);
    EXPECT_NEAR(s.p99IntervalMs, 30.0, 1e-9) << "3 frames in 200 are above the 99th percentile's place";
    EXPECT_NEAR(s.slowestIntervalMs, 30.0, 1e-9);
    EXPECT_NEAR(s.p99WorkMs, 30.0, 1e-9);
}

TEST(FrameTimeLog, NoBudgetCountsNothingLateAndNoFramesGiveZeros) {
    FrameTimeLog log;
    EXPECT_EQ(log.Summarize().frames, 0);
    EXPECT_EQ(log.Summarize().p99IntervalMs, 0);
    for (int i = 0; i < 100; ++i) log.Add(0.06, 0.06, 0.0);
    EXPECT_EQ(log.Summarize().frames, 83) << "the first 17 follow a frame begun before 1 s";
    EXPECT_EQ(log.Summarize().late, 0);
}

TEST(FrameTimeLog, WritesOneLinePerFrameInMillisecondsFromTheFirst) {
    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "frame_times_test.txt";
    {
        FrameTimeLog log;
        std::string error;
        ASSERT_TRUE(log.WriteTo(path.string(), error)) << error;
        log.Add(0.0, 0.25, kBudget);
        log.Add(0.0167, 0.004, kBudget, 0.0015);
    }
    std::ifstream in(path);
    std::string first, second, more;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first, "1 0.000 250.000 0.000");
    EXPECT_EQ(second, "2 16.700 4.000 1.500");
    EXPECT_FALSE(std::getline(in, more));
    std::filesystem::remove(path);
}

TEST(FrameTimeLog, AFileThatCannotBeMadeIsAnErrorAndFramesStillCount) {
    FrameTimeLog log;
    std::string error;
    EXPECT_FALSE(log.WriteTo("/nonexistent-folder/times.txt", error));
    EXPECT_NE(error.find("/nonexistent-folder/times.txt"), std::string::npos) << error;
    for (int i = 0; i < 70; ++i) log.Add(0.03, 0.02, kBudget);
    EXPECT_EQ(log.Summarize().late, 36) << "the first 34 follow a frame begun before 1 s";
}

}  // namespace
