/*
 * Checks how values travel through the save manager into the engine's key-value store and back.
 * Collections are wrapped as JSON text under an "Items" member, while single numbers and strings
 * are stored as they are. The tests compare both the raw stored text and the values read back, so
 * a change of format shows even when the round trip still works. The JSON helpers are also tested
 * alone, because they throw on malformed text where the save manager logs it and reports a missing
 * value.
 */
#include "services/save_manager.h"

#include "service_test_support.h"

#include "engine/core/key_value_store.h"
#include "engine/core/math.h"
#include "services/json.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace {

// The board cube's save record, as the gameplay code declares it.
struct CubeRecord {
    int number = 0;
    engine::Vec3 position{0, 0, 0};
    engine::Vec3 velocity{0, 0, 0};
    // The constructor takes w first, so this is the identity rotation, while the stored text puts
    // w last.
    engine::Quat rotation{1, 0, 0, 0};
};
// The order of the names here is the order of the members in the stored text.
TWOFOLD_JSON_FIELDS(CubeRecord, number, position, velocity, rotation)

class SaveManagerTest : public ServicesTest {
protected:
    // The local pointer ends with this call, and the returned reference stays valid because the
    // static Instance filled by Initialize shares the manager.
    static SaveManager& MakeManager() {
        auto manager = std::make_shared<SaveManager>();
        manager->Initialize();
        return *SaveManager::Instance;
    }
    // The harness is a base class member and so exists before this manager is made.
    SaveManager& save = MakeManager();
};

TEST_F(SaveManagerTest, ACollectionKeyIsNullWhenMissingEmptyWhenSavedNullAndTheArrayWhenStored) {
    EXPECT_FALSE(save.LoadCollection<int>("boostersAmount").has_value());

    // The element type is spelled out because std::nullopt gives the compiler nothing to deduce it
    // from. The key is written with an empty list, so it no longer counts as missing.
    save.Save<int>("boostersAmount", std::nullopt);
    EXPECT_EQ(engine::Store::GetString("boostersAmount"), R"({"Items":[]})");
    auto empty = save.LoadCollection<int>("boostersAmount");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());

    save.Save("boostersAmount", std::vector<int>{1, 0, 2});
    EXPECT_EQ(engine::Store::GetString("boostersAmount"), R"({"Items":[1,0,2]})");
    EXPECT_EQ(save.LoadCollection<int>("boostersAmount"), (std::vector<int>{1, 0, 2}));

    save.CleanKey("boostersAmount");
    EXPECT_FALSE(save.LoadCollection<int>("boostersAmount").has_value());
}

TEST_F(SaveManagerTest, ABoardCubeIsStoredInTheGamesExactTextAndReadsBack) {
    CubeRecord cube;
    cube.number = 8;
    cube.position = {0.0f, 0.5f, -2.0f};
    save.Save("cubes", std::vector<CubeRecord>{cube});
    // The full text is compared, so a renamed or moved member or another number format fails here.
    // Whole floats keep their decimal point (0.0), while the int is written as 8.
    EXPECT_EQ(engine::Store::GetString("cubes"),
              R"({"Items":[{"number":8,"position":{"x":0.0,"y":0.5,"z":-2.0},"velocity":{"x":0.0,"y":0.0,"z":0.0},)"
              R"("rotation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0}}]})");

    auto loaded = save.LoadCollection<CubeRecord>("cubes");
    ASSERT_TRUE(loaded.has_value());
    ASSERT_EQ(loaded->size(), 1u);
    EXPECT_EQ((*loaded)[0].number, 8);
    EXPECT_EQ((*loaded)[0].position, cube.position);
    EXPECT_EQ((*loaded)[0].rotation, cube.rotation);
}

TEST_F(SaveManagerTest, StoredFloatsReadBackToTheSame32BitValues) {
    // These values strain a decimal text form: a third has no exact decimal, 16777217 is 2^24 + 1
    // and already rounds to 16777216 as a float, and the list also holds the largest float, the
    // smallest subnormal and negative zero.
    const float values[] = {0.1f,  1.0f / 3.0f, -2.5e-7f, 16777217.0f, 3.4028235e38f, std::numeric_limits<float>::denorm_min(),
                            -0.0f, 123456.789f};
    CubeRecord cube;
    std::vector<CubeRecord> cubes;
    for (float v : values) {
        cube.position = {v, -v, v * 0.5f};
        cube.velocity = {v, v, v};
        cubes.push_back(cube);
    }
    save.Save("cubes", cubes);
    auto loaded = save.LoadCollection<CubeRecord>("cubes");
    ASSERT_TRUE(loaded.has_value());
    ASSERT_EQ(loaded->size(), cubes.size());
    for (size_t i = 0; i < cubes.size(); ++i) {
        for (int axis = 0; axis < 3; ++axis) {
            // Bits are compared because == treats -0.0 and 0.0 as equal and would hide a lost
            // sign.
            EXPECT_EQ(std::bit_cast<uint32_t>((*loaded)[i].position[axis]), std::bit_cast<uint32_t>(cubes[i].position[axis]))
                << "value " << values[i] << " axis " << axis;
        }
    }
}

