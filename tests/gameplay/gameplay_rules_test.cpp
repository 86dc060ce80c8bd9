/*
 * Pins the numeric rules in GameRules by calling them directly and comparing the results with
 * hand-worked values, with no board or scene set up. The tests share no state, so they can run in
 * any order. Only the two tests that draw launcher numbers at random create an engine harness, and
 * they do so before the first draw. The spawn tests follow a chain: a plan yields a weighted
 * table, and a pick walks such a table after leaving out the numbers of nearby cubes.
 */
#include "gameplay/gameplay_rules.h"

#include "engine/testing/test_harness.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace GameRules;
using engine::Vec3;

TEST(FaceText, ShowsPlainDigitsUpTo10000AndUnitsOf1024Above) {
    // 10000 is the last value written out in full. Above it the number is divided by 1024, so
    // 65536 reads 64K, and a quotient of four digits gets a comma, as in 1,024K.
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {2, "2"},       {512, "512"},   {2048, "2048"},   {8192, "8192"},      {10000, "10000"},
        {16384, "16K"}, {65536, "64K"}, {524288, "512K"}, {1048576, "1,024K"},
    };
    for (const auto& [number, text] : cases) EXPECT_EQ(FaceText(number), text) << number;
}

TEST(ColorIndexOf, MapsEachPowerOfTwoToItsListEntry) {
    // The index is the exponent less one: 128 is 2^7 and gives 6. A number between powers rounds
    // down, so 3 shares entry 0 with 2. 1 is a special case that shares entry 12 with 8192, and
    // zero or less gives -1.
    const std::vector<std::pair<float, int>> cases = {
        {1, 12}, {2, 0}, {3, 0}, {4, 1}, {128, 6}, {8192, 12}, {16384, 13}, {0, -1}, {-1, -1},
    };
    for (const auto& [n, index] : cases) EXPECT_EQ(ColorIndexOf(n), index) << n;
}

TEST(IsMaxNumber, IsTrueOnlyForTwoToTheColourCount) {
    // With 13 colours the highest number is 2^13 = 8192. The match is exact, so 16384 is not a
    // maximum there although it is larger.
    EXPECT_TRUE(IsMaxNumber(8192, 13));
    EXPECT_FALSE(IsMaxNumber(4096, 13));
    EXPECT_FALSE(IsMaxNumber(16384, 13));
    EXPECT_TRUE(IsMaxNumber(16384, 14));
}

TEST(HighestLauncherNumber, IgnoresNumbersAbove64) {
    EXPECT_EQ(HighestLauncherNumber({}), 2);
    // Numbers above 64 are skipped, not clamped: 128 beside 32 gives 32 rather than 64. With
    // nothing left to consider the result is 2, the same as for an empty board.
    EXPECT_EQ(HighestLauncherNumber({128, 32}), 32);
    EXPECT_EQ(HighestLauncherNumber({2, 64, 4}), 64);
    EXPECT_EQ(HighestLauncherNumber({1024, 256}), 2);
}

TEST(NextNumberForDraw, WalksTheCumulativeWeightsUpToTheHighestNumber) {
    const std::vector<int32_t> weights = {10, 20, 30, 40, 50, 60};
    struct Case {
        int32_t h;
        int32_t b;
        int32_t expected;
    };
    // Each weight is the inclusive upper end of its number's range: a draw of 10 still gives 2,
    // while 11 gives 4. For a highest number of 64, a draw of 41 passes the 40 of 16 and lands on
    // 32.
    const std::vector<Case> cases = {
        {2, 0, 2}, {2, 10, 2}, {8, 0, 2}, {8, 10, 2}, {8, 11, 4}, {8, 20, 4}, {8, 21, 8}, {8, 30, 8}, {64, 41, 32}, {64, 60, 64},
    };
    for (const Case& c : cases) EXPECT_EQ(NextNumberForDraw(c.h, weights, c.b), c.expected) << c.h << " " << c.b;
}

TEST(DrawNextNumber, OnAnEmptyBoardAlwaysGivesTwo) {
    engine::testing::Harness h;
    // An empty board has 2 as its highest number, so whatever the draw, no later weight may be
    // reached. The draw is random, hence the 200 repeats.
    for (int i = 0; i < 200; ++i) EXPECT_EQ(DrawNextNumber(HighestLauncherNumber({}), {50, 80, 95, 100, 104, 106}), 2);
}

