#pragma once
// The game's number rules, kept apart from the components so they can be checked without a scene:
// face texts, colour indices, the launcher's next number, the door numbering, the stage patterns' number
// table, merge throws and the drag mapping. Everything here is a pure function of its arguments (the
// drawing variants take the engine's Random).
#include "engine/core/math.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace GameRules {

using engine::Vec3;

// log2 of `n` truncated to an integer; -1 for n <= 0.
int Log2Floor(double n);

// The text on a cube face or a door: plain digits up to 10000 ("8192"), above that the number in units
// of 1024 with a "K" through Extent::FormatNumber ("16K", "64K", "1,024K").
std::string FaceText(int32_t number);

// Index into the cube colour list for the number `n`: entry 12 for 1, otherwise log2(n) - 1 (so 2 is
// entry 0). -1 for numbers below 1. The caller checks the index against the list's length.
int ColorIndexOf(float n);

// True when `number` is the highest number there is: log2(number) equals the count of cube colours.
bool IsMaxNumber(int32_t number, int colorCount);

// The highest number, 2 to 64, among `boardNumbers` that the launcher may offer (numbers above 64 are
// ignored); 2 on an empty board.
int32_t HighestLauncherNumber(const std::vector<int32_t>& boardNumbers);

// The launcher number for the highest number `h` (2 ... 64) and the draw `b` (0 ... weights[k-1], k =
// log2 h) over the cumulative `weights`: 2^(i+1) for the first i with b <= weights[i].
int32_t NextNumberForDraw(int32_t h, const std::vector<int32_t>& weights, int32_t b);
// The same with b drawn uniformly (both ends included) from the engine's Random.
int32_t DrawNextNumber(int32_t h, const std::vector<int32_t>& weights);

// Numbers for `doorCount` doors starting at `target`, each twice the one before; a number that has no
// colour (beyond `colorCount` colours) restarts the row at 128.
std::vector<int32_t> DoorNumbers(int32_t target, int doorCount, int colorCount);

// Coins collected by a merge from the two cubes' coin badges: 3 for two coin cubes, 1 for one, 0 for none.
int CoinAmount(bool firstHasCoin, bool secondHasCoin);

// How many cubes a scene may ever need at once, so the pool can make them all before play: a board packed
// edge to edge with cubes of `cubeSize` across its width (2 x `halfWidth`) and from the lose zone's near
// edge `fromZ` to the far end `farZ` (a cube resting nearer ends the run), plus `inFlight` cubes that are
// not on the board yet (the launcher's, merge throws). At least `inFlight`.
int32_t PoolSizeForBoard(float halfWidth, float fromZ, float farZ, float cubeSize, int32_t inFlight);

// One entry of a stage pattern's number table.
struct SpawnWeight {
    int32_t number;
    int64_t weight;
};

// How a stage's spawned pattern draws its numbers.
struct SpawnPlan {
    int64_t c = 64;                  // 64 x 2^(stage - 1)
    int64_t b = 128;                 // 2 x c: the target the previous stage had
    int topExponent = 6;             // E
    int patternIndex = 0;            // (stage - 1) modulo the pattern count
    int lowestExponent = 1;          // stage + 2 for the first pattern of a cycle, else 1
    std::vector<SpawnWeight> table;  // 2^j for j from lowestExponent to topExponent, in that order
    int64_t totalWeight = 0;         // W
};
// The plan for `stage` (1 or more) with `patternCount` patterns and `colorCount` cube colours.
SpawnPlan PlanSpawn(int stage, int patternCount, int colorCount);

// The number for a pattern cube at `position`: `table` without the numbers of already placed cubes that
// lie within 1.3 of it, drawn with `r` in [0, remaining total]. `fallback` (the pattern's own number)
// when every candidate was excluded.
struct PlacedSpawn {
    Vec3 position;
    int32_t number;
};
int32_t PickSpawnNumber(const std::vector<SpawnWeight>& table, const std::vector<PlacedSpawn>& placed, const Vec3& position,
                        int32_t fallback, double r);
// The remaining weight after the proximity exclusion, the range `r` is drawn from.
int64_t RemainingSpawnWeight(const std::vector<SpawnWeight>& table, const std::vector<PlacedSpawn>& placed, const Vec3& position);
inline constexpr float kSpawnExclusionRadius = 1.3f;

// Normalised vector, or zero for vectors shorter than 0.00001.
Vec3 SafeNormalize(const Vec3& v);

// The throw of a merge-born cube from `mid`. With a target: aim at mid + (target - mid) x r + 4 up
// (r drawn from 0.1 ... 0.3 by the caller) and spin about up x direction. Without one: straight along
// (0, 3, 1) normalised; the caller draws the spin.
Vec3 MergeThrowDirection(const Vec3& mid, const std::optional<Vec3>& target, float r);
Vec3 MergeThrowSpin(const Vec3& direction);

// The launcher's sideways move: the horizontal pointer movement `deltaX` (pixels) over a screen
// `screenWidth` pixels wide, mapped so half a screen is `sensitivity` units.
float DragOffset(float deltaX, float screenWidth, float sensitivity);
inline constexpr float kLauncherHalfWidth = 1.85f;
float ClampLauncherX(float x);

// The side a cube is thrown off the board at a stage end: up-left for x < 0, else up-right.
Vec3 StageEndThrowDirection(float x);

// The count-up's shown value: start + (target - start) x p, as a whole number.
int64_t CountUpValue(int64_t start, int64_t target, float p);

}  // namespace GameRules
