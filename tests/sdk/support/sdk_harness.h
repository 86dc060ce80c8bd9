#pragma once
// A test harness for the SDK: headless engine frames with the HTTP client polled at the start of every
// frame, the SDK's global state reset, and a way to let network answers arrive without game time
// passing (zero-length frames), so waits of game seconds stay exact however long the network takes.
#include "engine/core/application.h"
#include "engine/testing/test_harness.h"
#include "platform/http/http_client.h"

#include <memory>
#include <string>

namespace sdktest {

class SdkHarness {
public:
    explicit SdkHarness(std::string appVersion = "0.1.0", bool developmentBuild = true);
    ~SdkHarness();

    engine::testing::Harness& H() { return *harness; }
    // Runs zero-length frames until no HTTP request is in flight (answers that send new requests keep
    // it going); false when the network did not settle within 20 s of real time.
    bool Settle();
    // Normal frames for `seconds` of game time, settling the network before and after.
    void Advance(float seconds);

private:
    std::unique_ptr<engine::testing::Harness> harness;
};

}  // namespace sdktest