TEST(DrawNextNumber, FollowsTheWeightsAndNeverPassesTheHighestNumber) {
    engine::testing::Harness h;
    // Weights of 50, 30 and 20 for 2, 4 and 8 out of 101 possible draws (0 ... 100 included).
    const std::vector<int32_t> weights = {50, 80, 100, 110, 120, 130};
    std::map<int32_t, int> counts;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) counts[DrawNextNumber(8, weights)] += 1;
    // This check has to come before the lookups below, because indexing a map inserts missing keys
    // and would hide a number that was never drawn.
    EXPECT_EQ(counts.size(), 3u);
    // Draws 0 to 50 give 2, which makes 51 values and not 50; 51 to 80 give 4 and 81 to 100 give
    // 8. With 20000 draws the tolerance of 0.02 is more than five standard deviations, so chance
    // alone hardly ever fails it.
    EXPECT_NEAR(counts[2] / double(draws), 51.0 / 101, 0.02);
    EXPECT_NEAR(counts[4] / double(draws), 30.0 / 101, 0.02);
    EXPECT_NEAR(counts[8] / double(draws), 20.0 / 101, 0.02);
}

TEST(DoorNumbers, DoubleFromTheTargetAndRestartAt128PastTheHighestColour) {
    EXPECT_EQ(DoorNumbers(256, 3, 13), (std::vector<int32_t>{256, 512, 1024}));
    EXPECT_EQ(DoorNumbers(128, 4, 13), (std::vector<int32_t>{128, 256, 512, 1024}));
    // 8192 is 2^13, the highest for 13 colours, so the next door restarts at 128 instead of
    // showing 16384. A target already past the highest restarts at once, as in the last case.
    EXPECT_EQ(DoorNumbers(4096, 3, 13), (std::vector<int32_t>{4096, 8192, 128}));
    EXPECT_EQ(DoorNumbers(16384, 3, 13), (std::vector<int32_t>{128, 256, 512}));
}

// Two coin cubes earn 3, more than the sum of two single ones, and the order of the arguments
// makes no difference.
TEST(CoinAmount, GivesThreeForTwoCoinCubesAndOneForOne) {
    EXPECT_EQ(CoinAmount(true, true), 3);
    EXPECT_EQ(CoinAmount(true, false), 1);
    EXPECT_EQ(CoinAmount(false, true), 1);
    EXPECT_EQ(CoinAmount(false, false), 0);
}

TEST(PoolSizeForBoard, CoversAPackedBoardFromTheLoseZoneToTheFarEndAndTheCubesInFlight) {
    struct Case {
        float halfWidth, fromZ, farZ, cubeSize;
        int32_t inFlight, expected;
    };
    // Columns are the full width over the cube size and rows the depth over it, fractions dropped:
    // 5 / 1 = 5 and 11.2 / 1 = 11, so 55 cubes plus 6 in flight. A reversed depth or a cube size
    // of zero leaves just the cubes in flight.
    for (const Case& c : {Case{2.5f, 0.8f, 12.0f, 1.0f, 6, 5 * 11 + 6},  // the game's board
                          Case{2.5f, 0.8f, 12.0f, 0.5f, 6, 10 * 22 + 6}, Case{2.0f, 0.0f, 3.0f, 1.0f, 0, 12},
                          Case{2.5f, 12.0f, 0.8f, 1.0f, 6, 6},  // no room: only the cubes in flight
                          Case{2.5f, 0.8f, 12.0f, 0.0f, 6, 6}}) {
        EXPECT_EQ(PoolSizeForBoard(c.halfWidth, c.fromZ, c.farZ, c.cubeSize, c.inFlight), c.expected)
            << c.halfWidth << " " << c.fromZ << " " << c.farZ << " " << c.cubeSize;
    }
}

TEST(PlanSpawn, StageOneWithTheFirstPatternDrawsFrom8To64) {
    const SpawnPlan plan = PlanSpawn(1, 3, 13);
    EXPECT_EQ(plan.c, 64);
    EXPECT_EQ(plan.b, 128);
    EXPECT_EQ(plan.topExponent, 6);
    EXPECT_EQ(plan.patternIndex, 0);
    EXPECT_EQ(plan.lowestExponent, 3);
    // Fatal on purpose: the loop below indexes the table and would read past its end if it were
    // shorter.
    ASSERT_EQ(plan.table.size(), 4u);
    // Each doubling weighs 16 less than the one before, so lower numbers are likelier; 182 + 166 +
    // 150 + 134 gives the total of 632.
    const std::vector<std::pair<int32_t, int64_t>> expected = {{8, 182}, {16, 166}, {32, 150}, {64, 134}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(plan.table[i].number, expected[i].first);
        EXPECT_EQ(plan.table[i].weight, expected[i].second);
    }
    EXPECT_EQ(plan.totalWeight, 632);
}

