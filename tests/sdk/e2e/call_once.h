#pragma once
// Runs one API client call to its end and checks that its callback ran exactly once.
#include "platform/http/http_client.h"
#include "sdk/api/api_connection.h"
#include "tests/platform/support/poll_until.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace e2e {

// Starts the call, polls until nothing is in flight and returns what the callback got. One more poll runs
// afterwards, so a second callback would be caught.
template <typename T>
T CallOnce(const std::function<void(ZenkoSDK::ApiConnection::Callback<T>)>& start) {
    int calls = 0;
    T got{};
    start([&](T r) {
        ++calls;
        got = std::move(r);
    });
    auto& client = platform::HttpClient::Instance();
    EXPECT_TRUE(testsupport::PollUntil(client, [&] { return calls > 0 && client.InFlight() == 0; }))
        << "the call did not end in time";
    client.Poll();
    EXPECT_EQ(calls, 1) << "the callback must run exactly once";
    return got;
}

}  // namespace e2e
