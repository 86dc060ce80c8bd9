#include "platform_server.h"

#include "admin.h"
#include "data_dir.h"
#include "database.h"
#include "records.h"
#include "signature.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <httplib.h>
#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <functional>
#include <limits>
#include <thread>

namespace twofold_server {
namespace {

using nlohmann::json;

constexpr int kMaxJsonDepth = 64;  // deeper request bodies are refused before they are built
constexpr std::int64_t kMaxInt32 = std::numeric_limits<std::int32_t>::max();

void Reply(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void Refuse(httplib::Response& res, int status, const std::string& message) { Reply(res, status, ErrorBody(message)); }

bool IsLoopback(const std::string& address) {
    return address.rfind("127.", 0) == 0 || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}

std::string AddressText(const sockaddr_storage& address, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    } else {
        port = -1;
    }
    return text;
}

// cpp-httplib 0.11 gives handlers no way to drop a connection, so the "cut" fault finds the request's socket:
// through the TLS object for HTTPS, otherwise the socket of this process whose two ends are the request's.
// Shutting it down makes the server's answer fail, and the client sees the connection close without an answer.
bool CutConnection(const httplib::Request& req) {
    int fd = -1;
    if (req.ssl != nullptr) fd = SSL_get_fd(req.ssl);
    if (fd < 0) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
            int candidate = -1;
            try {
                candidate = std::stoi(entry.path().filename().string());
            } catch (...) {
                continue;
            }
            struct stat st {};
            if (fstat(candidate, &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
            sockaddr_storage local{}, peer{};
            socklen_t local_len = sizeof local, peer_len = sizeof peer;
            if (getsockname(candidate, reinterpret_cast<sockaddr*>(&local), &local_len) != 0) continue;
            if (getpeername(candidate, reinterpret_cast<sockaddr*>(&peer), &peer_len) != 0) continue;
            int local_port = -1, peer_port = -1;
            std::string local_addr = AddressText(local, local_port), peer_addr = AddressText(peer, peer_port);
            if (local_port == req.local_port && peer_port == req.remote_port && local_addr == req.local_addr &&
                peer_addr == req.remote_addr) {
                fd = candidate;
                break;
            }
        }
    }
    if (fd < 0) return false;
    return ::shutdown(fd, SHUT_RDWR) == 0;
}

struct DepthExceeded {};

// Parses a request body; nothing when it is not JSON or nests deeper than kMaxJsonDepth.
std::optional<json> ParseJson(const std::string& text, std::string& error) {
    try {
        json value = json::parse(text, [](int depth, json::parse_event_t, json&) {
            if (depth > kMaxJsonDepth) throw DepthExceeded{};
            return true;
        });
        return value;
    } catch (const DepthExceeded&) {
        error = "request body nests deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    } catch (const json::exception& e) {
        error = std::string("request body is not valid JSON: ") + e.what();
    }
    return std::nullopt;
}

// The member "config" of a join body with its members in the order the client wrote them (the store
// keeps the game's order); `parsed` is the body already read within the depth limit.
std::string ConfigTextInOrder(const std::string& body, const json& parsed) {
    const nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(body, nullptr, false);
    if (ordered.is_discarded() || !ordered.contains("config")) return parsed.at("config").dump();
    return ordered["config"].dump();
}

bool IsInteger(const json& value) { return value.is_number_integer(); }

// An integer member within [low, high]; an error sentence otherwise.
std::optional<std::string> ReadInteger(const json& object, const char* name, std::int64_t low, std::int64_t high,
                                       std::int64_t& out) {
    auto it = object.find(name);
    if (it == object.end()) return std::string("missing member \"") + name + "\"";
    if (!IsInteger(*it)) return std::string("\"") + name + "\" must be an integer";
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(high)) {
        return std::string("\"") + name + "\" must be from " + std::to_string(low) + " to " + std::to_string(high);
    }
    std::int64_t value = it->get<std::int64_t>();
    if (value < low || value > high) {
        return std::string("\"") + name + "\" must be from " + std::to_string(low) + " to " + std::to_string(high);
    }
    out = value;
    return std::nullopt;
}

bool IsValidSlug(const std::string& slug) {
    if (slug.empty() || slug.size() > 64) return false;
    return std::all_of(slug.begin(), slug.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'; });
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

struct Call {
    const httplib::Request& req;
    httplib::Response& res;
    std::int64_t player_id = 0;
    std::string access_token;  // the presented bearer token; never logged
    json body;
};

enum class Access { Public, Player, Refresh };
enum class Body { None, Json };
enum class Signed { No, Yes };

struct RouteRule {
    Access access = Access::Public;
    Body body = Body::None;
    Signed sign = Signed::No;
};

}  // namespace

struct PlatformServer::Impl {
    ServerOptions options;
    DataDir dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<Accounts> accounts;
    Faults faults;
    std::unique_ptr<httplib::Server> http;
    int port = -1;
    std::atomic<bool> run_called{false};
    std::atomic<bool> stop_requested{false};

    using Handler = std::function<void(Call&)>;

    httplib::Server::Handler Route(RouteRule rule, Handler handler) {
        return [this, rule, handler](const httplib::Request& req, httplib::Response& res) {
            try {
                if (ApplyFaults(req, res)) return;
                Call call{req, res};
                if (rule.access != Access::Public && !Authenticate(call, rule.access)) return;
                if (rule.sign == Signed::Yes && !CheckJoinSignature(call)) return;
                if (rule.body == Body::Json && !ReadBody(call)) return;
                handler(call);
            } catch (const std::exception& e) {
                spdlog::error("{} {} failed: {}", req.method, req.path, e.what());
                Refuse(res, 500, "internal server error");
            }
        };
    }

    httplib::Server::Handler DevRoute(Body body, Handler handler) {
        return [this, body, handler](const httplib::Request& req, httplib::Response& res) {
            try {
                if (!IsLoopback(req.remote_addr)) return Refuse(res, 403, "development endpoints answer loopback callers only");
                Call call{req, res};
                if (body == Body::Json && !ReadBody(call)) return;
                handler(call);
            } catch (const std::exception& e) {
                spdlog::error("{} {} failed: {}", req.method, req.path, e.what());
                Refuse(res, 500, "internal server error");
            }
        };
    }

    // True when a fault answered (or cut) the request instead of its handler.
    bool ApplyFaults(const httplib::Request& req, httplib::Response& res) {
        FaultRule rule = faults.Take(req.path);
        if (!rule.Active()) return false;
        if (rule.delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(rule.delay_ms));
        switch (rule.action) {
            case FaultAction::None:
                return false;
            case FaultAction::Error:
                Refuse(res, 500, "injected server error");
                return true;
            case FaultAction::NotJson:
                res.status = 200;
                res.set_content("<html><body>Service temporarily unavailable</body></html>", "text/html");
                return true;
            case FaultAction::Cut:
                if (!CutConnection(req)) spdlog::warn("fault: could not find the connection of {} to cut", req.path);
                res.status = 500;
                res.set_header("Connection", "close");
                return true;
        }
        return false;
    }

    bool Authenticate(Call& call, Access access) {
        auto token = BearerToken(call.req.get_header_value("Authorization"));
        AuthResult result =
            access == Access::Refresh ? accounts->UseRefresh(token.value_or("")) : accounts->CheckAccess(token.value_or(""));
        if (!result.player_id) {
            Refuse(call.res, 401, Describe(result.failure, access == Access::Refresh));
            return false;
        }
        call.player_id = *result.player_id;
        call.access_token = *token;
        return true;
    }

    bool CheckJoinSignature(Call& call) {
        const std::string timestamp = call.req.get_header_value("x-zenko-request-timestamp");
        const std::string signature = call.req.get_header_value("x-zenko-signature");
        SignatureCheck check =
            CheckSignature(SignatureInput{dir.signing_secret, timestamp, signature, db->Now(), options.signature_window_seconds});
        if (check == SignatureCheck::Valid) return true;
        spdlog::warn("refused {} from {}: {}", call.req.path, call.req.remote_addr, Describe(check));
        Refuse(call.res, 403, Describe(check));
        return false;
    }

    bool ReadBody(Call& call) {
        const std::string type = Lower(call.req.get_header_value("Content-Type"));
        if (type.rfind("application/json", 0) != 0) {
            Refuse(call.res, 415, "Content-Type must be application/json");
            return false;
        }
        if (call.req.body.empty()) {
            Refuse(call.res, 400, "request body is empty; a JSON object is expected");
            return false;
        }
        std::string error;
        auto value = ParseJson(call.req.body, error);
        if (!value) {
            Refuse(call.res, 400, error);
            return false;
        }
        if (!value->is_object()) {
            Refuse(call.res, 400, "request body must be a JSON object");
            return false;
        }
        call.body = std::move(*value);
        return true;
    }

    json UserResponse(std::int64_t player_id, const std::string& access_token) {
        auto player = db->FindPlayer(player_id);
        if (!player) throw DatabaseError("token of a player that no longer exists");
        return json{{"success", true},
                    {"message", "ok"},
                    {"user", UserJson(*player, db->GamesOfPlayer(player_id), db->Maintenance())},
                    {"tokens", json{{"access_token", access_token}, {"refresh_token", accounts->RefreshTokenFor(access_token)}}}};
    }

    std::optional<GameRow> GameOf(Call& call) {
        const std::string slug = call.req.matches[1];
        auto game = IsValidSlug(slug) ? db->FindGame(slug) : std::nullopt;
        if (!game) Refuse(call.res, 404, "unknown game \"" + (IsValidSlug(slug) ? slug : std::string("?")) + "\"");
        return game;
    }

    // The listing request; every member is optional here, with page 1 of 20 items by id ascending.
    std::optional<std::string> ReadListRequest(const json& body, ItemQuery& query) {
        std::int64_t page = 1, size = 20;
        if (body.contains("pageNumber")) {
            if (auto error = ReadInteger(body, "pageNumber", 1, 1000000, page)) return error;
        }
        if (body.contains("pageSize")) {
            if (auto error = ReadInteger(body, "pageSize", 1, 100, size)) return error;
        }
        query.offset = (page - 1) * size;
        query.limit = size;
        if (auto it = body.find("sortField"); it != body.end() && !it->is_null()) {
            if (!it->is_string()) return "\"sortField\" must be a string";
            const std::string field = Lower(it->get<std::string>());
            if (field.empty() || field == "id")
                query.sort_field = ItemSortField::Id;
            else if (field == "name")
                query.sort_field = ItemSortField::Name;
            else if (field == "amount")
                query.sort_field = ItemSortField::Amount;
            else if (field == "value")
                query.sort_field = ItemSortField::Value;
            else if (field == "slug")
                query.sort_field = ItemSortField::Slug;
            else
                return "\"sortField\" must be one of id, name, amount, value, slug";
        }
        if (auto it = body.find("sortOrder"); it != body.end() && !it->is_null()) {
            if (!it->is_string()) return "\"sortOrder\" must be a string";
            const std::string order = Lower(it->get<std::string>());
            if (order.empty() || order == "asc" || order == "ascending")
                query.sort_order = SortOrder::Ascending;
            else if (order == "desc" || order == "descending")
                query.sort_order = SortOrder::Descending;
            else
                return "\"sortOrder\" must be asc or desc";
        }
        if (auto it = body.find("filter"); it != body.end() && !it->is_null()) {
            if (!it->is_object()) return "\"filter\" must be a JSON object or null";
            for (const auto& [key, value] : it->items()) {
                if (key == "game_slug") {
                    if (!value.is_string()) return "filter \"game_slug\" must be a string";
                    auto game = db->FindGame(value.get<std::string>());
                    query.game_id = game ? game->id : -1;  // an unknown game lists nothing
                } else if (key == "active") {
                    if (!value.is_boolean()) return "filter \"active\" must be true or false";
                    query.active = value.get<bool>();
                } else {
                    return "unknown filter member \"" + key + "\" (allowed: game_slug, active)";
                }
            }
        }
        return std::nullopt;
    }

    void RegisterRoutes() {
        auto& s = *http;

        s.Get("/health", Route({}, [this](Call& call) { Reply(call.res, 200, TimeBody(db->Now())); }));

        s.Get("/authenticate/me", Route({Access::Player}, [this](Call& call) {
                  Reply(call.res, 200, UserResponse(call.player_id, call.access_token));
              }));

        s.Get("/authenticate/refresh", Route({Access::Refresh}, [this](Call& call) {
                  IssuedTokens fresh = accounts->Issue(call.player_id);
                  json answer = UserResponse(call.player_id, fresh.access_token);
                  answer["message"] = "tokens refreshed";
                  Reply(call.res, 200, answer);
              }));

        s.Post(R"(/game/join/([^/]+))", Route({Access::Player, Body::Json, Signed::Yes}, [this](Call& call) {
                   auto game = GameOf(call);
                   if (!game) return;
                   std::int64_t coin = 0;
                   if (auto error = ReadInteger(call.body, "coin", 0, kMaxInt32, coin)) return Refuse(call.res, 400, *error);
                   auto config = call.body.find("config");
                   if (config == call.body.end()) return Refuse(call.res, 400, "missing member \"config\"");
                   PlayerGameRow row =
                       db->Join(call.player_id, *game, coin, ConfigTextInOrder(call.req.body, call.body), db->Now());
                   spdlog::info("player {} joined {} with {} coins and a {}-byte config", call.player_id, game->slug, coin,
                                row.config_json.size());
                   Reply(call.res, 200,
                         json{{"success", true}, {"message", "joined"}, {"result", UserGameJson(row, std::to_string(coin))}});
               }));

        s.Put(
            R"(/game/update/([^/]+))", Route({Access::Player, Body::Json}, [this](Call& call) {
                auto game = GameOf(call);
                if (!game) return;
                std::int64_t coin = 0, type = 0;
                if (auto error = ReadInteger(call.body, "coin", 0, kMaxInt32, coin)) return Refuse(call.res, 400, *error);
                if (auto error = ReadInteger(call.body, "type", 1, 2, type)) {
                    return Refuse(call.res, 400, "\"type\" must be 1 (credit) or 2 (debit)");
                }
                auto entry = db->FindPlayerGame(call.player_id, game->id);
                if (!entry) return Refuse(call.res, 404, "the player has not joined \"" + game->slug + "\"");
                auto balance = db->AddCoin(call.player_id, type == 1 ? coin : -coin);
                if (!balance) {
                    return Refuse(call.res, 409, type == 1 ? "the balance would exceed 2147483647" : "insufficient balance");
                }
                Reply(
                    call.res, 200,
                    json{{"success", true}, {"message", "updated"}, {"result", UserGameJson(*entry, std::to_string(*balance))}});
            }));

        s.Post(
            "/nft/list", Route({Access::Player, Body::Json}, [this](Call& call) {
                ItemQuery query;
                // The stand-in holds no NFTs; the request is still checked so a malformed one is refused.
                json paging = call.body;
                paging.erase("filter");
                if (auto error = ReadListRequest(paging, query)) return Refuse(call.res, 400, *error);
                Reply(call.res, 200, json{{"success", true}, {"message", "ok"}, {"total_count", 0}, {"result", json::array()}});
            }));

        s.Post("/game_item", Route({Access::Player, Body::Json}, [this](Call& call) {
                   ItemQuery query;
                   if (auto error = ReadListRequest(call.body, query)) return Refuse(call.res, 400, *error);
                   std::int64_t total = 0;
                   json items = json::array();
                   for (const auto& item : db->ListItems(query, total)) items.push_back(GameItemJson(item));
                   Reply(call.res, 200, json{{"success", true}, {"message", "ok"}, {"total_count", total}, {"result", items}});
               }));

        s.Get(R"(/game_item/(\d{1,9}))", Route({Access::Player}, [this](Call& call) {
                  auto item = db->FindItem(std::stoll(call.req.matches[1]));
                  if (!item) return Refuse(call.res, 404, "unknown game item");
                  Reply(call.res, 200, json{{"success", true}, {"message", "ok"}, {"result", GameItemJson(*item)}});
              }));

        s.Get(R"(/game_item/buy/(\d{1,9}))", Route({Access::Player}, [this](Call& call) {
                  GameItemRow item;
                  std::int64_t balance = 0;
                  switch (db->BuyItem(call.player_id, std::stoll(call.req.matches[1]), item, balance)) {
                      case BuyOutcome::UnknownItem:
                          return Refuse(call.res, 404, "unknown game item");
                      case BuyOutcome::InactiveItem:
                          return Refuse(call.res, 409, "the item is not for sale");
                      case BuyOutcome::InsufficientBalance:
                          return Refuse(call.res, 409, "insufficient balance");
                      case BuyOutcome::Bought:
                          break;
                  }
                  Reply(call.res, 200,
                        json{{"success", true},
                             {"message", "purchased"},
                             {"result", GameItemJson(item)},
                             {"coin", std::to_string(balance)}});
              }));

        if (options.dev) RegisterDevRoutes();
    }

    json ClockBody() {
        json body = TimeBody(db->Now());
        body["offset"] = db->ClockOffset();
        return body;
    }

    void RegisterDevRoutes() {
        auto& s = *http;
        s.Get("/dev/clock", DevRoute(Body::None, [this](Call& call) { Reply(call.res, 200, ClockBody()); }));
        s.Post("/dev/clock", DevRoute(Body::Json, [this](Call& call) {
                   const bool advance = call.body.contains("advance"), absolute = call.body.contains("offset");
                   if (advance == absolute || call.body.size() != 1) {
                       return Refuse(call.res, 400, "give exactly one of {\"advance\":SECONDS} or {\"offset\":SECONDS}");
                   }
                   constexpr std::int64_t kLimit = 100LL * 365 * 24 * 3600;  // a century either way
                   std::int64_t seconds = 0;
                   if (auto error = ReadInteger(call.body, advance ? "advance" : "offset", -kLimit, kLimit, seconds)) {
                       return Refuse(call.res, 400, *error);
                   }
                   db->SetClockOffset(advance ? db->ClockOffset() + seconds : seconds);
                   spdlog::info("dev: server clock offset is now {} s", db->ClockOffset());
                   Reply(call.res, 200, ClockBody());
               }));
        s.Get("/dev/faults", DevRoute(Body::None, [this](Call& call) {
                  Reply(call.res, 200, json{{"success", true}, {"faults", ToJson(faults.Get())}});
              }));
        s.Post("/dev/faults", DevRoute(Body::Json, [this](Call& call) {
                   FaultRule rule;
                   if (auto error = FromJson(call.body, rule)) return Refuse(call.res, 400, *error);
                   faults.Set(rule);
                   spdlog::info("dev: faults {}", ToJson(rule).dump());
                   Reply(call.res, 200, json{{"success", true}, {"faults", ToJson(faults.Get())}});
               }));
        s.Delete("/dev/faults", DevRoute(Body::None, [this](Call& call) {
                     faults.Set(FaultRule{});
                     Reply(call.res, 200, json{{"success", true}, {"faults", ToJson(faults.Get())}});
                 }));
    }

    void Configure() {
        // cpp-httplib 0.11 bounds bodies sent with Content-Length (413 above the limit) but reads chunked bodies
        // without a bound, so those are refused before anything is read. The game's client always sends a length.
        http->set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
            if (Lower(req.get_header_value("Transfer-Encoding")).find("chunked") == std::string::npos) {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            Refuse(res, 411, "chunked request bodies are not accepted; send Content-Length");
            res.set_header("Connection", "close");
            return httplib::Server::HandlerResponse::Handled;
        });
        http->set_payload_max_length(options.max_body_bytes);
        http->set_error_handler(httplib::Server::HandlerWithResponse([this](const httplib::Request& req, httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            std::string message;
            switch (res.status) {
                case 404:
                    message = "no such endpoint: " + req.method + " " + req.path;
                    break;
                case 413:
                    message = "request body is larger than " + std::to_string(options.max_body_bytes) + " bytes";
                    break;
                case 400:
                    message = "malformed request";
                    break;
                default:
                    message = "request failed";
                    break;
            }
            Reply(res, res.status, ErrorBody(message));
            return httplib::Server::HandlerResponse::Handled;
        }));
        http->set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
            spdlog::error("{} {} raised an exception", req.method, req.path);
            Refuse(res, 500, "internal server error");
        });
        // Paths never hold tokens here; headers and bodies (which do) are not logged.
        http->set_logger([](const httplib::Request& req, const httplib::Response& res) {
            spdlog::info("{} {} {} -> {}", req.remote_addr, req.method, req.path, res.status);
        });
    }
};

