// Made-up gamer names: one part of each table in order, an occasional number, redrawn letter case.
#include "screens/ranking/random_fake_user_generator.h"

#include "engine/testing/test_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF, and a plain char may be negative.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Splits `name` into a first, second and third part of the tables (compared in lower case when
// `anyCase`) and a number suffix; nothing when it cannot be split so.
std::optional<int> SuffixOf(const std::string& name, bool anyCase) {
    const std::string target = anyCase ? Lower(name) : name;
    auto norm = [&](std::string_view part) { return anyCase ? Lower(part) : std::string(part); };
    // Tries all 26 x 14 x 14 = 5,096 combinations and doesn't stop at the first matching head. An
    // empty third part matches the start of longer names too, leaving letters as the rest; the
    // search then has to go on until it reaches the part that was really used.
    for (auto first : RandomFakeUserGenerator::FirstParts())
        for (auto second : RandomFakeUserGenerator::SecondParts())
            for (auto third : RandomFakeUserGenerator::ThirdParts()) {
                const std::string head = norm(first) + norm(second) + norm(third);
                if (target.compare(0, head.size(), head) != 0) continue;
                const std::string rest = target.substr(head.size());
                // -1 means the name splits cleanly and has no number, which callers must tell
                // apart from nullopt, a name that doesn't split at all.
                if (rest.empty()) return -1;
                // Accepts one to three digits without a leading zero: "0", "7" and "199" pass,
                // while "07" and "1000" are refused.
                if (rest.size() <= 3 &&
                    std::all_of(rest.begin(), rest.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) &&
                    (rest.size() == 1 || rest[0] != '0'))
                    return std::stoi(rest);
            }
    return std::nullopt;
}

TEST(RandomFakeUserGenerator, TheTablesHoldTheirPartsInOrderWithThreeEmptyThirdParts) {
    EXPECT_EQ(RandomFakeUserGenerator::FirstParts().size(), 26u);
    EXPECT_EQ(RandomFakeUserGenerator::SecondParts().size(), 14u);
    const auto third = RandomFakeUserGenerator::ThirdParts();
    ASSERT_EQ(third.size(), 14u);
    EXPECT_EQ(RandomFakeUserGenerator::FirstParts()[0], "lucKy");
    EXPECT_EQ(RandomFakeUserGenerator::FirstParts()[25], "Big");
    EXPECT_EQ(RandomFakeUserGenerator::SecondParts()[13], "sl0W");
    for (size_t i : {1u, 9u, 12u}) EXPECT_TRUE(third[i].empty()) << i;
    EXPECT_EQ(std::count(third.begin(), third.end(), ""), 3);
}

TEST(RandomFakeUserGenerator, NamesAreOnePartOfEachTableSometimesWithANumberUpTo199) {
    // The fixed seed gives the same 4,000 names on each run, so the statistical check below can't
    // fail by chance from one run to the next.
    std::mt19937 random(7);
    int withNumber = 0;
    size_t shortest = 100;
    const int runs = 4000;
    for (int i = 0; i < runs; ++i) {
        const std::string name = RandomFakeUserGenerator::Generate(false, random);
        const auto suffix = SuffixOf(name, false);
        ASSERT_TRUE(suffix.has_value()) << name;
        if (*suffix >= 0) {
            ++withNumber;
            EXPECT_LE(*suffix, 199);
        } else {
            // Measured on names without a number, since digits would lengthen a name and hide how
            // short its parts are.
            shortest = std::min(shortest, name.size());
        }
    }
    // About 9 in 100 names should carry a number; with this tolerance that is between 280 and 440
    // of the 4,000.
    EXPECT_NEAR(withNumber / static_cast<double>(runs), 0.09, 0.02);
    EXPECT_GE(shortest, 3u);  // "E" + a two-letter part + an empty part
}

TEST(RandomFakeUserGenerator, RandomCaseRedrawsEachLetterAndLeavesDigits) {
    std::mt19937 random(11);
    int upper = 0, letters = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::string name = RandomFakeUserGenerator::Generate(true, random);
        // The split ignores case here because the redrawn letters no longer match the tables'
        // spelling.
        ASSERT_TRUE(SuffixOf(name, true).has_value()) << name;
        for (char c : name)
            if (std::isalpha(static_cast<unsigned char>(c))) {
                ++letters;
                upper += std::isupper(static_cast<unsigned char>(c)) ? 1 : 0;
            }
    }
    // The share is taken over letters, not names, and digits are left out of both counts. It has
    // to land between 0.49 and 0.53.
    EXPECT_NEAR(upper / static_cast<double>(letters), 0.51, 0.02);
}

TEST(RandomFakeUserGenerator, ASeededGameMakesTheSameNames) {
    // Generate is called without a generator here, so the draws come from the seeded game. The
    // harness is destroyed when the lambda returns, so the second call starts from the seed again.
    // The braces fix the order of the two draws.
    auto names = [](uint64_t seed) {
        engine::testing::HarnessOptions options;
        options.seed = seed;
        engine::testing::Harness h(options);
        return std::vector<std::string>{RandomFakeUserGenerator::Generate(true), RandomFakeUserGenerator::Generate(false)};
    };
    EXPECT_EQ(names(3), names(3));
}

}  // namespace
