// Goal assets: per-level goals read from JSON data.
#include "services/test_variants/concrete_goal.h"

#include "../service_test_support.h"

#include "engine/storage/key_value_store.h"

#include <stdexcept>

namespace {

// A goal with a value, to tell the goals apart.
struct NumberGoal : GenericGoal {
    int target = 0;
};
// The nlohmann library finds this overload by argument-dependent lookup. Both at() and get<int>()
// throw on a missing key or a value of the wrong type, so a bad entry can't pass as a goal with
// target 0.
void from_json(const nlohmann::json& j, NumberGoal& g) { g.target = j.at("target").get<int>(); }

// The targets 10, 20 and 30 sit at indexes 0, 1 and 2, so a target tells which index was picked.
GenericGoalScriptable<NumberGoal> Goals(bool autoReset) {
    const auto json = nlohmann::json::parse(R"({"goals":[{"target":10},{"target":20},{"target":30}]})");
    auto asset = GenericGoalScriptable<NumberGoal>::FromJson(json, "test").value();
    asset.autoReset = autoReset;
    return asset;
}

class GoalsTest : public ServicesTest {
protected:
    // The asset is not handed this manager, yet CurrentGoal() follows its level, so it has to be
    // initialized before a goal is asked for.
    GoalsTest() {
        levels = std::make_shared<LevelManager>();
        levels->Initialize();
    }
    std::shared_ptr<LevelManager> levels;
};

TEST_F(GoalsTest, TheCurrentLevelPicksItsGoal) {
    auto goals = Goals(false);
    levels->SetCurrentLevel(1);
    EXPECT_EQ(goals.CurrentGoal().target, 20);
    EXPECT_TRUE(goals.clone.has_value());
    EXPECT_EQ(goals.LevelsCount(), 3);
    EXPECT_EQ(goals.GetGoalByIndex(2).target, 30);
    // Index 3 equals the count, the first index out of range.
    EXPECT_THROW(goals.GetGoalByIndex(3), std::out_of_range);
}

TEST_F(GoalsTest, PastTheLastGoalAResettingAssetStartsAgainAtLevelZero) {
    auto goals = Goals(true);
    // With three goals the last valid level is 2. The reset is also written back to the level
    // manager, not just applied to the returned goal.
    levels->SetCurrentLevel(3);
    EXPECT_EQ(goals.CurrentGoal().target, 10);
    EXPECT_EQ(levels->CurrentLevel(), 0);
}

TEST_F(GoalsTest, PastTheLastGoalAnAssetThatDoesNotResetFails) {
    auto goals = Goals(false);
    // Covers the first level past the end, one far past it, and a negative one.
    for (int level : {3, 7, -1}) {
        levels->SetCurrentLevel(level);
        EXPECT_THROW(goals.CurrentGoal(), std::logic_error) << level;
    }
}

TEST_F(GoalsTest, TheGameGoalAssetIsData) {
    auto asset = ConcreteGoalScriptable::Load("Datas/Goals/ConcreteGoals");
    ASSERT_TRUE(asset.has_value());
    EXPECT_GT(asset->LevelsCount(), 0);
    EXPECT_TRUE(asset->autoReset);
}

TEST_F(GoalsTest, AMalformedGoalAssetIsLoggedAndGivesNothing) {
    for (const char* text : {R"({"goals":5})", R"({"goals":[3]})", R"({"autoReset":"yes"})"}) {
        // Clearing the log in each pass keeps an earlier case's message from satisfying this one.
        h.Log().Clear();
        EXPECT_FALSE(ConcreteGoalScriptable::FromJson(nlohmann::json::parse(text), "bad").has_value()) << text;
        EXPECT_TRUE(h.Log().ContainsSubstring("Goal asset 'bad' is malformed")) << text;
    }
    EXPECT_FALSE(ConcreteGoalScriptable::Load("Datas/Goals/Missing").has_value());
}

}  // namespace
