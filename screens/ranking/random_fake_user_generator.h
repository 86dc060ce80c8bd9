#pragma once
// Believable gamer names for made-up ranking players: one part from each of three tables, in order
// ("luKe" + "BosS" + "FlaMe"), sometimes with a number from 0 to 199 after it (9 times in 100).
// With randomUpperCase every letter's case is redrawn, upper 51 times in 100; digits stay as they are.
#include <random>
#include <span>
#include <string>
#include <string_view>

class RandomFakeUserGenerator {
public:
    // Draws from a generator seeded from the game's random numbers, so a seeded headless run makes the
    // same names every time.
    static std::string Generate(bool randomUpperCase);
    static std::string Generate(bool randomUpperCase, std::mt19937& random);

    static std::span<const std::string_view> FirstParts();
    static std::span<const std::string_view> SecondParts();
    static std::span<const std::string_view> ThirdParts();
};
