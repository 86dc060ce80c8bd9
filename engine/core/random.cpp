/*
 * Draws every number from the current engine's one generator, so an added or removed call shifts
 * the results of those after it.
 */
#include "engine/core/random.h"

#include "engine/core/engine.h"

namespace engine {

std::mt19937_64& Random::Generator() { return Engine::Current().RandomGenerator(); }
void Random::Seed(uint64_t seed) { Generator().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes its upper end, hence the minus one: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(Generator());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<float> d(minInclusive, maxInclusive);
    return d(Generator());
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace engine
