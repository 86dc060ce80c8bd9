#pragma once
// The countries a made-up ranking player can fly the flag of.
#include <cstdint>

enum class FlagType : int32_t { USA = 0, ARG = 1, SPAIN = 2 };