TEST_F(SaveManagerTest, TypedLoadsGiveTheStoredValueOrTheDefault) {
    EXPECT_EQ(save.LoadInt("stageNum", 128), 128);
    EXPECT_EQ(save.LoadFloat("CamFOV", 60.5f), 60.5f);
    EXPECT_EQ(save.LoadString("localUserName", "guest"), "guest");
    save.Save("stageNum", 3);
    save.Save("CamFOV", 0.1f);
    save.Save("localUserName", "Ada");
    // The defaults differ from the stored values, so a load that fell back to its default would
    // fail.
    EXPECT_EQ(save.LoadInt("stageNum", 128), 3);
    EXPECT_EQ(save.LoadFloat("CamFOV", 60.5f), 0.1f);
    EXPECT_EQ(save.LoadString("localUserName", "guest"), "Ada");
}

TEST_F(SaveManagerTest, ClearAllDataRemovesEveryKeyAndTheLevelReadsOneAgain) {
    auto levels = std::make_shared<LevelManager>();
    // This writes the "clvl" key. After the clearing, the same manager must answer 1, which shows
    // that it reads the store again and keeps no copy of 5.
    levels->SetCurrentLevel(5);
    save.Save("music", 0);
    // Written past the save manager, to show that clearing also covers keys it did not save.
    engine::Store::SetInt("Vibration", 0);
    save.Save("cubes", std::vector<int>{1});

    save.ClearAllData();
    EXPECT_FALSE(engine::Store::HasKey("clvl"));
    EXPECT_FALSE(engine::Store::HasKey("music"));
    EXPECT_FALSE(engine::Store::HasKey("Vibration"));
    EXPECT_FALSE(save.LoadCollection<int>("cubes").has_value());
    EXPECT_EQ(levels->CurrentLevel(), 1);
}

TEST_F(SaveManagerTest, ACorruptCollectionIsLoggedAndReadsAsMissing) {
    // Three kinds of damage: text that breaks off, an array without the wrapper, and Items holding
    // a string.
    const char* corrupt[] = {"{\"Items\":[1,", "[1,2,3]", R"({"Items":"abc"})"};
    for (const char* text : corrupt) {
        engine::Store::SetString("boostersAmount", text);
        // Without this, the message of an earlier case would satisfy the check below.
        h.Log().Clear();
        EXPECT_FALSE(save.LoadCollection<int>("boostersAmount").has_value()) << text;
        EXPECT_TRUE(h.Log().ContainsSubstring("boostersAmount")) << text;
    }
}

TEST(JsonHelper, ReadsNothingFromEmptyTextOrNullAndThrowsOnTextOfTheWrongShape) {
    EXPECT_FALSE(JsonHelper::FromJson<int>("").has_value());
    EXPECT_FALSE(JsonHelper::FromJson<int>("null").has_value());
    EXPECT_EQ(JsonHelper::FromJson<int>(R"({"Items":[]})"), std::vector<int>{});
    // An object without Items gives an empty list, whereas null gives no list at all; callers can
    // tell the two apart.
    EXPECT_EQ(JsonHelper::FromJson<int>(R"({})"), std::vector<int>{}) << "a wrapper without Items is empty";
    EXPECT_THROW(JsonHelper::FromJson<int>("{\"Items\":"), engine::JsonShapeError);
    EXPECT_THROW(JsonHelper::FromJson<int>("[1]"), engine::JsonShapeError);
}

TEST(JsonHelper, PrettyPrintLaysTheWrapperOverSeveralLinesAndReadsBack) {
    const std::string text = JsonHelper::ToJson(std::vector<int>{1, 2}, true);
    // Only the presence of a line break is checked, so the indentation may change freely.
    EXPECT_NE(text.find('\n'), std::string::npos);
    EXPECT_EQ(JsonHelper::FromJson<int>(text), (std::vector<int>{1, 2}));
}

struct Profile {
    std::string name;
    int coins = 0;
    float xp = 0;
    std::vector<int> boosters;
};
TWOFOLD_JSON_FIELDS(Profile, name, coins, xp, boosters)

TEST(JsonConversion, RoundTripsAnObjectAndReadsNullAsNothing) {
    const Profile profile{"Ada", 120, 0.1f, {2, 0}};
    const std::string text = Json::ConvertToJson(profile);
    // rfind with start position 0 can match only at the very beginning, which makes this a prefix
    // test. The object is written directly, without the Items wrapper of the collections.
    EXPECT_EQ(text.rfind(R"({"name":"Ada","coins":120,)", 0), 0u) << "members in declaration order: " << text;
    auto back = Json::ConvertFromJson<Profile>(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->name, "Ada");
    EXPECT_EQ(back->coins, 120);
    EXPECT_EQ(back->xp, 0.1f);
    EXPECT_EQ(back->boosters, (std::vector<int>{2, 0}));

    EXPECT_FALSE(Json::ConvertFromJson<Profile>("null").has_value());
    EXPECT_THROW(Json::ConvertFromJson<Profile>("{\"coins\":"), engine::JsonShapeError);
    // Well-formed JSON with a value of the wrong type throws the same error as text that breaks
    // off.
    EXPECT_THROW(Json::ConvertFromJson<Profile>(R"({"coins":"many"})"), engine::JsonShapeError);
}

}  // namespace
