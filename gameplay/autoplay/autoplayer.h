#pragma once
// A built-in player: aims and launches every cube as a finger would, through pointer events on the
// input surface (press, drag sideways until the cube is in the chosen lane, lift), and presses the
// high-result popup's button when it shows. It picks the lane whose first cube has the launcher's number,
// the biggest such merge first and chains before that; without one it plays into the emptiest lane or
// onto the nearest number, never close to the lose line when it can help it. Ties are broken with the
// engine's Random, so a seed replays the same game. When it has a booster and the board is nearly full
// (a resting cube near the lose line, or `crowdedCubes` on the board) it presses that booster's button
// and throws the booster at the cube nearest the lose line. After a loss it presses "Play again" (when
// `playAgain`), so a player that survives scene loads plays run after run.
#include "engine/core/component.h"
#include "engine/core/math.h"

#include <cstdint>
#include <vector>

class Cube;

class Autoplayer : public engine::Component {
public:
    // A candidate launch lane and how the built-in player rates it.
    struct LaneChoice {
        float x = 0;
        float rating = 0;
    };
    // Board cubes as the lane choice sees them.
    struct BoardCube {
        engine::Vec3 position;
        int32_t number;
    };
    // Rates launching a cube of `number` straight up the board at `x`; higher is better. Pure, for tests.
    static float RateLane(float x, int32_t number, const std::vector<BoardCube>& board, float loseLineZ);
    // The best of the lanes from -1.85 to 1.85 (`laneCount` of them), ties broken by `jitter` draws.
    static LaneChoice ChooseLane(int32_t number, const std::vector<BoardCube>& board, float loseLineZ, int laneCount,
                                 const std::vector<float>& jitter);

    float pauseSeconds = 0.25f;  // between a launch and the next press
    float aimTolerance = 0.04f;  // world units from the chosen lane at which the finger lifts
    float loseLineZ = 1.5f;      // the far edge of the lose zone
    int laneCount = 15;
    bool playAgain = true;      // after a loss, press the lose popup's button and play the next run
    int crowdedCubes = 14;      // board cubes at which the board counts as nearly full
    float dangerMargin = 2.5f;  // a resting cube this far beyond the lose line counts as nearly full too

    // True when the board is nearly full in the sense above. Pure, for tests.
    static bool NearlyFull(const std::vector<BoardCube>& board, float loseLineZ, int crowdedCubes, float dangerMargin);

    int Launches() const { return launches; }
    int BoostersUsed() const { return boostersUsed; }
    int PopupsClosed() const { return popupsClosed; }

    void OnUpdate() override;

private:
    enum class Phase { Waiting, Pressing, Dragging };
    bool PressPopupButton();
    bool PressPlayAgain();
    // Taps a booster button when one has a count and the board is nearly full; true when it did.
    bool PressBoosterWhenCrowded(const std::vector<BoardCube>& board);
    bool ReadyToLaunch() const;
    void Tap(engine::Vec2 at);

    Phase phase = Phase::Waiting;
    float cooldown = 1.0f;
    engine::Vec2 finger{0, 0};
    float targetX = 0;
    int dragFrames = 0;
    int launches = 0;
    int popupsClosed = 0;
    int boostersUsed = 0;
    int popupFrames = 0;
    int lostFrames = 0;
};
