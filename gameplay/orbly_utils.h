#pragma once
// Random pick and the parsing of a stored test-variant name.
#include "gameplay/extent.h"
#include "services/test_version.h"

#include <string_view>
#include <vector>

class OrblyUtils {
public:
    // Same draw as Extent::GetRandomItem. Throws std::out_of_range for an empty array.
    template <typename T>
    static const T& GetRandom(const std::vector<T>& array) {
        return Extent::GetRandomItem(array);
    }

    // "TestVersion1" gives TestVersion1, "TestVersion2" TestVersion2 (case-sensitive). Throws
    // std::invalid_argument for any other text; TryParseTestVersion does not throw.
    static TestVersion ToTestVersion(std::string_view name);
};