PlatformServer::PlatformServer(ServerOptions options) : impl_(std::make_unique<Impl>()) {
    // A client that hangs up (or a cut fault) must not kill the server with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    impl_->options = std::move(options);
    impl_->dir = OpenDataDir(impl_->options.data_dir);
    impl_->db = Database::Open(impl_->dir.DatabasePath(), AppVersion());
    impl_->db->SetClockOffset(impl_->options.clock_offset);
    impl_->accounts = std::make_unique<Accounts>(*impl_->db, impl_->dir, impl_->options.lifetimes);
    impl_->faults.Set(impl_->options.faults);

    const bool https = !impl_->options.cert_file.empty() || !impl_->options.key_file.empty();
    if (https) {
        if (impl_->options.cert_file.empty() || impl_->options.key_file.empty()) {
            throw std::runtime_error("HTTPS needs both --cert and --key");
        }
        auto ssl = std::make_unique<httplib::SSLServer>(impl_->options.cert_file.c_str(), impl_->options.key_file.c_str());
        if (!ssl->is_valid()) throw std::runtime_error("cannot load the certificate or key for HTTPS");
        impl_->http = std::move(ssl);
    } else {
        impl_->http = std::make_unique<httplib::Server>();
    }
    impl_->Configure();
    impl_->RegisterRoutes();
}

