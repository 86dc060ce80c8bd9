// The Init scene's start-up component takes the A/B test settings of its data asset.
#include "app/scenes/init_scene.h"

#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/testing/test_harness.h"
#include "services/game_manager.h"
#include "services/test_variants/data_manager_mm.h"

#include <gtest/gtest.h>

namespace {

// Expected values are read from the same asset the scene loads, so editing the asset's settings
// needs no change here. A key absent from the asset is expected to give an empty string, or an
// empty list of dimension settings.
TEST(InitScene, TheStartUpMakesTheVariantManagerFromTheDataAsset) {
    engine::testing::Harness h;
    engine::SceneManager::ClearBuildList();
    // The builder is handed the name of a second scene, so "Empty" is registered too, with a
    // builder that adds nothing.
    engine::SceneManager::Register("Init", [](engine::Scene& s) { BuildInitScene(s, "Empty"); });
    engine::SceneManager::Register("Empty", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("Init");
    h.Frames(3);
    const auto asset = engine::Resources::LoadJson("Datas/Init");
    ASSERT_TRUE(asset && asset->contains("abTest"));
    const nlohmann::json& ab = (*asset)["abTest"];
    ASSERT_TRUE(DataManagerMM::Instance);
    const DataManagerMM& variants = *DataManagerMM::Instance;
    EXPECT_EQ(variants.CurrentABTestVersion(), ab.value("currentABTestVersion", ""));
    EXPECT_EQ(variants.CurrentFirebaseKey, ab.value("currentFirebaseKey", ""));
    EXPECT_EQ(variants.PreviousABTestVersion, ab.value("previousABTestVersion", ""));
    // Only the number of entries is compared, not their contents.
    EXPECT_EQ(variants.CustomDimensionsSettings.size(), ab.value("customDimensionsSettings", nlohmann::json::array()).size());
    EXPECT_EQ(ToString(variants.CurrentFirebaseDefaultValue), ab.value("currentFirebaseDefaultValue", ""));
    ASSERT_TRUE(GameManager::Instance);
    // Unlike the values above, this one is fixed in the test and not read from the asset.
    EXPECT_EQ(GameManager::Instance->CurrentTestVersion(), TestVersion::TestVersion1);
}

}  // namespace