TEST(PlanSpawn, CyclesThroughThePatternsAndStartsLowInsideACycle) {
    struct Case {
        int stage;
        int pattern;
        int lowest;
        int top;
    };
    // With three patterns, stage 4 is back at pattern 0, but its range has moved up: exponents 6
    // to 9, so 64 to 512, where stage 1 had 3 to 6.
    const std::vector<Case> cases = {{1, 0, 3, 6}, {2, 1, 1, 7}, {3, 2, 1, 8}, {4, 0, 6, 9}};
    for (const Case& c : cases) {
        const SpawnPlan plan = PlanSpawn(c.stage, 3, 13);
        EXPECT_EQ(plan.patternIndex, c.pattern) << c.stage;
        EXPECT_EQ(plan.lowestExponent, c.lowest) << c.stage;
        EXPECT_EQ(plan.topExponent, c.top) << c.stage;
        EXPECT_EQ(plan.table.front().number, 1 << c.lowest) << c.stage;
        EXPECT_EQ(plan.table.back().number, 1 << c.top) << c.stage;
    }
}

TEST(PlanSpawn, StopsAt32WhenTheReachedTargetIsTheHighestNumber) {
    // Stage 2 reached 256; with 8 colours 256 is the highest number.
    const SpawnPlan plan = PlanSpawn(2, 3, 8);
    // The same stage with 13 colours tops out at exponent 7; here it drops to 5, so the table runs
    // from 2 to 32.
    EXPECT_EQ(plan.topExponent, 5);
    EXPECT_EQ(plan.table.back().number, 32);
    EXPECT_EQ(plan.table.front().number, 2);
}

TEST(PlanSpawn, IsEmptyWhenTheLowestExponentPassesTheTop) {
    // First pattern of stage 4 starts at 2^6, above a top of 5 when 2^10 is the highest number.
    const SpawnPlan plan = PlanSpawn(4, 3, 10);
    // An empty table is a valid plan: PickSpawnNumber answers it with its fallback number, as a
    // test below shows.
    EXPECT_TRUE(plan.table.empty());
    EXPECT_EQ(plan.totalWeight, 0);
}

TEST(PickSpawnNumber, ExcludesNumbersOfCubesWithin1Point3) {
    const std::vector<SpawnWeight> table = {{8, 182}, {16, 166}, {32, 150}};
    const std::vector<PlacedSpawn> placed = {{Vec3(0, 0, 0), 8}, {Vec3(5, 0, 0), 16}};
    // 1.3 away from the 8: 8 is out, 16 (far away) stays in.
    for (double r : {0.0, 100.0, 316.0}) EXPECT_NE(PickSpawnNumber(table, placed, Vec3(1.3f, 0, 0), 2, r), 8);
    // Exactly 1.3 still counts as near, so the 182 of the 8 drops out and 166 + 150 = 316 remains.
    // That sum is the upper end of the roll, and a roll of 0 now lands on 16.
    EXPECT_EQ(RemainingSpawnWeight(table, placed, Vec3(1.3f, 0, 0)), 316);
    EXPECT_EQ(PickSpawnNumber(table, placed, Vec3(1.3f, 0, 0), 2, 0.0), 16);
    // Just outside the radius the 8 is a candidate again, first in the table.
    EXPECT_EQ(PickSpawnNumber(table, placed, Vec3(1.31f, 0, 0), 2, 0.0), 8);
}

TEST(PickSpawnNumber, FallsBackToThePatternNumberWhenEveryCandidateIsExcluded) {
    const std::vector<SpawnWeight> table = {{8, 182}, {16, 166}};
    const std::vector<PlacedSpawn> placed = {{Vec3(0, 0, 0), 8}, {Vec3(0, 0, 1), 16}};
    // The point lies 0.5 from both cubes, which rules out both numbers, so the fourth argument
    // comes back whatever the roll.
    EXPECT_EQ(PickSpawnNumber(table, placed, Vec3(0, 0, 0.5f), 4, 10.0), 4);
    EXPECT_EQ(PickSpawnNumber({}, {}, Vec3(0), 64, 0.0), 64);
}

