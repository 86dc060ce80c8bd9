/*
 * The player's document is tested here as a keyed collection that turns into JSON text and back.
 * Values go in with UpdateData and come out converted with GetData, while FromJson and FromConfig
 * build the collection from text or from parsed JSON. The two readers tell three outcomes apart: a
 * document, no document yet, and a shape that cannot be read, which throws.
 */
#include "progress/online/game_data.h"

#include <gtest/gtest.h>

namespace {

using engine::Json;

// Storing b again changes its value but keeps its place before a.
TEST(GameDataTest, SerializesAsACollectionInTheOrderKeysWereFirstStored) {
    GameData data;
    data.UpdateData("PlayerData", Json::parse(R"({"SkinIDs":[0],"Exp":40})"));
    data.UpdateData("b", 2);
    data.UpdateData("a", true);
    data.UpdateData("b", 3);
    EXPECT_EQ(data.ToJson(), R"({"Collection":{"PlayerData":{"SkinIDs":[0],"Exp":40},"b":3,"a":true}})");
    EXPECT_EQ(GameData().ToJson(), R"({"Collection":{}})");
}

TEST(GameDataTest, AMissingKeyReadsAsNothingAndIsThenStoredAsNull) {
    GameData data;
    // This read is not free of effects: it inserts the key with a null value, which the next save
    // would write out.
    EXPECT_FALSE(data.GetData<int32_t>("missing").has_value());
    EXPECT_TRUE(data.Contains("missing"));
    EXPECT_EQ(data.ToJson(), R"({"Collection":{"missing":null}})");
}

TEST(GameDataTest, ReadsGiveCopiesConvertedToTheAskedType) {
    GameData data;
    data.UpdateData("flag", true);
    data.UpdateData("count", 5);
    EXPECT_EQ(data.GetData<int32_t>("flag"), 1);
    EXPECT_EQ(data.GetData<bool>("count"), true);
    EXPECT_EQ(data.GetData<std::string>("count"), "5");
    // The copy is changed to show that a caller cannot alter the stored value without UpdateData.
    Json copy = *data.GetData<Json>("count");
    copy = 9;
    EXPECT_EQ(data.GetData<int32_t>("count"), 5);
    EXPECT_EQ(data.GetDataType(), std::type_index(typeid(GameData)));
}

TEST(GameDataTest, ReadsTheDocumentTheServerHoldsAndRefusesOtherShapes) {
    const auto stored = GameData::FromConfig(nlohmann::json::parse(R"({"Collection":{"PlayerData":{"Exp":40}}})"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->ToJson(), R"({"Collection":{"PlayerData":{"Exp":40}}})");

    EXPECT_FALSE(GameData::FromConfig(nlohmann::json()).has_value()) << "null: no document yet";
    // An empty object or a null collection counts as an existing document with nothing in it,
    // unlike a bare null, which gives no document.
    EXPECT_EQ(GameData::FromConfig(nlohmann::json::object())->ToJson(), R"({"Collection":{}})");
    EXPECT_EQ(GameData::FromConfig(nlohmann::json::parse(R"({"Collection":null})"))->ToJson(), R"({"Collection":{}})");

    for (const char* unreadable : {R"([1,2])", R"("text")", R"(5)", R"({"Collection":[1]})", R"({"Collection":"x"})"})
        EXPECT_THROW(GameData::FromConfig(nlohmann::json::parse(unreadable)), engine::JsonShapeError) << unreadable;
    // Broken text gives the same exception type as a wrong shape, so a caller has one kind of
    // failure to handle.
    EXPECT_THROW(GameData::FromJson("{not json"), engine::JsonShapeError);
}

TEST(GameDataTest, ADocumentNestedDeeperThanSixtyFourLevelsIsUnreadable) {
    const auto nested = [](size_t levels) {
        // {"Collection":{"x": ... }} holds two levels around the arrays.
        return R"({"Collection":{"x":)" + std::string(levels, '[') + std::string(levels, ']') + "}}";
    };
    // The two outer objects count towards the limit: 62 arrays make 64 levels and pass, while 63
    // make 65 and are refused.
    EXPECT_TRUE(GameData::FromJson(nested(62)).has_value());
    EXPECT_THROW(GameData::FromJson(nested(63)), engine::JsonShapeError);
    EXPECT_THROW(GameData::FromJson(nested(60000)), engine::JsonShapeError) << "no stack overflow";
    // This value is parsed outside GameData, so the limit has to be applied to the finished tree
    // and not just while reading text.
    const Json deepConfig = Json::parse(nested(63), nullptr, true);
    EXPECT_THROW(GameData::FromConfig(deepConfig), engine::JsonShapeError);
}

TEST(GameDataTest, AStoredDocumentKeepsItsMemberOrder) {
    // The keys are deliberately out of alphabetical order, with z before a, so a container that
    // sorts its keys would fail.
    const char* text =
        R"({"Collection":{"PlayerData":{"SkinIDs":[0],"CurrentSkinID":0,"Exp":40,"BoosterDatas":[],"GameConfigs":[]},"z":1,"a":2}})";
    EXPECT_EQ(GameData::FromJson(text)->ToJson(), text);
    EXPECT_EQ(GameData::FromConfig(Json::parse(text))->ToJson(), text);
}

TEST(GameDataTest, WhatTheGameWritesReadsBackTheSame) {
    GameData data;
    data.UpdateData("PlayerData",
                    Json::parse(R"({"GameConfigs":[{"Key":"nextEnergyClaimTime","Value":"2023-11-14T22:21:20Z"}]})"));
    // A null member must survive as a key and not be dropped.
    data.UpdateData("nothing", nullptr);
    const auto back = GameData::FromJson(data.ToJson());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->ToJson(), data.ToJson());
}

}  // namespace
