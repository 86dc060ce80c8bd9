#pragma once
// Puts the deployment settings (`twofold --settings FILE`) to work: the platform's address and signing
// secret for the API client, the HTTP client's CA file and time-outs, whether the launcher counts as
// installed, and the preset access token for the login scene's development control. Call once at
// start-up, before the login scene is built. The secret goes only to the API client; nothing is logged.
#include "sdk/api/deployment_settings.h"

#include <string>

namespace ZenkoSDK {

void ApplyDeploymentSettings(const DeploymentSettings& settings);
// The preset token from the last ApplyDeploymentSettings (empty by default).
const std::string& PresetAccessToken();

}  // namespace ZenkoSDK
