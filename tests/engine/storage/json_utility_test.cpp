/*
 * Checks how typed values turn into JSON text and back. Wrong shapes throw, while missing members
 * and numbers that do not fit fall back to a value without failing the rest of the document.
 * Parsing has a depth limit, and comes in a throwing form and one that returns an empty optional.
 */
#include "engine/storage/json_utility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

using namespace engine;

namespace {
struct Sample {
    int number = 0;
    Vec3 position{0, 0, 0};
    // The constructor takes w first, while the JSON text writes it last.
    Quat rotation{1, 0, 0, 0};
};
// The order of this list is the order of the members in the written text.
TWOFOLD_JSON_FIELDS(Sample, number, position, rotation)
}  // namespace

TEST(JsonUtility, WritesFieldsInDeclarationOrderWithoutWhiteSpace) {
    Wrapper<Sample> w{{Sample{8, {0, 0.5f, -2}, {1, 0, 0, 0}}}};
    EXPECT_EQ(JsonUtility::ToJson(w),
              R"({"Items":[{"number":8,"position":{"x":0.0,"y":0.5,"z":-2.0},"rotation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0}}]})");
}

TEST(JsonUtility, FloatsReadBackToTheSame32BitValue) {
    // A fixed seed gives the same bit patterns on every run, so a failure can be repeated.
    std::mt19937 rng(42);
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 2000; ++i) {
        uint32_t b = bits(rng);
        float f;
        std::memcpy(&f, &b, sizeof f);
        // JSON has no way to write infinity or NaN, so those patterns are skipped.
        if (!std::isfinite(f)) continue;
        Wrapper<float> w{{f}};
        const auto back = JsonUtility::FromJson<Wrapper<float>>(JsonUtility::ToJson(w));
        ASSERT_EQ(back.Items.size(), 1u);
        EXPECT_EQ(back.Items[0], f) << JsonUtility::ToJson(w);
    }
}

TEST(JsonUtility, WrongShapeIsAParseError) {
    // In turn: text for a number, an array as root, a cut-off document, no JSON at all, and a
    // number where a vector belongs. All raise the same exception type.
    for (const char* bad :
         {"{\"Items\":[{\"number\":\"x\"}]}", "[1,2]", "{\"Items\":[1,", "not json", "{\"Items\":[{\"position\":5}]}"}) {
        EXPECT_THROW(JsonUtility::FromJson<Wrapper<Sample>>(bad), JsonShapeError) << bad;
    }
}

TEST(JsonUtility, MissingMembersKeepTheirDefaults) {
    const auto w = JsonUtility::FromJson<Wrapper<Sample>>(R"({"Items":[{"number":4}]})");
    ASSERT_EQ(w.Items.size(), 1u);
    EXPECT_EQ(w.Items[0].number, 4);
    // A w of 1 can only come from the initialiser in Sample, as a zeroed quaternion would have 0.
    EXPECT_EQ(w.Items[0].rotation.w, 1.0f);
    EXPECT_TRUE(JsonUtility::FromJson<Wrapper<int>>("{}").Items.empty());
}

TEST(JsonUtility, WholeNumbersOutOfRangeOrWithAFractionKeepTheDefault) {
    // 2147483648 and -2147483649 lie one step outside the 32-bit range on either side.
    for (const char* number : {"1e100", "-1e100", "3000000000", "2147483648", "-2147483649", "8.5", "-0.5", "1e-300"}) {
        const auto back = JsonUtility::FromJson<Wrapper<Sample>>(std::string(R"({"Items":[{"number":)") + number + "}]}");
        ASSERT_EQ(back.Items.size(), 1u) << number;
        EXPECT_EQ(back.Items[0].number, 0) << number;
    }
    // A fraction of zero still counts as whole.
    EXPECT_EQ(JsonUtility::FromJson<Wrapper<Sample>>(R"({"Items":[{"number":8.0}]})").Items[0].number, 8);
    // In a list, an unusable number or null becomes 0 and keeps its place, so later items do not
    // shift.
    EXPECT_EQ(JsonUtility::FromJson<Wrapper<int>>(R"({"Items":[1,1e100,-2147483648,2147483647,null,2.5]})").Items,
              (std::vector<int>{1, 0, INT32_MIN, INT32_MAX, 0, 0}));
    EXPECT_THROW(JsonUtility::FromJson<Wrapper<int>>(R"({"Items":[1,"2"]})"), JsonShapeError);
}

TEST(JsonUtility, CoordinatesBeyondTheFloatRangeReadAsNotANumber) {
    // A float ends near 3.4e38, so even -1e39 is too large; z beside it is unaffected.
    const auto back = JsonUtility::FromJson<Wrapper<Sample>>(R"({"Items":[{"position":{"x":1e300,"y":-1e39,"z":1}}]})");
    EXPECT_TRUE(std::isnan(back.Items[0].position.x));
    EXPECT_TRUE(std::isnan(back.Items[0].position.y));
    EXPECT_EQ(back.Items[0].position.z, 1.0f);
}

TEST(JsonUtility, ParseRefusesTextNestedDeeperThanTheLimitWithoutRecursing) {
    const auto nested = [](size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    EXPECT_TRUE(JsonUtility::TryParse(nested(kMaxJsonDepth)).has_value());
    EXPECT_FALSE(JsonUtility::TryParse(nested(kMaxJsonDepth + 1)).has_value());
    // Far past the limit, where a parser recursing once per level could exhaust the stack.
    EXPECT_THROW(JsonUtility::Parse(nested(100000)), JsonShapeError);
    EXPECT_TRUE(JsonUtility::TryParse(nested(3), 3).has_value());
    // Objects and arrays both count: this text is three levels deep.
    EXPECT_FALSE(JsonUtility::TryParse(R"({"a":[{"b":1}]})", 2).has_value());
    EXPECT_FALSE(JsonUtility::TryParse("{not json").has_value());
    EXPECT_EQ(JsonUtility::Parse(R"({"z":1,"a":[2]})").dump(), R"({"z":1,"a":[2]})") << "members keep their order";
}
