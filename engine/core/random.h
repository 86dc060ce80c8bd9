#pragma once
// The game's random numbers: one seeded generator per engine, so a headless run with the same seed,
// frame time and inputs plays the same game.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void Seed(uint64_t seed);
    static int Range(int minInclusive, int maxExclusive);  // minInclusive when the range is empty
    static float Range(float minInclusive, float maxInclusive);
    static float Value();  // 0..1
    static std::mt19937_64& Generator();
};

}  // namespace engine
