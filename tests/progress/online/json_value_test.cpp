/*
 * Pins down how a stored Json value reads as a whole number, a flag, text or a record. A table
 * runs each value through ToInt32, ToBool and ToText side by side, because the three reads can
 * disagree about the same value. The remaining tests cover the caller's default, containers and
 * records. Number reads answer a value they cannot use with a default, while To reports a wrong
 * shape by throwing.
 */
#include "progress/online/json_value.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using engine::Json;

// One stored value with the answer expected from each read. The answers are independent: 2.9 has
// no whole-number reading, so asInt is 0, yet it is not zero, so asBool is true.
struct ConversionCase {
    Json value;
    int32_t asInt;
    bool asBool;
    std::string asText;
};

class JsonValueConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(JsonValueConversion, ReadsAsEachTypeTheGameAsksFor) {
    const ConversionCase& c = GetParam();
    // No default is passed, so an expected 0 covers both a stored zero and an unreadable value.
    // The test with default 3 tells the two apart.
    EXPECT_EQ(JsonValue::ToInt32(c.value), c.asInt) << c.value.dump();
    EXPECT_EQ(JsonValue::ToBool(c.value), c.asBool) << c.value.dump();
    EXPECT_EQ(JsonValue::ToText(c.value), c.asText) << c.value.dump();
}

// Every row becomes a test of its own, so one wrong conversion does not hide the others. The text
// "-5000000000" shows that ToBool cannot simply test the ToInt32 result: that result is 0, but the
// flag is true.
INSTANTIATE_TEST_SUITE_P(Values, JsonValueConversion,
                         ::testing::Values(
                             // A stored boolean reads as 1 or 0, a non-zero number as true.
                             ConversionCase{Json(true), 1, true, "True"}, ConversionCase{Json(false), 0, false, "False"},
                             ConversionCase{Json(7), 7, true, "7"}, ConversionCase{Json(0), 0, false, "0"},
                             ConversionCase{Json(-3), -3, true, "-3"},
                             // Whole numbers as the server's reader gives them back (unsigned, or with ".0");
                             // a fraction is no whole number and reads as the default.
                             ConversionCase{Json(static_cast<uint64_t>(42)), 42, true, "42"},
                             ConversionCase{Json(12.0), 12, true, "12.0"}, ConversionCase{Json(2.9), 0, true, "2.9"},
                             ConversionCase{Json(-2.9), 0, true, "-2.9"},
                             // Texts: numbers parse, "true"/"false" in any case, anything else is 0 and false.
                             ConversionCase{Json("12"), 12, true, "12"}, ConversionCase{Json(" 12.9 "), 0, true, " 12.9 "},
                             ConversionCase{Json(" 12.0 "), 12, true, " 12.0 "}, ConversionCase{Json("0"), 0, false, "0"},
                             ConversionCase{Json("True"), 0, true, "True"}, ConversionCase{Json("FALSE"), 0, false, "FALSE"},
                             ConversionCase{Json("soon"), 0, false, "soon"}, ConversionCase{Json(""), 0, false, ""},
                             // Nothing stored.
                             ConversionCase{Json(nullptr), 0, false, ""},
                             // Beyond int32: unreadable, the default.
                             ConversionCase{Json(int64_t{5000000000}), 0, true, "5000000000"},
                             ConversionCase{Json(static_cast<uint64_t>(3000000000)), 0, true, "3000000000"},
                             ConversionCase{Json(1e100), 0, true, "1e+100"}, ConversionCase{Json(-1e100), 0, true, "-1e+100"},
                             ConversionCase{Json("-5000000000"), 0, true, "-5000000000"},
                             // The limits themselves are whole int32 values.
                             ConversionCase{Json(2147483647), std::numeric_limits<int32_t>::max(), true, "2147483647"},
                             ConversionCase{Json(-2147483648.0), std::numeric_limits<int32_t>::min(), true, "-2147483648.0"}));

TEST(JsonValueTest, AnUnreadableWholeNumberGivesTheCallersDefault) {
    // The default 3 differs from zero and from what rounding 2.5 down would give, so a truncated
    // or zeroed result cannot pass as the default.
    for (const Json& value : {Json(2.5), Json(1e100), Json(int64_t{3000000000}), Json("soon"), Json(nullptr)})
        EXPECT_EQ(JsonValue::ToInt32(value, 3), 3) << value.dump();
    EXPECT_EQ(JsonValue::ToInt32(Json(2), 3), 2);
    EXPECT_EQ(JsonValue::ToInt64(Json(1e300), -1), -1);
    // The literal is stored as exactly 2^63, one more than the int64 maximum of
    // 9223372036854775807. That maximum itself rounds up to 2^63 as a double, so a plain "not
    // greater than the maximum" check would let this value through.
    EXPECT_EQ(JsonValue::ToInt64(Json(9.2233720368547758e18), -1), -1) << "2^63 is beyond int64";
}

TEST(JsonValueTest, ContainersReadAsZeroFalseAndTheirJsonText) {
    const Json object = Json::parse(R"({"a":1})");
    EXPECT_EQ(JsonValue::ToInt32(object), 0);
    EXPECT_FALSE(JsonValue::ToBool(object));
    EXPECT_EQ(JsonValue::ToText(object), R"({"a":1})");
}

struct Point {
    int32_t x = 0;
    int32_t y = 0;
};
TWOFOLD_JSON_FIELDS(Point, x, y)

TEST(JsonValueTest, RecordsReadThroughTheirFieldsAndAWrongShapeIsAShapeError) {
    const Point p = JsonValue::To<Point>(Json::parse(R"({"x":3,"y":-4})"));
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, -4);
    // Text where a record is expected, or a number where a list is expected, has no fallback value
    // and must end in an exception.
    EXPECT_THROW(JsonValue::To<Point>(Json("not a point")), engine::JsonShapeError);
    EXPECT_THROW(JsonValue::To<std::vector<int>>(Json(5)), engine::JsonShapeError);
}

}  // namespace
