#include "tests/sdk/support/sdk_harness.h"

#include "platform/http/http_pump_module.h"

#include <chrono>

namespace sdktest {

SdkHarness::SdkHarness(std::string appVersion, bool developmentBuild) {
    platform::HttpClient::Instance().Configure(platform::HttpSettings{});
    harness = std::make_unique<engine::testing::Harness>();
    // After the engine, which starts the application facade over with its own defaults.
    engine::Application::Reset(std::move(appVersion), developmentBuild);
    platform::HttpPumpModule::Install(harness->GetEngine());
}

SdkHarness::~SdkHarness() {
    platform::HttpClient::Instance().Shutdown();
    harness.reset();  // the engine clears the SDK's global state (settings, holds, login data) as it goes
}

bool SdkHarness::Settle() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Quiet for a few frames in a row: an answer may start a routine that sends the next request a
    // frame later.
    int quietFrames = 0;
    while (quietFrames < 4) {
        harness->GetEngine().RunFrame(0.0f);
        quietFrames = platform::HttpClient::Instance().InFlight() > 0 ? 0 : quietFrames + 1;
        if (std::chrono::steady_clock::now() > deadline) return false;
    }
    return true;
}

void SdkHarness::Advance(float seconds) {
    Settle();
    harness->Seconds(seconds);
    Settle();
}

}  // namespace sdktest
