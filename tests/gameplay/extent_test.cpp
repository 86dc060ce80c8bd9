/*
 * Checks the small shared helpers in Extent. The number, remap and arc helpers are pure functions
 * and are tested from tables or fixed points without an engine. The helpers that change game
 * objects run inside a harness, because destruction takes effect only when a frame ends, so those
 * tests call the helper, run a frame and then look.
 */
#include "gameplay/extent.h"

#include "engine/core/world.h"
#include "engine/testing/test_harness.h"
#include "gameplay/orbly_games.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>

namespace {

TEST(FormatNumber, GivesTheShortTextsOfCubeFacesAndDoors) {
    struct Case {
        int32_t num;
        const char* text;
    };
    // The cases sit on the borders between formats. From 10000 to 99999 one decimal is rounded, so
    // 12350 gives 12.4K and 99999 gives 100K. From 100000 the thousands are cut off instead:
    // 999999 gives 999K and 1048576 gives 1,048K, not 1,049K. Negative numbers are written in full
    // with separators, however large.
    const Case cases[] = {
        {0, "0"},
        {2, "2"},
        {512, "512"},
        {2048, "2,048"},
        {9999, "9,999"},
        {10000, "10K"},
        {12300, "12.3K"},
        {12350, "12.4K"},
        {65536, "65.5K"},
        {99949, "99.9K"},
        {99999, "100K"},
        {100000, "100K"},
        {131072, "131K"},
        {999999, "999K"},
        {1000000, "1,000K"},
        {1048576, "1,048K"},
        {16777216, "16.8KK"},
        {-5, "-5"},
        {-2048, "-2,048"},
        {-123456, "-123,456"},
        {2147483647, "2,147KK"},
    };
    for (const Case& c : cases) EXPECT_EQ(Extent::FormatNumber(c.num), c.text) << c.num;
}

TEST(Remap, MapsLinearlyWithoutClamping) {
    struct Case {
        float from, fromMin, fromMax, toMin, toMax, expected;
    };
    // The result is toMin + (from - fromMin) / (fromMax - fromMin) * (toMax - toMin). For the
    // reversed range, 3 lies 0.3 of the way along, so the result is 1 - 0.3 = 0.7.
    const Case cases[] = {
        {5, 0, 10, 0, 1, 0.5f},    {20, 0, 10, 0, 1, 2.0f}, {-5, 0, 10, 0, 1, -0.5f},
        {0, -1, 1, 10, 20, 15.0f}, {3, 0, 10, 1, 0, 0.7f},  // a reversed target range
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Extent::Remap(c.from, c.fromMin, c.fromMax, c.toMin, c.toMax), c.expected) << c.from;
}

TEST(Parabola, RunsFromStartToEndAndPeaksAtTheHeightAboveTheMidpoint) {
    const engine::Vec3 start{0, 1, 0};
    const engine::Vec3 end{4, 3, -8};
    const auto at = [&](float t) { return Extent::Parabola(start, end, 2.0f, t); };
    EXPECT_EQ(at(0), start);
    EXPECT_EQ(at(1), end);
    const engine::Vec3 mid = at(0.5f);
    EXPECT_FLOAT_EQ(mid.x, 2);
    EXPECT_FLOAT_EQ(mid.y, 2 + 2);
    EXPECT_FLOAT_EQ(mid.z, -4);
    // Outside [0, 1] the line stays clamped while the arc goes on (below the line).
    const engine::Vec3 past = at(1.5f);
    EXPECT_FLOAT_EQ(past.x, 4);
    // The arc adds 4ht - 4ht² to the line. With h = 2 and t = 1.5 that is 12 - 18 = -6, so y is 3
    // - 6 = -3.
    EXPECT_FLOAT_EQ(past.y, 3 + (4 * 2 * 1.5f - 4 * 2 * 1.5f * 1.5f));
}

class ExtentSceneTest : public ::testing::Test {
protected:
    engine::testing::Harness h;
};

TEST_F(ExtentSceneTest, ClearTransformDestroysEveryChildAtTheEndOfTheFrame) {
    auto* parent = engine::GameObject::Create("Row");
    // Handles are used rather than raw pointers because they can still be asked about an object
    // after it is destroyed.
    std::vector<engine::Handle<engine::GameObject>> children;
    for (int i = 0; i < 5; ++i) children.emplace_back(engine::GameObject::Create("Cube", &parent->GetTransform()));
    Extent::ClearTransform(parent->GetTransform());
    EXPECT_EQ(parent->GetTransform().ChildCount(), 5) << "nothing goes before the end of the frame";
    h.Frame();
    for (auto& c : children) EXPECT_FALSE(c);
    EXPECT_TRUE(parent->IsAlive());
    EXPECT_EQ(parent->GetTransform().ChildCount(), 0);
}

TEST_F(ExtentSceneTest, AddComponentToCollectionAddsASecondOnlyWhenAllowed) {
    auto* bare = engine::GameObject::Create("Bare");
    auto* marked = engine::GameObject::Create("Marked");
    marked->AddComponent<OrblyGames>();
    // One object starts without the component and one with it, so the first pass must fill only
    // the gap and the second must add to both.
    const std::vector<engine::GameObject*> objects{bare, marked};

    Extent::AddComponentToCollection<OrblyGames>(objects, false);
    EXPECT_EQ(bare->GetComponents<OrblyGames>().size(), 1u);
    EXPECT_EQ(marked->GetComponents<OrblyGames>().size(), 1u);

    Extent::AddComponentToCollection<OrblyGames>(objects, true);
    EXPECT_EQ(bare->GetComponents<OrblyGames>().size(), 2u);
    EXPECT_EQ(marked->GetComponents<OrblyGames>().size(), 2u);
}

TEST_F(ExtentSceneTest, RemoveComponentToCollectionDestroysTheFirstComponentOfEachObjectThatHasOne) {
    auto* twice = engine::GameObject::Create("Twice");
    OrblyGames* first = twice->AddComponent<OrblyGames>();
    twice->AddComponent<OrblyGames>();
    auto* none = engine::GameObject::Create("None");
    Extent::RemoveComponentToCollection<OrblyGames>({twice, none});
    h.Frame();
    EXPECT_EQ(twice->GetComponents<OrblyGames>().size(), 1u);
    // The pointer is only compared: the component it named is gone by now, and the one left must
    // be the second.
    EXPECT_NE(twice->GetComponent<OrblyGames>(), first);
    EXPECT_TRUE(none->IsAlive());
}

TEST_F(ExtentSceneTest, GetRandomItemDrawsEveryElementAndFailsOnAnEmptyArray) {
    const std::vector<int> items{2, 4, 8, 16};
    std::set<int> seen;
    // With four items, the chance that 400 draws miss one of them is about 4 * 0.75^400, which is
    // negligible.
    for (int i = 0; i < 400; ++i) seen.insert(Extent::GetRandomItem(items));
    EXPECT_EQ(seen, (std::set<int>{2, 4, 8, 16}));
    EXPECT_THROW(Extent::GetRandomItem(std::vector<int>{}), std::out_of_range);
}

}  // namespace
