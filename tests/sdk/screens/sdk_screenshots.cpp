// Renders the login scene and the SDK popups offscreen and writes one PNG of each, for looking at
// the layouts: sdk_screenshots OUTPUT_FOLDER (run with SDL_VIDEODRIVER=offscreen).
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/screenshot.h"
#include "engine/ui/canvas.h"
#include "engine/window/window.h"
#include "platform/android/android_bridge.h"
#include "sdk/api/api_connection.h"
#include "sdk/login/login_scene.h"
#include "sdk/login/process_deep_link_mngr.h"
#include "sdk/manager/zenko_sdk_manager.h"
#include "sdk/pay/confirmation_popup.h"
#include "sdk/pay/zenko_pay.h"
#include "tests/platform/support/loopback_server.h"
#include "tests/sdk/support/sdk_harness.h"

#include <cstdio>
#include <functional>
#include <string>

namespace {

using namespace ZenkoSDK;

// Asks for a picture of the next frame, then runs that frame, so the request has to come first.
// Success needs both checks: the last written path must be this one, and the writer must not
// report a failure.
bool Shoot(sdktest::SdkHarness& sdk, const std::string& path) {
    engine::Screenshot::Request(path, engine::Time::FrameCount() + 1);
    sdk.H().Frame();
    const bool ok = engine::Screenshot::LastWritten() == path && !engine::Screenshot::LastFailed();
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    return ok;
}

// One picture: a fresh engine with a window, the login scene opened with `url`, then `stage`.
bool Picture(const std::string& path, const std::string& url, bool launcherInstalled, const std::function<void()>& stage = {}) {
    // Each picture gets its own harness, so popups, login data and settings from the one before
    // cannot leak into it.
    sdktest::SdkHarness sdk;
    engine::WindowSettings window;
    window.surface = engine::WindowSurface::Offscreen;
    std::string error;
    // The window has to be in the engine before the scene loads and frames are drawn. Without one
    // the picture counts as failed.
    if (!engine::Window::Install(sdk.H().GetEngine(), window, &error)) {
        std::printf("no offscreen window: %s\n", error.c_str());
        return false;
    }
    testsupport::SilentListener silent;  // the token check never answers: the login stays at "signing in"
    // Needs the listener's port, so the listener is created first.
    ApiConnection::Configure("http://127.0.0.1:" + std::to_string(silent.Port()), "0123456789abcdef0123456789abcdef");
    platform::AndroidBridge::SetPackageInstalled("com.zenko.launcher", launcherInstalled);
    engine::SceneManager::ClearBuildList();
    engine::SceneManager::Register("Login", BuildLoginScene);
    // Set before the scene loads, so the login finds the link, or an empty address, when it
    // starts.
    engine::Application::SetAbsoluteURL(url);
    engine::SceneManager::LoadScene("Login");
    // Lets the scene come up before `stage` reaches for the SDK's instances.
    sdk.H().Frames(3);
    if (stage) stage();
    // Gives whatever `stage` opened some game time before the capture.
    sdk.H().Seconds(0.6f);
    return Shoot(sdk, path);
}

// The same purchase is used for the confirmation pictures, so they differ in state and not in
// content.
Confirmation Bombs() { return Confirmation(ProcessType::GamePurchase, "3 Bombs", CurrencyType::Coin, 50); }

}  // namespace

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : ".";
    const std::string link = "twofold://open?access_token=tfa_screenshot";
    bool ok = true;
    // &= does not short-circuit, so one failed picture still lets the rest be made. With no link,
    // the launcher flag decides between the connect and download pictures.
    ok &= Picture(out + "/login_connect.png", "", true);
    ok &= Picture(out + "/login_download.png", "", false);
    ok &= Picture(out + "/login_signing_in.png", link, true);
    // The link starts a sign-in that stays pending, and then the network is reported as gone and
    // the check is run by hand.
    ok &= Picture(out + "/status_no_connection.png", link, true, [] {
        engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
        ProcessDeepLinkMngr::Instance()->CheckInternetConnection();
    });
    ok &= Picture(out + "/status_maintenance.png", "", true,
                  [] { ZenkoSDKManager::Instance()->ShowStatusPopup(StatusTypes::Maintenance, {}); });
    ok &= Picture(out + "/status_update.png", "", true,
                  [] { ZenkoSDKManager::Instance()->ShowStatusPopup(StatusTypes::UpdateGameVersion, {}); });
    ok &= Picture(out + "/confirmation.png", "", true, [] { ZenkoPay::ConfirmationPopup(Bombs(), {}, {}); });
    // Confirming at once, with empty callbacks, captures the popup after the press.
    ok &= Picture(out + "/confirmation_waiting.png", "", true, [] { ZenkoPay::ConfirmationPopup(Bombs(), {}, {})->Confirm(); });
    // Builds the popup from its prefab under the SDK canvas and calls Init directly, bypassing
    // ZenkoPay::ConfirmationPopup.
    ok &= Picture(out + "/confirmation_older.png", "", true, [] {
        auto* object =
            engine::Resources::Instantiate("ZenkoSDK/ConfirmationPopup", &ZenkoSDKManager::Instance()->Canvas()->GetTransform());
        object->GetComponent<ConfirmationPopup>()->Init(Bombs(), {}, {});
    });
    ok &= Picture(out + "/result_success.png", "", true,
                  [] { ZenkoPay::TransactionResultPopup(TransactionResult(true, "Purchase complete")); });
    ok &= Picture(out + "/result_failure.png", "", true,
                  [] { ZenkoPay::TransactionResultPopup(TransactionResult(false, "Not enough coins")); });
    // The exit status is 1 if at least one picture failed.
    return ok ? 0 : 1;
}
