/*
 * Hands the parts of one settings object to the code that uses them and keeps only the preset
 * token here, in a file-local string that the next call overwrites.
 */
#include "sdk/manager/sdk_setup.h"

#include "platform/android/android_bridge.h"
#include "platform/http/http_client.h"
#include "sdk/api/api_connection.h"
#include "sdk/manager/zenko_sdk_settings.h"

namespace ZenkoSDK {
namespace {
std::string presetToken;
}

void ApplyDeploymentSettings(const DeploymentSettings& settings) {
    ApiConnection::Configure(settings.baseUrl, settings.secret);
    platform::HttpClient::Instance().Configure(settings.MakeHttpSettings());
    platform::AndroidBridge::SetPackageInstalled(ZenkoSDKSettings::Get().ZenkoLauncherBundleID, settings.launcherInstalled);
    presetToken = settings.presetAccessToken;
}

// Returns a reference to that string, so a later apply changes what a holder of it reads.
const std::string& PresetAccessToken() { return presetToken; }

}  // namespace ZenkoSDK
