#pragma once
// Drives an HttpClient the way the frame loop does, for tests.
#include "platform/http/http_client.h"

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// Calls Poll() about once a millisecond until `done` holds; false when `limit` ran out first.
inline bool PollUntil(platform::HttpClient& client, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // frame pacing, not a wait for a result
    }
    return true;
}

}  // namespace testsupport
