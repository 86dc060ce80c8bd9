/*
 * Checks the parsing of variant names and the random pick from a list. Parsing has two forms that
 * must agree on what they refuse: one throws, the other returns an empty optional.
 */
#include "gameplay/orbly_utils.h"

#include "engine/testing/test_harness.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace {

TEST(ToTestVersion, ParsesTheNamesTheVariantsAreStoredUnder) {
    EXPECT_EQ(OrblyUtils::ToTestVersion("TestVersion1"), TestVersion::TestVersion1);
    EXPECT_EQ(OrblyUtils::ToTestVersion("TestVersion2"), TestVersion::TestVersion2);
    for (TestVersion v : {TestVersion::TestVersion1, TestVersion::TestVersion2})
        EXPECT_EQ(OrblyUtils::ToTestVersion(ToString(v)), v);
    // The numeric values are fixed too, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(TestVersion::TestVersion1), 0);
    EXPECT_EQ(static_cast<int>(TestVersion::TestVersion2), 1);
}

TEST(ToTestVersion, FailsOnTextThatNamesNoVariant) {
    // Matching is exact: other case, an unknown variant, the number or a leading space is refused.
    for (const char* text : {"testversion1", "TestVersion3", "", "0", " TestVersion1"}) {
        EXPECT_THROW(OrblyUtils::ToTestVersion(text), std::invalid_argument) << '"' << text << '"';
        EXPECT_FALSE(TryParseTestVersion(text).has_value()) << '"' << text << '"';
    }
}

TEST(GetRandom, DrawsFromTheWholeArray) {
    engine::testing::Harness h;
    const std::vector<std::string> names{"a", "b", "c"};
    std::set<std::string> seen;
    // With even odds, 300 draws miss one of three names with practically no chance.
    for (int i = 0; i < 300; ++i) seen.insert(OrblyUtils::GetRandom(names));
    EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
