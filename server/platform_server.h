#pragma once
// The local stand-in of the Zenko platform: the game's REST API over HTTP (or HTTPS); the transport and its
// limits against hostile peers are in http_server.h.
//
// Endpoints (every answer is JSON; every refusal is {"success":false,"message":...} with an error status):
//   GET  /health                         TimeResponse, no token
//   GET  /authenticate/me                UserResponse (access token)
//   GET  /authenticate/refresh           UserResponse with a new pair (refresh token, single use)
//   POST /game/join/{slug}               Response<UserGameResponse> (access token + join signature)
//   PUT  /game/update/{slug}             Response<UserGameResponse>, {"coin":N,"type":1 credit | 2 debit}; credits
//                                        beyond the player's daily credit cap get 429
//   POST /nft/list                       ListResponse<NFT> (always empty here)
//   POST /game_item                      ListResponse<GameItem>
//   GET  /game_item/{id}                 Response<GameItem>
//   GET  /game_item/buy/{id}             Response<GameItem> plus "coin", the new balance
//   /dev/clock, /dev/faults              only with ServerOptions::dev and only from loopback
#include "accounts.h"
#include "faults.h"
#include "http_server.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace twofold_server {

struct ServerOptions {
    std::filesystem::path data_dir;
    std::string host = "127.0.0.1";   // loopback unless told otherwise
    int port = 8787;                  // 0 picks a free port
    std::filesystem::path cert_file;  // both set: HTTPS
    std::filesystem::path key_file;
    bool dev = false;               // enables /dev/clock and /dev/faults (loopback callers only)
    std::int64_t clock_offset = 0;  // server clock offset in seconds, stored at start (a /dev/clock move ends with serve)
    HttpLimits http;                // header, body, time and connection limits of the transport
    std::int64_t signature_window_seconds = 300;  // join timestamps further from the server clock get 403
    std::int64_t daily_credit_cap = 100000;       // coins PUT /game/update may credit one player per server-clock UTC day
    TokenLifetimes lifetimes;
    FaultRule faults;  // initial development faults
};

class PlatformServer {
public:
    // Opens the data folder (creating it and the secrets on first use) and the database. Throws std::runtime_error.
    explicit PlatformServer(ServerOptions options);
    ~PlatformServer();
    PlatformServer(const PlatformServer&) = delete;
    PlatformServer& operator=(const PlatformServer&) = delete;

    // Binds the listening socket and returns the port; connections queue from here on. Throws when binding fails.
    int Bind();
    // Serves until Stop(). Returns false when the server could not run.
    bool Run();
    // Ends Run (from any thread, also before Run has begun: Run then returns at once).
    void Stop();
    bool IsRunning() const;

    int Port() const;
    // "http://HOST:PORT" or "https://HOST:PORT".
    std::string Url() const;
    const DataDir& Dir() const;
    Database& Db();
    Faults& DevFaults();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace twofold_server
