#pragma once
// Reading the parameters of a link that opens the game, as the launcher writes them:
// "twofold://open?access_token=T". The query is the text between the first "?" and the next "?" (or
// the end); pieces are split at "&", each at "=": the key is the text before the first "=", the value
// the text between the first and second "=" (the rest is dropped). Nothing is percent-decoded. A piece
// without "=" has an empty value; the first piece with a key wins.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ZenkoSDK {

// Every parameter in order; none when the link has no "?".
std::optional<std::vector<std::pair<std::string, std::string>>> DeepLinkParameters(std::string_view url);
// The value of the first "access_token" parameter, which may be empty; none when there is no such parameter.
std::optional<std::string> DeepLinkAccessToken(std::string_view url);

}  // namespace ZenkoSDK
