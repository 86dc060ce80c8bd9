#pragma once
// An analytics dimension key per test variant: carried with the start-up settings, read by nothing yet.
#include "services/test_version.h"

#include <string>

struct CustomDimensionsSettings {
    ::TestVersion TestVersion = ::TestVersion::TestVersion1;
    std::string CustomDimensionKey;
};
