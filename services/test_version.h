#pragma once
// The A/B test variant in force.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class TestVersion : int32_t {
    TestVersion1 = 0,
    TestVersion2 = 1,
};

// The variant's name ("TestVersion1"), as it is stored.
std::string ToString(TestVersion version);
// The variant with exactly this name (case-sensitive), or nothing.
std::optional<TestVersion> TryParseTestVersion(std::string_view name);
