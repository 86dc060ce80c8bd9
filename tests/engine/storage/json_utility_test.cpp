#include "engine/storage/json_utility.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace engine;

namespace {
struct Sample {
    int number = 0;
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
};
TWOFOLD_JSON_FIELDS(Sample, number, position, rotation)
}  // namespace

TEST(JsonUtility, WritesFieldsInDeclarationOrderWithoutWhiteSpace) {
    Wrapper<Sample> w{{Sample{8, {0, 0.5f, -2}, {1, 0, 0, 0}}}};
    EXPECT_EQ(JsonUtility::ToJson(w),
              R"({"Items":[{"number":8,"position":{"x":0.0,"y":0.5,"z":-2.0},"rotation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0}}]})");
}

TEST(JsonUtility, FloatsReadBackToTheSame32BitValue) {
    std::mt19937 rng(42);
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 2000; ++i) {
        uint32_t b = bits(rng);
        float f;
        std::memcpy(&f, &b, sizeof f);
        if (!std::isfinite(f)) continue;
        Wrapper<float> w{{f}};
        const auto back = JsonUtility::FromJson<Wrapper<float>>(JsonUtility::ToJson(w));
        ASSERT_EQ(back.Items.size(), 1u);
        EXPECT_EQ(back.Items[0], f) << JsonUtility::ToJson(w);
    }
}

TEST(JsonUtility, WrongShapeIsAParseError) {
    for (const char* bad :
         {"{\"Items\":[{\"number\":\"x\"}]}", "[1,2]", "{\"Items\":[1,", "not json", "{\"Items\":[{\"position\":5}]}"}) {
        EXPECT_THROW(JsonUtility::FromJson<Wrapper<Sample>>(bad), JsonShapeError) << bad;
    }
}

TEST(JsonUtility, MissingMembersKeepTheirDefaults) {
    const auto w = JsonUtility::FromJson<Wrapper<Sample>>(R"({"Items":[{"number":4}]})");
    ASSERT_EQ(w.Items.size(), 1u);
    EXPECT_EQ(w.Items[0].number, 4);
    EXPECT_EQ(w.Items[0].rotation.w, 1.0f);
    EXPECT_TRUE(JsonUtility::FromJson<Wrapper<int>>("{}").Items.empty());
}