TEST(PickSpawnNumber, SplitsTheRangeByWeight) {
    const std::vector<SpawnWeight> table = {{8, 182}, {16, 166}, {32, 150}, {64, 134}};
    EXPECT_EQ(PickSpawnNumber(table, {}, Vec3(0), 2, 0.0), 8);
    // The running sums are 182, 348, 498 and 632, each the inclusive end of its number's range:
    // 182 still picks 8, 183 picks 16 and 499 already picks 64.
    EXPECT_EQ(PickSpawnNumber(table, {}, Vec3(0), 2, 182.0), 8);
    EXPECT_EQ(PickSpawnNumber(table, {}, Vec3(0), 2, 183.0), 16);
    EXPECT_EQ(PickSpawnNumber(table, {}, Vec3(0), 2, 499.0), 64);
    EXPECT_EQ(PickSpawnNumber(table, {}, Vec3(0), 2, 632.0), 64);
}

TEST(MergeThrow, WithoutATargetFliesUpAndForward) {
    const Vec3 d = MergeThrowDirection(Vec3(1, 0, 3), std::nullopt, 0.2f);
    // The starting point (1, 0, 3) leaves no trace in the expected direction.
    const Vec3 expected = glm::normalize(Vec3(0, 3, 1));
    EXPECT_NEAR(d.x, expected.x, 1e-6);
    EXPECT_NEAR(d.y, expected.y, 1e-6);
    EXPECT_NEAR(d.z, expected.z, 1e-6);
}

TEST(MergeThrow, WithATargetAimsPartWayAndFourUp) {
    const Vec3 mid(0, 0, 0);
    const Vec3 d = MergeThrowDirection(mid, Vec3(0, 0, 10), 0.2f);
    // The factor 0.2 scales the 10 units towards the target down to 2, while the rise stays at 4
    // before normalizing.
    const Vec3 expected = glm::normalize(Vec3(0, 4, 2));
    EXPECT_NEAR(glm::distance(d, expected), 0, 1e-6);
    const Vec3 spin = MergeThrowSpin(d);
    EXPECT_NEAR(glm::distance(spin, glm::cross(Vec3(0, 1, 0), expected)), 0, 1e-6);
    EXPECT_GT(spin.x, 0);  // a throw forward turns about +x
}

TEST(SafeNormalize, GivesZeroForTinyVectors) {
    // A length of 0.000001 gives zero instead of being blown up to a unit vector; 0.001 is long
    // enough to normalize.
    EXPECT_EQ(SafeNormalize(Vec3(0.000001f, 0, 0)), Vec3(0));
    EXPECT_NEAR(glm::length(SafeNormalize(Vec3(0.001f, 0, 0))), 1.0f, 1e-6);
}

TEST(DragOffset, HalfAScreenMovesBySensitivity) {
    EXPECT_FLOAT_EQ(DragOffset(270, 540, 7), 7);
    // The drag is measured against half the width: -54 / 270 = -0.2, times the sensitivity of 7
    // gives -1.4.
    EXPECT_FLOAT_EQ(DragOffset(-54, 540, 7), -1.4f);
    EXPECT_FLOAT_EQ(DragOffset(0, 540, 7), 0);
    EXPECT_FLOAT_EQ(ClampLauncherX(5), 1.85f);
    EXPECT_FLOAT_EQ(ClampLauncherX(-9), -1.85f);
    EXPECT_FLOAT_EQ(ClampLauncherX(1.2f), 1.2f);
}

TEST(StageEndThrowDirection, SendsCubesOffTheNearerSide) {
    EXPECT_NEAR(glm::distance(StageEndThrowDirection(-0.1f), Vec3(-0.70710678f, 0.70710678f, 0)), 0, 1e-6);
    // Zero counts as the right side, so a cube on the centre line still gets a sideways throw.
    EXPECT_NEAR(glm::distance(StageEndThrowDirection(0.0f), Vec3(0.70710678f, 0.70710678f, 0)), 0, 1e-6);
}

TEST(CountUpValue, RoundsToAWholeNumber) {
    EXPECT_EQ(CountUpValue(100, 200, 0.0f), 100);
    EXPECT_EQ(CountUpValue(100, 200, 0.51f), 151);
    EXPECT_EQ(CountUpValue(100, 200, 1.0f), 200);
    // Halfway from 0 to 3 is 1.5, which becomes 2; cutting off the fraction would give 1.
    EXPECT_EQ(CountUpValue(0, 3, 0.5f), 2);
}
