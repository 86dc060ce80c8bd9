#pragma once
// Non-blocking HTTP(S) client driven by the frame loop.
//
// Send() only queues a transfer; Poll(), called once per frame on the main thread, moves the
// transfers on and runs the completion callbacks of those that ended, so every callback runs on
// the main thread inside Poll(). Every request's callback runs exactly once: with the response,
// an error, a time-out, or Aborted (Abort() or Shutdown()). TLS peer and host verification are
// always on. Not thread-safe: use it from the main thread only.
#include "platform/http/http_types.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

class HttpClient {
public:
    using RequestId = std::uint64_t;  // never reused; 0 is never a valid id

    // The game's shared client. The app calls Instance().Poll() every frame and Instance().Shutdown()
    // before it leaves main, so aborted callbacks do not run during static destruction.
    static HttpClient& Instance();

    explicit HttpClient(HttpSettings settings = {});
    ~HttpClient();  // runs Shutdown()
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Applies to requests sent afterwards; requests in flight keep the settings they started with.
    void Configure(const HttpSettings& settings);
    const HttpSettings& Settings() const;

    // Queues the request; `onDone` runs from a later Poll(), never from inside Send().
    RequestId Send(HttpRequest request, HttpCallback onDone);

    // Stops the transfer; its callback runs with Aborted on the next Poll(). False when the id is
    // unknown or the request has already ended (its callback then runs or ran as it would anyway).
    bool Abort(RequestId id);

    // Moves transfers on without blocking and runs the callbacks of the ones that ended, in the
    // order they ended. Callbacks may Send() or Abort(); a Poll() from inside a callback does nothing.
    void Poll();

    // Ends every request in flight, running each callback with Aborted before returning.
    // The client stays usable afterwards.
    void Shutdown();

    std::size_t InFlight() const;  // sent and not yet handed to its callback

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace platform
