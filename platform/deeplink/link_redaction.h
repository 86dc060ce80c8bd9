#pragma once
// Links that open the game carry the player's access token in their query, so a link is written to the
// log only in this redacted form: everything up to the query as it is, then each parameter's name with
// its value replaced, "twofold://open?access_token=<redacted>&x=<redacted>". A fragment is dropped.
#include <string>
#include <string_view>

namespace platform {

std::string RedactLinkForLog(std::string_view url);

}  // namespace platform
