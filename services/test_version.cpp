/*
 * Converts variants to their names and back. The names are stored data, so renaming one here makes
 * values already saved under it unreadable.
 */
#include "services/test_version.h"

#include <fmt/format.h>

std::string ToString(TestVersion version) {
    switch (version) {
        case TestVersion::TestVersion1:
            return "TestVersion1";
        case TestVersion::TestVersion2:
            return "TestVersion2";
    }
    // A value outside the enum, such as 5, gives "5", which TryParseTestVersion does not accept.
    return fmt::format("{}", static_cast<int32_t>(version));
}

std::optional<TestVersion> TryParseTestVersion(std::string_view name) {
    if (name == "TestVersion1") return TestVersion::TestVersion1;
    if (name == "TestVersion2") return TestVersion::TestVersion2;
    return std::nullopt;
}
