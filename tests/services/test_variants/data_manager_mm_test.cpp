// The A/B test-variant manager: the variant decision, the keys it uses and the start-up step.
#include "services/test_variants/data_manager_mm.h"

#include "../service_test_support.h"

#include "engine/storage/key_value_store.h"
#include "services/manager_initializer.h"
#include "services/test_variants/saving_keys.h"

namespace {

// Sets up a variant manager with known key names and counts its announcements in `loaded`. The
// tests fill the store first and then call LoadABTestVersion, because the decision is taken from
// what the store holds at that call.
class DataManagerMMTest : public ServicesTest {
protected:
    DataManagerMMTest() {
        game = std::make_shared<GameManager>();
        game->Initialize();
        variants = std::make_shared<DataManagerMM>();
        // The names are set before anything asks for the saving keys, which keep the first name
        // they are given.
        variants->SetCurrentABTestVersion("ABTest_Current");
        variants->PreviousABTestVersion = "ABTest_Previous";
        variants->Initialize();
        // Counts how often a variant is announced, so a test can tell a decision from a variant
        // that merely stayed the same.
        variants->OnDataLoaded.Add(engine::Callback<>::Make(this, "count", [this] { ++loaded; }));
    }

    std::shared_ptr<GameManager> game;
    std::shared_ptr<DataManagerMM> variants;
    int loaded = 0;
};

TEST_F(DataManagerMMTest, TheKeysComeFromTheVariantManager) {
    EXPECT_EQ(SavingKeys::KEY_CURRENT_TEST(), "ABTest_Current");
    EXPECT_EQ(SavingKeys::KEY_PREVIOUS_TEST(), "ABTest_Previous");
    variants->SetCurrentABTestVersion("changed later");
    // A later rename leaves the key alone, so a variant stored under the first name can still be
    // found.
    EXPECT_EQ(SavingKeys::KEY_CURRENT_TEST(), "ABTest_Current") << "taken once from the manager";
}

TEST_F(DataManagerMMTest, WithoutADecisionTheGamePlaysTheFirstVariant) {
    EXPECT_EQ(game->CurrentTestVersion(), TestVersion::TestVersion1);
    // Initialize by itself neither reads a decision nor announces one; the first variant is the
    // game manager's own default.
    EXPECT_EQ(loaded, 0);
}

TEST_F(DataManagerMMTest, AStoredVariantIsSetAndAnnouncedOnce) {
    // The variant is stored as the name of its enum value, not as a number.
    engine::Store::SetString("ABTest_Current", "TestVersion2");
    variants->LoadABTestVersion();
    EXPECT_EQ(game->CurrentTestVersion(), TestVersion::TestVersion2);
    EXPECT_EQ(loaded, 1);
}

TEST_F(DataManagerMMTest, APlayerOfThePreviousTestGetsTheDefaultVariantStored) {
    engine::Store::SetString("ABTest_Previous", "TestVersion1");
    // The default differs from the variant of the previous test, which shows that the old variant
    // is not carried over. The result is written under the current key, where the next load finds
    // it as a stored decision.
    variants->CurrentFirebaseDefaultValue = TestVersion::TestVersion2;
    variants->LoadABTestVersion();
    EXPECT_EQ(engine::Store::GetString("ABTest_Current"), "TestVersion2");
    EXPECT_EQ(game->CurrentTestVersion(), TestVersion::TestVersion2);
    EXPECT_EQ(loaded, 1);
}

TEST_F(DataManagerMMTest, WithoutAPreviousTestNothingIsDecided) {
    struct Case {
        const char* previousName;
        bool previousStored;
    };
    // The first case has a previous name but nothing stored under it. The second has a stored
    // value, but the manager no longer carries that name.
    for (const Case c : {Case{"ABTest_Previous", false}, Case{"", true}}) {
        // Each case starts from an empty store, or the keys of the case before would decide it.
        engine::Store::DeleteAll();
        variants->PreviousABTestVersion = c.previousName;
        if (c.previousStored) engine::Store::SetString("ABTest_Previous", "TestVersion1");
        // Chosen to differ from the variant being played, so a wrongly applied default would show.
        variants->CurrentFirebaseDefaultValue = TestVersion::TestVersion2;
        variants->LoadABTestVersion();
        EXPECT_FALSE(engine::Store::HasKey("ABTest_Current")) << c.previousName;
        EXPECT_EQ(game->CurrentTestVersion(), TestVersion::TestVersion1) << c.previousName;
    }
    EXPECT_EQ(loaded, 0);
}

TEST_F(DataManagerMMTest, AStoredNameThatNamesNoVariantIsLoggedAndTheVariantStays) {
    // Starting from the second variant makes a silent fall back to the first one visible.
    game->SetCurrentTestVersion(TestVersion::TestVersion2);
    // Names must match exactly: another letter case or the number of a variant is refused.
    for (const char* name : {"TestVersion3", "testversion1", "", "0"}) {
        h.Log().Clear();
        engine::Store::SetString("ABTest_Current", name);
        variants->LoadABTestVersion();
        EXPECT_EQ(game->CurrentTestVersion(), TestVersion::TestVersion2) << name;
        EXPECT_TRUE(h.Log().ContainsSubstring("names no variant; the variant stays as it is")) << name;
    }
    engine::Store::SetInt("ABTest_Current", 1);  // not a text at all
    variants->LoadABTestVersion();
    EXPECT_EQ(game->CurrentTestVersion(), TestVersion::TestVersion2);
    // Covers the whole test: none of the refused values led to an announcement.
    EXPECT_EQ(loaded, 0);
}

TEST_F(DataManagerMMTest, TheStartUpCreatesTheVariantManagerWithItsSettingsButDecidesNothing) {
    // Drops the fixture's manager from the static instance, so the one checked below must come
    // from the start-up.
    DataManagerMM::Instance.reset();
    // Stored under the key the initializer is given, so a decision taken at start-up would switch
    // the game to TestVersion2.
    engine::Store::SetString("Current", "TestVersion2");
    auto* initializer = engine::GameObject::Create("Start-up")->AddComponent<ManagerInitializer>();
    initializer->sceneInsteadOfLevel = "Nowhere";
    initializer->currentABTestVersion = "Current";
    initializer->currentFirebaseKey = "board_test";
    initializer->previousABTestVersion = "Previous";
    initializer->customDimensionIfPastVersion = "past";
    initializer->currentFirebaseDefaultValue = TestVersion::TestVersion2;
    initializer->customDimensionsSettings = {{TestVersion::TestVersion2, "dim2"}};
    // The start-up sequence runs in this frame and copies the settings into the new manager, so
    // they must be in place before it.
    h.Frame();
    ASSERT_TRUE(DataManagerMM::Instance);
    const DataManagerMM& made = *DataManagerMM::Instance;
    EXPECT_EQ(made.CurrentABTestVersion(), "Current");
    EXPECT_EQ(made.CurrentFirebaseKey, "board_test");
    EXPECT_EQ(made.PreviousABTestVersion, "Previous");
    EXPECT_EQ(made.CustomDimensionIfPastVersion, "past");
    EXPECT_EQ(made.CurrentFirebaseDefaultValue, TestVersion::TestVersion2);
    ASSERT_EQ(made.CustomDimensionsSettings.size(), 1u);
    EXPECT_EQ(made.CustomDimensionsSettings[0].CustomDimensionKey, "dim2");
    EXPECT_EQ(GameManager::Instance->CurrentTestVersion(), TestVersion::TestVersion1) << "the decision does not run at start-up";
}

}  // namespace
