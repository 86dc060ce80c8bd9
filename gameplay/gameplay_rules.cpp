/*
 * Holds the game's arithmetic as free functions that keep no state: colours and face texts,
 * launcher draws, spawn tables, throws and the count-up. Only DrawNextNumber draws at random; the
 * others get their random value as an argument, so equal input gives equal output. For spawning,
 * PlanSpawn builds a weight table, RemainingSpawnWeight gives the range for a draw at one
 * position, and PickSpawnNumber turns that draw into a number.
 */
#include "gameplay/gameplay_rules.h"

#include "engine/core/random.h"
#include "gameplay/extent.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

namespace GameRules {

// Rounds down, so 100 gives 6. The negated test also sends NaN to -1, along with zero and
// negatives.
int Log2Floor(double n) {
    if (!(n > 0)) return -1;
    return static_cast<int>(std::floor(std::log2(n)));
}

// Above 10000 each doubling counts from 1024 as one thousand, so faces stay round: 16384 is 2^14,
// becomes 2^4 x 1000 = 16000 and reads "16K", not "16.4K".
std::string FaceText(int32_t number) {
    if (number <= 10000) return fmt::format("{}", number);
    const int k = Log2Floor(number);
    const int64_t units = (int64_t{1} << std::max(k - 10, 0)) * 1000;
    return Extent::FormatNumber(static_cast<int32_t>(std::min<int64_t>(units, INT32_MAX)));
}

// 1 is a special value with its own entry. Otherwise 2 gives 0 and 128 gives 6; anything below 2,
// and NaN, gives -1.
int ColorIndexOf(float n) {
    if (n == 1.0f) return 12;
    if (!(n >= 1.0f)) return -1;
    return Log2Floor(n) - 1;
}

bool IsMaxNumber(int32_t number, int colorCount) { return Log2Floor(number) == colorCount; }

// Numbers above 64 are skipped, not lowered to 64: a board of 4 and 128 gives 4.
int32_t HighestLauncherNumber(const std::vector<int32_t>& boardNumbers) {
    int32_t h = 2;
    for (int32_t n : boardNumbers)
        if (n > h && n <= 64) h = n;
    return h;
}

// Weights are running totals, and the first one not below `b` wins. With h = 16 and weights 10,
// 18, 24, 28, a draw of 20 passes 10 and 18, stops at 24 and gives 8.
int32_t NextNumberForDraw(int32_t h, const std::vector<int32_t>& weights, int32_t b) {
    const int k = std::clamp(Log2Floor(h), 1, 6);
    const int count = std::min<int>(k, static_cast<int>(weights.size()));
    for (int i = 0; i < count; ++i)
        if (b <= weights[static_cast<size_t>(i)]) return int32_t{1} << (i + 1);
    // A draw past the last weight (only possible with weights that are not cumulative) gives the top.
    return int32_t{1} << std::max(count, 1);
}

int32_t DrawNextNumber(int32_t h, const std::vector<int32_t>& weights) {
    const int k = std::clamp(Log2Floor(h), 1, 6);
    const int count = std::min<int>(k, static_cast<int>(weights.size()));
    if (count == 0) return 2;
    const int32_t top = weights[static_cast<size_t>(count - 1)];
    // The upper bound is exclusive, so the + 1 lets `top` itself be drawn. As 0 counts too, the
    // first entry gets one extra chance: weights 10 and 18 give a 2 in 11 of 19 draws.
    const int32_t b = engine::Random::Range(0, std::max(top, 0) + 1);
    return NextNumberForDraw(h, weights, b);
}

// Doubles from door to door and restarts at 128 past the last colour: target 256 with 9 colours
// and 4 doors gives 256, 512, 128, 256.
std::vector<int32_t> DoorNumbers(int32_t target, int doorCount, int colorCount) {
    std::vector<int32_t> out;
    int64_t next = target;
    for (int i = 0; i < doorCount; ++i) {
        const int index = ColorIndexOf(static_cast<float>(next));
        if (index < 0 || index >= colorCount) next = 128;
        out.push_back(static_cast<int32_t>(next));
        next *= 2;
    }
    return out;
}

int CoinAmount(bool firstHasCoin, bool secondHasCoin) {
    if (firstHasCoin && secondHasCoin) return 3;
    if (firstHasCoin || secondHasCoin) return 1;
    return 0;
}

int32_t PoolSizeForBoard(float halfWidth, float fromZ, float farZ, float cubeSize, int32_t inFlight) {
    if (!(cubeSize > 0)) return std::max(inFlight, 0);
    // A whisker below a whole count still counts as whole: 5.0 / 1.0 computed in floats is 5 lanes.
    const auto fits = [cubeSize](float length) { return std::max(0, static_cast<int>(std::floor(length / cubeSize + 1e-4f))); };
    // Lanes times rows, plus the cubes in flight: half width 2.5, depth 10, size 1 and 4 in flight
    // give 5 x 10 + 4 = 54.
    return fits(2 * halfWidth) * fits(farZ - fromZ) + std::max(inFlight, 0);
}

SpawnPlan PlanSpawn(int stage, int patternCount, int colorCount) {
    SpawnPlan plan;
    const int s = std::max(stage, 1);
    // Stages never pass the colour count in play (the highest number sends the game back to the first
    // stage), but the shift stays inside 62 bits whatever is asked.
    plan.c = int64_t{64} << std::min(s - 1, 40);
    plan.b = 2 * plan.c;
    const bool bIsMax = Log2Floor(static_cast<double>(plan.b)) == colorCount;
    plan.topExponent = bIsMax ? 5 : Log2Floor(static_cast<double>(plan.c));
    const int L = std::max(patternCount, 1);
    plan.patternIndex = (s - 1) % L;
    // The first pattern of each cycle leaves out small numbers, more of them as stages rise; the
    // other patterns start at 2.
    plan.lowestExponent = plan.patternIndex == 0 ? s + 2 : 1;
    const int E = plan.topExponent;
    // Weights fall by a fixed step, so smaller numbers are likelier. Stage 1 with E = 6 gives 8,
    // 16, 32 and 64 the weights 182, 166, 150 and 134, 632 in total.
    int64_t w = int64_t{E + 20} * (E + 1);
    for (int j = plan.lowestExponent; j <= E; ++j) {
        plan.table.push_back({static_cast<int32_t>(int64_t{1} << std::min(j, 30)), w});
        plan.totalWeight += w;
        w -= E + 10;
    }
    return plan;
}

namespace {
// Drops each number already placed within the exclusion radius, edge included, so equal numbers do
// not spawn side by side.
std::vector<SpawnWeight> Candidates(const std::vector<SpawnWeight>& table, const std::vector<PlacedSpawn>& placed,
                                    const Vec3& position) {
    std::vector<SpawnWeight> out = table;
    for (const PlacedSpawn& p : placed) {
        if (glm::distance(p.position, position) > kSpawnExclusionRadius) continue;
        std::erase_if(out, [&](const SpawnWeight& w) { return w.number == p.number; });
    }
    return out;
}
}  // namespace

// Gives the upper end for `r` in PickSpawnNumber. Both calls need the same table, placements and
// position, or the draw would not fit the weights.
int64_t RemainingSpawnWeight(const std::vector<SpawnWeight>& table, const std::vector<PlacedSpawn>& placed,
                             const Vec3& position) {
    int64_t total = 0;
    for (const SpawnWeight& w : Candidates(table, placed, position)) total += w.weight;
    return total;
}

int32_t PickSpawnNumber(const std::vector<SpawnWeight>& table, const std::vector<PlacedSpawn>& placed, const Vec3& position,
                        int32_t fallback, double r) {
    const std::vector<SpawnWeight> candidates = Candidates(table, placed, position);
    int64_t total = 0;
    for (const SpawnWeight& w : candidates) total += w.weight;
    if (candidates.empty() || total <= 0) return fallback;
    // The draw is scaled to 0..1 and compared with a running share: of weights 182, 166, 150 and
    // 134, r = 200 gives 0.316, which lies past 0.288 but within 0.551, so the second entry wins.
    const double goal = r / static_cast<double>(total);
    double sum = 0;
    for (const SpawnWeight& w : candidates) {
        sum += static_cast<double>(w.weight) / static_cast<double>(total);
        if (sum >= goal) return w.number;
    }
    // Rounding can leave the running sum a hair below 1 for r = total: that draw belongs to the last entry.
    return candidates.back().number;
}

// A vector too short to have a direction gives zero, where dividing would give huge values or NaN.
Vec3 SafeNormalize(const Vec3& v) {
    const float len = glm::length(v);
    if (len < 0.00001f) return Vec3(0);
    return v / len;
}

Vec3 MergeThrowDirection(const Vec3& mid, const std::optional<Vec3>& target, float r) {
    if (!target) return SafeNormalize(engine::kForward + 3.0f * engine::kUp);
    // `r` sets how far towards the target the throw leans: 0 goes straight up, and 1 with a target
    // 4 units away on the level gives 45 degrees.
    const Vec3 aim = mid + (*target - mid) * r + 4.0f * engine::kUp;
    return SafeNormalize(aim - mid);
}

Vec3 MergeThrowSpin(const Vec3& direction) { return glm::cross(engine::kUp, direction); }

float DragOffset(float deltaX, float screenWidth, float sensitivity) {
    // Extent::Remap(deltaX, -w/2, w/2, -s, s).
    return Extent::Remap(deltaX, -screenWidth / 2, screenWidth / 2, -sensitivity, sensitivity);
}

float ClampLauncherX(float x) { return std::clamp(x, -kLauncherHalfWidth, kLauncherHalfWidth); }

Vec3 StageEndThrowDirection(float x) {
    return x < 0 ? SafeNormalize(-engine::kRight + engine::kUp) : SafeNormalize(engine::kRight + engine::kUp);
}

// Doubles keep large scores exact where floats would drop digits. Halves round away from zero, so
// 0 to 5 at p = 0.5 shows 3.
int64_t CountUpValue(int64_t start, int64_t target, float p) {
    const double v = static_cast<double>(start) + static_cast<double>(target - start) * static_cast<double>(p);
    return static_cast<int64_t>(std::llround(v));
}

}  // namespace GameRules
