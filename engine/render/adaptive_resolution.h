#pragma once
// Steers the resolution of the 3D scene by how long frames take: a slow device drops the scene's
// resolution (never the UI's) while frames run late and raises it back when there is room, so it stays
// smooth. Pure logic, no GL; the renderer feeds it each frame's busy time.
namespace engine {

class AdaptiveResolution {
public:
    // `minScale`: the lowest share of each side (1: always full resolution); `budgetSeconds`: the time
    // a frame may take (1/60 s for 60 fps).
    AdaptiveResolution(float minScale, double budgetSeconds) : minScale(minScale), budget(budgetSeconds) {}

    // Takes how long the frame just drawn kept the game busy and returns the scale for the next frames.
    // Steps of 0.1 down after a late stretch (moving average over about ten frames above 95% of the
    // budget), 0.05 up after a calm one (below 60%), and 20 frames after each change to see its effect.
    float Next(double busySeconds);
    float Scale() const { return scale; }

private:
    float minScale;
    double budget;
    float scale = 1;
    double smoothed = 0;
    int framesAtScale = 0;
};

}  // namespace engine
