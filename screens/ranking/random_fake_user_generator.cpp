/*
 * Builds a name from three tables, optional case changes and an optional number, all drawn from
 * one mt19937. The short Generate seeds that engine and hands over to the long one. The order of
 * the draws decides the result, so adding, removing or moving one changes the names a given seed
 * produces.
 */
#include "screens/ranking/random_fake_user_generator.h"

#include "engine/core/random.h"

#include <array>
#include <cctype>

namespace {
constexpr std::array<std::string_view, 26> kFirst = {"lucKy", "r0Bot", "sky",  "matt",   "luKe", "ManiaC", "sHooT", "Psy", "Nee",
                                                     "Mi",    "GE",    "Lady", "clamMy", "tar",  "bo",     "E",     "ard", "eN",
                                                     "m1",    "suN",   "mo0M", "Lord",   "King", "hot",    "gummY", "Big"};
constexpr std::array<std::string_view, 14> kSecond = {"lu", "fast", "ip", "To",  "BosS", "m3",    "io",
                                                      "so", "CoP",  "oS", "omg", "yam",  "jelLy", "sl0W"};
constexpr std::array<std::string_view, 14> kThird = {"ke",   "",    "Xx", "lazy", "cake",  "end", "r",
                                                     "fAst", "G0D", "",   "s",    "FlaMe", "",    "bag"};

// Both ends can come up; minInclusive must not exceed maxInclusive.
int Draw(std::mt19937& random, int minInclusive, int maxInclusive) {
    return std::uniform_int_distribution<int>(minInclusive, maxInclusive)(random);
}

template <size_t N>
std::string_view Pick(const std::array<std::string_view, N>& table, std::mt19937& random) {
    // Draw includes its upper end, hence N - 1: 26 entries give indexes 0 to 25.
    return table[static_cast<size_t>(Draw(random, 0, static_cast<int>(N) - 1))];
}
}  // namespace

std::span<const std::string_view> RandomFakeUserGenerator::FirstParts() { return kFirst; }
std::span<const std::string_view> RandomFakeUserGenerator::SecondParts() { return kSecond; }
std::span<const std::string_view> RandomFakeUserGenerator::ThirdParts() { return kThird; }

std::string RandomFakeUserGenerator::Generate(bool randomUpperCase) {
    // Takes a single number from the shared generator, however many draws the name needs.
    std::mt19937 random(static_cast<std::mt19937::result_type>(engine::Random::Generator()()));
    return Generate(randomUpperCase, random);
}

std::string RandomFakeUserGenerator::Generate(bool randomUpperCase, std::mt19937& random) {
    std::string name;
    name += Pick(kFirst, random);
    name += Pick(kSecond, random);
    name += Pick(kThird, random);
    if (randomUpperCase)
        for (char& c : name) {
            // toupper and tolower are undefined for most negative values, which a plain char may
            // hold.
            const auto u = static_cast<unsigned char>(c);
            c = static_cast<char>(Draw(random, 0, 99) <= 50 ? std::toupper(u) : std::tolower(u));
        }
    // 0 to 90 are 91 of the 100 values; the other 9 add the number.
    if (Draw(random, 0, 99) <= 90) return name;
    return name + std::to_string(Draw(random, 0, 199));
}
