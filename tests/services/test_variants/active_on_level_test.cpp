// The level and variant switches on scene objects.
#include "services/test_variants/active_on_level.h"

#include "../service_test_support.h"

#include "engine/storage/key_value_store.h"
#include "services/test_variants/active_on_dimension.h"
#include "services/test_variants/data_manager_mm.h"

namespace {

// Builds the three managers directly, without the start-up object, so no level load or fade runs
// by itself. Tests change the level or variant and then call SetState or raise the matching event.
class SwitchesTest : public ServicesTest {
protected:
    // The managers come first because a switch attaches itself to their events when it is created.
    SwitchesTest() {
        game = std::make_shared<GameManager>();
        game->Initialize();
        levels = std::make_shared<LevelManager>();
        levels->Initialize();
        variants = std::make_shared<DataManagerMM>();
        variants->Initialize();
    }

    // The component is added with default settings and configured afterwards, so the bounds count
    // from the next SetState or level event. Tests pass 0 for bounds their rule does not use.
    ActiveOnLevel* LevelSwitch(ActiveOnLevel::ActivationType type, int on, int after, int before) {
        auto* s = engine::GameObject::Create("Switched")->AddComponent<ActiveOnLevel>();
        s->Type = type;
        s->EnableOnLevel = on;
        s->EnableAfterLevel = after;
        s->EnableBeforeLevel = before;
        return s;
    }

