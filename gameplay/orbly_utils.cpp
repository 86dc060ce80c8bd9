/*
 * Turns the non-throwing parser's empty result into an exception that quotes the rejected text.
 */
#include "gameplay/orbly_utils.h"

#include <fmt/format.h>

#include <stdexcept>

TestVersion OrblyUtils::ToTestVersion(std::string_view name) {
    if (auto version = TryParseTestVersion(name)) return *version;
    throw std::invalid_argument(fmt::format("'{}' names no test version", name));
}
