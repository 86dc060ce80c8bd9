#pragma once
// Steers the resolution of the 3D scene by how long frames take: a slow device drops the scene's
// resolution (never the UI's) while frames run late and raises it back when there is room, so it stays
// smooth. Pure logic, no GL; the renderer feeds it each frame's busy time.
#include <algorithm>

namespace engine {

class AdaptiveResolution {
public:
    // `minScale`: the lowest share of each side (1: always full resolution); `budgetSeconds`: the time
    // a frame may take (1/60 s for 60 fps).
    AdaptiveResolution(float minScale, double budgetSeconds) : AdaptiveResolution(minScale, 1.0f, budgetSeconds) {}
    // `maxScale`: the highest share of each side, and the first one (a scene always drawn at a lower
    // resolution when both are equal).
    AdaptiveResolution(float minScale, float maxScale, double budgetSeconds)
        : minScale(std::min(minScale, maxScale)), maxScale(maxScale), budget(budgetSeconds), scale(maxScale) {}

    // Takes how long the frame just drawn kept the game busy and returns the scale for the next frames.
    // A frame busy for more than 90% of the budget is late (the swap and the end of the frame need the
    // rest). Frames are judged in windows of 20: a step of 0.1 down after a late window (two late frames,
    // or a moving average over about ten frames above 95% of the budget: a player sees each late frame,
    // not the average), 0.05 up after three calm windows in a row (no frame above 60% of the budget), so
    // that a scale that only just fits is not left and taken again every second. A window ends at its
    // second late frame: the step down comes then, not up to 18 frames later. Calm windows say little
    // about the heavy frames (a merge's burst, the camera's travel), which come a few seconds apart, so
    // the slowest frame of each window is kept for 30 s, its cost taken to grow with the scene's pixels.
    // Their third heaviest (a one-off stall, such as a scene's load, does not count) steps the scale down
    // where it would be late, and holds a step up back until it would take at most 80% of the budget at
    // the higher scale: a step that only the calm frames between them fit shows the player late frames
    // each time they come. And a scale that was left for running late is not taken again for a while,
    // 5 s the first time and twice as long each time after, up to a minute. The two frames after a step
    // are not counted: a new scale draws the whole scene again, in the first (the renderer's work) and the
    // second (the wait for the driver), and that says nothing about whether the scale fits. Counted, a
    // step taken in a heavy moment made the next step at once, and its whole redraw was kept for 30 s as
    // if every frame could cost as much.
    float Next(double busySeconds);
    float Scale() const { return scale; }
    // Holds the scale at `s` (kept within the lowest and highest) whatever frames cost, from the next
    // frame on: for tests that step it by hand.
    void Hold(float s);

private:
    static constexpr int kWindowFrames = 20;
    static constexpr int kLateFramesToDrop = 2;
    static constexpr int kCalmWindowsToRise = 3;
    static constexpr int kFirstWaitFrames = 300;
    static constexpr int kLongestWaitFrames = 3600;
    static constexpr int kLevels = 21;         // scales in steps of 0.05, 0 to 1
    static constexpr int kMemoryWindows = 90;  // 30 s
    static constexpr int kHeavyWindowsIgnored = 2;
    static constexpr double kRoomForStep = 0.8;
    // Busy beyond this share of the budget, a frame is late: the swap and the end of the frame need the rest.
    static constexpr double kLateShare = 0.9;
    static constexpr int kFramesAfterStepUncounted = 2;
    static int Level(float s);
    // The slowest frame of the last kMemoryWindows windows but the kHeavyWindowsIgnored slowest, in
    // seconds per whole scale (a frame's time over its scale squared).
    double RecentHeavyFrame() const;
    long long frames = 0;
    long long waitUntil[kLevels] = {};  // the frame from which each scale may be taken again
    int waitFrames[kLevels] = {};       // how long the last wait at each scale was
    float minScale;
    float maxScale;
    double budget;
    float scale;
    double smoothed = 0;
    int framesInWindow = 0;
    int lateFrames = 0;   // in this window
    double slowest = 0;   // in this window
    int calmWindows = 0;  // in a row, at this scale
    int uncounted = 0;    // frames still to pass uncounted after the last step
    bool held = false;
    // Each window's slowest frame in seconds per whole scale, oldest overwritten first.
    double heavyWindows[kMemoryWindows] = {};
    int nextMemory = 0;
};

}  // namespace engine