PlatformServer::~PlatformServer() = default;

int PlatformServer::Bind() {
    const auto& o = impl_->options;
    if (o.port < 0 || o.port > 65535) throw std::runtime_error("the port must be from 0 to 65535");
    int port = o.port == 0 ? impl_->http->bind_to_any_port(o.host) : (impl_->http->bind_to_port(o.host, o.port) ? o.port : -1);
    if (port <= 0) throw std::runtime_error("cannot listen on " + o.host + ":" + std::to_string(o.port));
    impl_->port = port;
    return port;
}

bool PlatformServer::Run() {
    impl_->run_called = true;
    if (impl_->stop_requested) return true;
    return impl_->http->listen_after_bind();
}

void PlatformServer::Stop() {
    // Stop may come before Run has started its loop (httplib's stop() then does nothing): the two flags make sure
    // that either Run sees the request or Stop sees Run and waits until the loop is running to end it.
    impl_->stop_requested = true;
    if (!impl_->run_called) return;
    for (int i = 0; i < 5000 && !impl_->http->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    impl_->http->stop();
}

bool PlatformServer::IsRunning() const { return impl_->http->is_running(); }

int PlatformServer::Port() const { return impl_->port; }

std::string PlatformServer::Url() const {
    const bool https = !impl_->options.cert_file.empty();
    std::string host = impl_->options.host.find(':') != std::string::npos ? "[" + impl_->options.host + "]" : impl_->options.host;
    return std::string(https ? "https://" : "http://") + host + ":" + std::to_string(impl_->port);
}

const DataDir& PlatformServer::Dir() const { return impl_->dir; }

Database& PlatformServer::Db() { return *impl_->db; }

Faults& PlatformServer::DevFaults() { return impl_->faults; }

}  // namespace twofold_server
