/*
 * Collects per-frame timings and reduces them to a summary. Add numbers each frame, writes it to
 * the file if WriteTo opened one, and keeps it in memory once the settling time has passed.
 * Summarize reads only the kept frames, so the file can hold more frames than the summary counts.
 */
#include "engine/core/frame_time_log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// The value below which `share` of `values` lie (the largest for 1); 0 for none.
double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    // The product is rounded down to an index: 4 values with share 0.5 give index 2, the upper of
    // the middle two. A share of 1 would give index 4, so it is capped at 3.
    const size_t i = std::min(values.size() - 1, static_cast<size_t>(static_cast<double>(values.size()) * share));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(i), values.end());
    return values[i];
}

}  // namespace

FrameTimeLog::~FrameTimeLog() {
    if (file) std::fclose(file);
}

bool FrameTimeLog::WriteTo(const std::string& path, std::string& error) {
    std::FILE* opened = std::fopen(path.c_str(), "w");
    if (!opened) {
        error = fmt::format("cannot write {}: {}", path, std::strerror(errno));
        return false;
    }
    // The earlier file is closed only after the new one has opened, so a failed call leaves
    // logging as it was.
    if (file) std::fclose(file);
    file = opened;
    return true;
}

void FrameTimeLog::Add(double intervalSeconds, double workSeconds, double budgetSeconds, double lateStartSeconds) {
    ++added;
    const double intervalMs = intervalSeconds * 1e3, workMs = workSeconds * 1e3;
    if (file)
        std::fprintf(file, "%lld %.3f %.3f %.3f\n", static_cast<long long>(added), intervalMs, workMs, lateStartSeconds * 1e3);
    // Left out while the frame before began in the first second: this frame's interval is that frame's time.
    const bool settling = elapsed < kSettleSeconds;
    // Added after the test above: with intervals of 0.6 s, the first two frames see 0 and 0.6 and
    // are left out, and the third sees 1.2 and is kept.
    elapsed += intervalSeconds;  // when this frame began
    if (settling) return;
    // With a budget of 16 ms, a start 2 ms late plus 15 ms of work makes 17 ms, so the frame is
    // late.
    frames.push_back({intervalMs, workMs, budgetSeconds > 0 && lateStartSeconds + workSeconds > budgetSeconds});
}

FrameTimeLog::Summary FrameTimeLog::Summarize() const {
    Summary s;
    s.frames = static_cast<int64_t>(frames.size());
    std::vector<double> intervals, work;
    intervals.reserve(frames.size());
    work.reserve(frames.size());
    for (const Frame& f : frames) {
        intervals.push_back(f.intervalMs);
        work.push_back(f.workMs);
        s.late += f.late ? 1 : 0;
    }
    s.medianIntervalMs = Percentile(intervals, 0.5);
    s.p99IntervalMs = Percentile(intervals, 0.99);
    s.slowestIntervalMs = Percentile(intervals, 1.0);
    s.medianWorkMs = Percentile(work, 0.5);
    s.p99WorkMs = Percentile(work, 0.99);
    return s;
}

std::string FrameTimeLog::Describe(const Summary& s) {
    return fmt::format(
        "{} frames after the first second, {} late (ended past their budget); frame to frame: median {:.2f} ms, "
        "99th percentile {:.2f} ms, slowest {:.2f} ms; work: median {:.2f} ms, 99th percentile {:.2f} ms",
        s.frames, s.late, s.medianIntervalMs, s.p99IntervalMs, s.slowestIntervalMs, s.medianWorkMs, s.p99WorkMs);
}

}  // namespace engine