    std::shared_ptr<GameManager> game;
    std::shared_ptr<LevelManager> levels;
    std::shared_ptr<DataManagerMM> variants;
};

TEST_F(SwitchesTest, TheLevelRulesCompareTheCurrentLevelWithTheirBounds) {
    using T = ActiveOnLevel::ActivationType;
    struct Case {
        T type;
        int level;
        bool active;
    };
    // Bounds: on level 3, after level 0, before level 2.
    const Case cases[] = {
        {T::ON_MIN_LEVEL_ENABLE, 1, true},
        {T::ON_MIN_LEVEL_ENABLE, 0, false},
        {T::ON_MAX_LEVEL_DISABLE, 1, true},
        {T::ON_MAX_LEVEL_DISABLE, 2, false},
        {T::ON_EQUAL_LEVEL_ENABLE, 3, true},
        {T::ON_EQUAL_LEVEL_ENABLE, 2, false},
        {T::NONE, 3, false},
        {static_cast<T>(3), 3, false},
    };
    for (const Case& c : cases) {
        ActiveOnLevel* s = LevelSwitch(c.type, 3, 0, 2);
        // The level must be set before SetState, which compares the level current at that moment.
        levels->SetCurrentLevel(c.level);
        s->SetState();
        EXPECT_EQ(s->Owner().ActiveSelf(), c.active) << static_cast<int>(c.type) << " at level " << c.level;
    }
}

TEST_F(SwitchesTest, TheSwitchFollowsEverySceneLoad) {
    ActiveOnLevel* s = LevelSwitch(ActiveOnLevel::ActivationType::ON_MIN_LEVEL_ENABLE, 0, 1, 0);
    levels->SetCurrentLevel(1);
    // SetState is not called here; the event alone drives the switch, without a frame in between.
    // The second raise also shows that a switched-off object still hears it: level 1 is not above
    // the bound 1, level 2 is.
    levels->OnLevelChanged.Raise();
    EXPECT_FALSE(s->Owner().ActiveSelf());
    levels->SetCurrentLevel(2);
    levels->OnLevelChanged.Raise();
    EXPECT_TRUE(s->Owner().ActiveSelf());
}

TEST_F(SwitchesTest, AVariantSwitchKeepsItsSceneStateUntilAVariantIsDecided) {
    engine::GameObject* object = engine::GameObject::Create("OnlyInTwo");
    auto* dimension = object->AddComponent<ActiveOnDimension>();
    dimension->VersionsToBeActive = {TestVersion::TestVersion2};
    // Frames alone must not apply the variant. The game already plays TestVersion1, which is not
    // in the list, yet the object stays on until SetUpGameVersion announces a decision.
    h.Frames(2);
    EXPECT_TRUE(object->ActiveSelf());
    variants->SetUpGameVersion(TestVersion::TestVersion1);
    EXPECT_FALSE(object->ActiveSelf());
    variants->SetUpGameVersion(TestVersion::TestVersion2);
    EXPECT_TRUE(object->ActiveSelf()) << "an inactive switch still hears the next decision";
}

TEST_F(SwitchesTest, WithAVariantSwitchTheLevelBoundsComeFromTheVariantsEntry) {
    game->SetCurrentTestVersion(TestVersion::TestVersion2);
    engine::GameObject* object = engine::GameObject::Create("Both");
    object->AddComponent<ActiveOnDimension>()->VersionsToBeActive = {TestVersion::TestVersion1, TestVersion::TestVersion2};
    auto* s = object->AddComponent<ActiveOnLevel>();
    s->Type = ActiveOnLevel::ActivationType::ON_EQUAL_LEVEL_ENABLE;
    // This bound must be ignored while a variant switch sits on the same object. Level 1 matches
    // both it and the TestVersion1 entry, but the current variant's entry asks for 4, so level 1
    // turns the object off.
    s->EnableOnLevel = 1;
    s->GetValuesPerDimension = {{TestVersion::TestVersion1, 1, 0, 0}, {TestVersion::TestVersion2, 4, 0, 0}};
    levels->SetCurrentLevel(4);
    s->SetState();
    EXPECT_TRUE(object->ActiveSelf());
    levels->SetCurrentLevel(1);
    s->SetState();
    EXPECT_FALSE(object->ActiveSelf());
}

TEST_F(SwitchesTest, AVariantWithoutExactlyOneLevelEntryIsASetUpFaultThatKeepsTheObjectOff) {
    // With no entry there is no bound to use, and with two the choice would be ambiguous. The
    // default level 1 lies above the bound 0, so a single entry would have turned the object on.
    for (int entries : {0, 2}) {
        engine::GameObject* object = engine::GameObject::Create("Faulty");
        object->AddComponent<ActiveOnDimension>()->VersionsToBeActive = {TestVersion::TestVersion1};
        auto* s = object->AddComponent<ActiveOnLevel>();
        s->Type = ActiveOnLevel::ActivationType::ON_MIN_LEVEL_ENABLE;
        for (int i = 0; i < entries; ++i) s->GetValuesPerDimension.push_back({TestVersion::TestVersion1, 0, 0, 0});
        // Cleared in each round so that the second message cannot be the first one's.
        h.Log().Clear();
        s->SetState();
        EXPECT_FALSE(object->ActiveSelf()) << entries;
        EXPECT_TRUE(h.Log().ContainsSubstring("level entries for the variant TestVersion1 (one is needed)")) << entries;
    }
}

TEST_F(SwitchesTest, ASwitchOutsideItsVariantLeavesTheObjectAlone) {
    engine::GameObject* object = engine::GameObject::Create("OnlyInTwo");
    object->AddComponent<ActiveOnDimension>()->VersionsToBeActive = {TestVersion::TestVersion2};
    auto* s = object->AddComponent<ActiveOnLevel>();
    // NONE would turn the object off if the rule ran. The game plays TestVersion1, outside this
    // object's list, so SetState returns without touching it.
    s->Type = ActiveOnLevel::ActivationType::NONE;
    s->SetState();
    EXPECT_TRUE(object->ActiveSelf());
}

TEST_F(SwitchesTest, ADestroyedSwitchIsNotCalledAgain) {
    ActiveOnLevel* s = LevelSwitch(ActiveOnLevel::ActivationType::ON_MIN_LEVEL_ENABLE, 0, 0, 0);
    engine::GameObject::Destroy(&s->Owner());
    // Destruction is carried out during the frame, and the switch leaves the events with it.
    // Raising them earlier would still reach it.
    h.Frame();
    levels->OnLevelChanged.Raise();
    variants->SetUpGameVersion(TestVersion::TestVersion2);
    EXPECT_EQ(levels->OnLevelChanged.Count(), 0);
}

}  // namespace
