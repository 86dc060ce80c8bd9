/*
 * Answers the platform's API calls over the HTTP transport. A request is matched against a table
 * of routes, meets the fault rule, and then passes the route's guards for token, signature and
 * body before its handler works on the database and writes a JSON answer. A guard that fails
 * writes the refusal itself, and the handler never runs. The serving threads share one Impl, whose
 * route table is filled during construction and only read afterwards. Bind must succeed before Run
 * can serve and before Url gives a usable address.
 */
#include "platform_server.h"

#include "admin.h"
#include "data_dir.h"
#include "database.h"
#include "records.h"
#include "request_reader.h"
#include "signature.h"

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <functional>
#include <limits>
#include <vector>

namespace twofold_server {
namespace {

using nlohmann::json;

// Upper bound for coin amounts sent by clients. Amounts are kept in 64 bits, so negating one for a
// debit cannot overflow.
constexpr std::int64_t kMaxInt32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kSecondsPerDay = 24 * 3600;

// Error sentences may quote what a client sent; bytes that are not UTF-8 are replaced rather than failing the answer.
std::string Text(const json& body) { return body.dump(-1, ' ', false, json::error_handler_t::replace); }

// Sets the status, body and content type, and leaves the connection flags and the delay of the
// response as they were.
void Reply(HttpResponse& res, int status, const json& body) {
    res.status = status;
    res.body = Text(body);
    res.content_type = "application/json";
}

void Refuse(HttpResponse& res, int status, const std::string& message) { Reply(res, status, ErrorBody(message)); }

bool IsLoopback(const std::string& address) {
    return address.rfind("127.", 0) == 0 || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}

// The member "config" of a join body with its members in the order the client wrote them (the store keeps the
// game's order); `config` is the same member as read, within the depth limit, into sorted objects.
std::string ConfigTextInOrder(const std::string& body, const json& config) {
    // Parses the raw body a second time, because the default json type sorts object members:
    // {"b":1,"a":2} would be stored as {"a":2,"b":1}. The false argument makes a parse error yield
    // a discarded value instead of an exception, and the sorted text then serves as the fallback.
    const nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(body, nullptr, false);
    if (ordered.is_discarded() || !ordered.is_object() || !ordered.contains("config")) return config.dump();
    return ordered["config"].dump();
}

// The state of one request on its way through the guards. It holds references, so it must not
// outlive the run of its route. Serve fills `segment`, Authenticate fills `player_id` and
// `access_token`, and ReadBody fills `body`; a handler may rely only on what its rule asks for,
// and on a public route `player_id` stays 0.
struct Call {
    const HttpRequest& req;
    HttpResponse& res;
    std::string segment;  // the route's last path segment ({slug} or {id}); empty for fixed paths
    std::int64_t player_id = 0;
    std::string access_token;  // the presented bearer token; never logged
    json body;
};

enum class Access { Public, Player, Refresh };
enum class Body { None, Json };
enum class Signed { No, Yes };

// The defaults ask for nothing, so a field left out of a rule means that check is not made. A new
// route that needs a player must say so.
struct RouteRule {
    Access access = Access::Public;
    Body body = Body::None;
    Signed sign = Signed::No;
};

// Which paths a route answers: one fixed path, or a prefix followed by one segment (any text without '/', or
// 1 to 9 digits).
enum class Tail { None, Segment, Digits };

// One row of the table: when the method is equal and Match finds a segment, `run` does the guards
// and the handler.
struct Route {
    std::string method;
    std::string prefix;
    Tail tail = Tail::None;
    std::function<void(Call&)> run;

    // The segment on a match; nothing otherwise.
    std::optional<std::string> Match(const std::string& path) const {
        // A fixed path answers with an empty segment, which still counts as a match; only nullopt
        // means no match.
        if (tail == Tail::None) return path == prefix ? std::optional<std::string>("") : std::nullopt;
        // The path must be longer than the prefix, so "/game/join/" with nothing after it does not
        // match and the segment below is never empty.
        if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
        std::string segment = path.substr(prefix.size());
        // Keeps nested paths apart: "/game_item/buy/7" against the prefix "/game_item/" leaves
        // "buy/7", which is refused here and is left for the buy route.
        if (segment.find('/') != std::string::npos) return std::nullopt;
        // At most nine digits means at most 999999999, so the handlers can pass the segment to
        // std::stoll without a range or format error.
        if (tail == Tail::Digits &&
            (segment.size() > 9 || !std::all_of(segment.begin(), segment.end(), [](char c) { return c >= '0' && c <= '9'; }))) {
            return std::nullopt;
        }
        return segment;
    }
};

}  // namespace

// Members are destroyed in reverse order, so `http`, whose callbacks point into this object, goes
// before the routes, the accounts and the database they use. `accounts` is built on `db` and must
// likewise stay below it.
struct PlatformServer::Impl {
    ServerOptions options;
    DataDir dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<Accounts> accounts;
    Faults faults;
    std::vector<Route> routes;
    std::unique_ptr<HttpServer> http;
    int port = -1;

    using Handler = std::function<void(Call&)>;

    // Wraps the handler in the guards the rule names, in a fixed order: token, signature, body. A
    // body is therefore parsed only for a caller that passed the earlier checks, and a refresh
    // token is used up before the handler starts. Each guard has already written its refusal when
    // it returns false, so the wrapper just returns.
    void Add(const char* method, std::string prefix, Tail tail, RouteRule rule, Handler handler) {
        routes.push_back(Route{method, std::move(prefix), tail, [this, rule, handler](Call& call) {
                                   if (rule.access != Access::Public && !Authenticate(call, rule.access)) return;
                                   if (rule.sign == Signed::Yes && !CheckJoinSignature(call)) return;
                                   if (rule.body == Body::Json && !ReadBody(call)) return;
                                   handler(call);
                               }});
    }

    // Like Add for fixed paths, but the caller's address takes the place of the token. It is
    // checked before the body is parsed, and `player_id` stays 0 for these handlers.
    void AddDev(const char* method, std::string path, Body body, Handler handler) {
        routes.push_back(Route{method, std::move(path), Tail::None, [this, body, handler](Call& call) {
                                   if (!IsLoopback(call.req.remote_addr)) {
                                       return Refuse(call.res, 403, "development endpoints answer loopback callers only");
                                   }
                                   if (body == Body::Json && !ReadBody(call)) return;
                                   handler(call);
                               }});
    }

    // Every request the transport hands on: the route, then the faults (they may postpone or replace its answer).
    void Serve(const HttpRequest& req, HttpResponse& res) {
        // The first route that fits wins. A known path with another method fits none and is
        // answered 404 like an unknown path. That happens before the fault rule is consulted, so
        // such requests cannot take one of a limited number of faults.
        const Route* route = nullptr;
        std::string segment;
        for (const Route& candidate : routes) {
            if (candidate.method != req.method) continue;
            if (auto match = candidate.Match(req.path)) {
                route = &candidate;
                segment = std::move(*match);
                break;
            }
        }
        if (route == nullptr) return Refuse(res, 404, "no such endpoint: " + req.method + " " + req.path);
        FaultRule rule = faults.Take(req.path);
        // May run after Serve has returned, so the segment and the action are copied. The route
        // pointer stays good because the table no longer changes once requests arrive, and `req`
        // relies on the transport keeping the request until the answer is built. With a fault
        // action the route is not run at all: an injected error on "/game/update/" moves no coins,
        // and one on the refresh path uses up no token.
        auto answer = [route, &req, segment, action = rule.action](HttpResponse& later) {
            if (action == FaultAction::None) {
                Call call{req, later, segment};
                return route->run(call);
            }
            AnswerFault(action, later);
        };
        if (rule.delay_ms <= 0) return answer(res);
        // The whole work is postponed, not just the sending: token, signature and database are
        // looked at after the delay. Both fields must be set, since the transport waits `delay`
        // and then calls `then`.
        res.delay = std::chrono::milliseconds(rule.delay_ms);
        res.then = answer;
    }

    // Builds the answer that replaces the route's own. Not-JSON keeps status 200 on purpose of the
    // case: a client that looks at the status alone takes it for a success and meets the problem
    // when it parses the body. A cut sets no body, because the transport closes without answering.
    static void AnswerFault(FaultAction action, HttpResponse& res) {
        switch (action) {
            case FaultAction::None:
                return;
            case FaultAction::Error:
                return Refuse(res, 500, "injected server error");
            case FaultAction::NotJson:
                res.status = 200;
                res.body = "<html><body>Service temporarily unavailable</body></html>";
                res.content_type = "text/html";
                return;
            case FaultAction::Cut:
                res.cut = true;
                return;
        }
    }

    // The one token check of every endpoint that needs a player: an access token, or for the refresh endpoint the
    // refresh token (used up by the check).
    bool Authenticate(Call& call, Access access) {
        // A missing or unusable header becomes an empty token and takes the same path as a wrong
        // one, so there is a single place that refuses.
        const std::string token = BearerToken(call.req.Header("Authorization")).value_or("");
        const bool refresh = access == Access::Refresh;
        AuthResult result = refresh ? accounts->UseRefresh(token) : accounts->CheckAccess(token);
        if (!result.player_id) {
            Refuse(call.res, 401, Describe(result.failure, refresh));
            return false;
        }
        call.player_id = *result.player_id;
        // On the refresh route this holds the presented refresh token, not an access token; that
        // handler uses the newly issued one instead.
        call.access_token = token;
        return true;
    }

    // Works from two headers, the signing secret and the server clock, so it can run before the
    // body is parsed. The log line names the path, the peer and the reason, but neither the
    // signature nor the secret.
    bool CheckJoinSignature(Call& call) {
        const std::string timestamp = call.req.Header("x-zenko-request-timestamp");
        const std::string signature = call.req.Header("x-zenko-signature");
        SignatureCheck check =
            CheckSignature(SignatureInput{dir.signing_secret, timestamp, signature, db->Now(), options.signature_window_seconds});
        if (check == SignatureCheck::Valid) return true;
        spdlog::warn("refused {} from {}: {}", call.req.path, call.req.remote_addr, Describe(check));
        Refuse(call.res, 403, Describe(check));
        return false;
    }

    // On success `call.body` holds the parsed object, so handlers can look up members without
    // checking its type. On failure the reader has chosen the status and message, which are passed
    // on unchanged.
    bool ReadBody(Call& call) {
        Refusal refusal;
        auto value = ReadJsonObject(call.req.Header("Content-Type"), call.req.body, refusal);
        if (!value) {
            Refuse(call.res, refusal.status, refusal.message);
            return false;
        }
        call.body = std::move(*value);
        return true;
    }

    // Expects an access token, as the matching refresh token is looked up from it. A token whose
    // player is gone is an inconsistency in the stored data rather than a client error, so it
    // throws instead of writing a refusal.
    json UserResponse(std::int64_t player_id, const std::string& access_token) {
        auto player = db->FindPlayer(player_id);
        if (!player) throw DatabaseError("token of a player that no longer exists");
        return json{{"success", true},
                    {"message", "ok"},
                    {"user", UserJson(*player, db->GamesOfPlayer(player_id), db->Maintenance())},
                    {"tokens", json{{"access_token", access_token}, {"refresh_token", accounts->RefreshTokenFor(access_token)}}}};
    }

    // An empty result means the 404 is already written and the caller should just return. A slug
    // that fails the validity check is neither looked up nor quoted back; the message shows "?" in
    // its place.
    std::optional<GameRow> GameOf(Call& call) {
        const std::string& slug = call.segment;
        auto game = IsValidSlug(slug) ? db->FindGame(slug) : std::nullopt;
        if (!game) Refuse(call.res, 404, "unknown game \"" + (IsValidSlug(slug) ? slug : std::string("?")) + "\"");
        return game;
    }

    // Returns the error text, or nothing on success; `query` is written only once the request was
    // accepted.
    std::optional<std::string> ReadItemQuery(const json& body, ItemQuery& query) {
        ListRequest request;
        if (auto error = ReadListRequest(body, request)) return error;
        query = request.query;
        if (request.game_slug) {
            auto game = db->FindGame(*request.game_slug);
            query.game_id = game ? game->id : -1;  // an unknown game lists nothing
        }
        return std::nullopt;
    }

    // The game, the coin amount and the presence of a config are checked before the one database
    // call, so a refused join changes nothing. The coin amount the client reports becomes part of
    // that call.
    void Join(Call& call) {
        auto game = GameOf(call);
        if (!game) return;
        std::int64_t coin = 0;
        if (auto error = ReadInteger(call.body, "coin", 0, kMaxInt32, coin)) return Refuse(call.res, 400, *error);
        auto config = call.body.find("config");
        if (config == call.body.end()) return Refuse(call.res, 400, "missing member \"config\"");
        // The game sends null when it could not read its document: the balance is taken, but only a document (an
        // object) replaces the stored one. A first join stores whatever came, so nothing is lost either way.
        const bool document = config->is_object();
        if (!document) {
            spdlog::warn("player {} joined {} with a {} config; a stored document is kept", call.player_id, game->slug,
                         config->type_name());
        }
        // The config text comes from the raw body to keep the member order, while `document` tells
        // the store whether it may replace an earlier config.
        PlayerGameRow row = db->Join(call.player_id, *game, coin, ConfigTextInOrder(call.req.body, *config), document, db->Now());
        spdlog::info("player {} joined {} with {} coins and a {}-byte config", call.player_id, game->slug, coin,
                     row.config_json.size());
        Reply(call.res, 200, json{{"success", true}, {"message", "joined"}, {"result", UserGameJson(row, std::to_string(coin))}});
    }

    // Moves coins in or out of a player's balance. The player must have joined the game first, and
    // the joined entry is read before the balance changes, so the answer is that entry combined
    // with the new balance.
    void Update(Call& call) {
        auto game = GameOf(call);
        if (!game) return;
        std::int64_t coin = 0, type = 0;
        if (auto error = ReadInteger(call.body, "coin", 0, kMaxInt32, coin)) return Refuse(call.res, 400, *error);
        // The reader's own message is replaced by one that explains the two values, whether the
        // member is missing, of the wrong kind or out of range.
        if (auto error = ReadInteger(call.body, "type", 1, 2, type)) {
            return Refuse(call.res, 400, "\"type\" must be 1 (credit) or 2 (debit)");
        }
        auto entry = db->FindPlayerGame(call.player_id, game->id);
        if (!entry) return Refuse(call.res, 404, "the player has not joined \"" + game->slug + "\"");
        std::int64_t balance = 0;
        if (type == 2) {
            // A debit is the addition of a negative amount: coin 30 becomes -30. An empty result
            // means the balance did not cover it.
            auto debited = db->AddCoin(call.player_id, -coin);
            if (!debited) return Refuse(call.res, 409, "insufficient balance");
            balance = *debited;
        } else {
            // Whole days on the server clock: second 172900 divided by 86400 gives day 2, which
            // began at second 172800. Moving the clock offset can therefore start a new day for
            // the cap.
            const std::int64_t cap = options.daily_credit_cap, day = db->Now() / kSecondsPerDay;
            std::int64_t today = 0;
            // Credit reports through its last two arguments: `balance` is used after a success,
            // and `today` goes into the refusal when the cap is reached.
            switch (db->Credit(call.player_id, coin, day, cap, balance, today)) {
                case CreditOutcome::Credited:
                    break;
                case CreditOutcome::DailyCapReached:
                    spdlog::warn("player {} asked for a credit of {} with {} of {} credited today", call.player_id, coin, today,
                                 cap);
                    return Refuse(call.res, 429,
                                  "daily credit limit of " + std::to_string(cap) + " coins reached (" + std::to_string(today) +
                                      " credited today)");
                case CreditOutcome::BalanceLimit:
                    return Refuse(call.res, 409, "the balance would exceed 2147483647");
            }
        }
        Reply(call.res, 200,
              json{{"success", true}, {"message", "updated"}, {"result", UserGameJson(*entry, std::to_string(balance))}});
    }

    // Fills the table once, from the constructor. The handlers capture `this`, so the table must
    // not be used beyond the life of this object.
    void RegisterRoutes() {
        Add("GET", "/health", Tail::None, {}, [this](Call& call) { Reply(call.res, 200, TimeBody(db->Now())); });

        Add("GET", "/authenticate/me", Tail::None, {Access::Player},
            [this](Call& call) { Reply(call.res, 200, UserResponse(call.player_id, call.access_token)); });

        // The guard has used up the presented refresh token by now, so the answer must carry a new
        // pair. Passing the new access token on makes UserResponse look up the refresh token that
        // belongs to it.
        Add("GET", "/authenticate/refresh", Tail::None, {Access::Refresh}, [this](Call& call) {
            IssuedTokens fresh = accounts->Issue(call.player_id);
            json answer = UserResponse(call.player_id, fresh.access_token);
            answer["message"] = "tokens refreshed";
            Reply(call.res, 200, answer);
        });

        Add("POST", "/game/join/", Tail::Segment, {Access::Player, Body::Json, Signed::Yes}, [this](Call& call) { Join(call); });

        Add("PUT", "/game/update/", Tail::Segment, {Access::Player, Body::Json}, [this](Call& call) { Update(call); });

        Add("POST", "/nft/list", Tail::None, {Access::Player, Body::Json}, [this](Call& call) {
            ItemQuery query;
            // The stand-in holds no NFTs; the request is still checked so a malformed one is refused.
            json paging = call.body;
            // The filter is removed from a copy of the body, so the remaining members are checked
            // and a filter of whatever shape is accepted.
            paging.erase("filter");
            if (auto error = ReadItemQuery(paging, query)) return Refuse(call.res, 400, *error);
            Reply(call.res, 200, json{{"success", true}, {"message", "ok"}, {"total_count", 0}, {"result", json::array()}});
        });

        Add("POST", "/game_item", Tail::None, {Access::Player, Body::Json}, [this](Call& call) {
            ItemQuery query;
            if (auto error = ReadItemQuery(call.body, query)) return Refuse(call.res, 400, *error);
            std::int64_t total = 0;
            json items = json::array();
            // `total` is an output of ListItems, so it must be read after this loop, as the answer
            // below does.
            for (const auto& item : db->ListItems(query, total)) items.push_back(GameItemJson(item));
            Reply(call.res, 200, json{{"success", true}, {"message", "ok"}, {"total_count", total}, {"result", items}});
        });

        Add("GET", "/game_item/", Tail::Digits, {Access::Player}, [this](Call& call) {
            auto item = db->FindItem(std::stoll(call.segment));
            if (!item) return Refuse(call.res, 404, "unknown game item");
            Reply(call.res, 200, json{{"success", true}, {"message", "ok"}, {"result", GameItemJson(*item)}});
        });

        // This GET changes state: it takes the price from the player's balance, so repeating it is
        // a new purchase attempt. `item` and `balance` are filled by BuyItem and are read only
        // after the Bought case.
        Add("GET", "/game_item/buy/", Tail::Digits, {Access::Player}, [this](Call& call) {
            GameItemRow item;
            std::int64_t balance = 0;
            switch (db->BuyItem(call.player_id, std::stoll(call.segment), item, balance)) {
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
        });

        // Without the flag these paths are not in the table and get the same 404 as an unknown
        // endpoint.
        if (options.dev) RegisterDevRoutes();
    }

    json ClockBody() {
        json body = TimeBody(db->Now());
        body["offset"] = db->ClockOffset();
        return body;
    }

    void RegisterDevRoutes() {
        AddDev("GET", "/dev/clock", Body::None, [this](Call& call) { Reply(call.res, 200, ClockBody()); });
        AddDev("POST", "/dev/clock", Body::Json, [this](Call& call) {
            const bool advance = call.body.contains("advance"), absolute = call.body.contains("offset");
            // The two flags are equal when both members are present or both are missing. The size
            // check also refuses an extra member beside a valid one.
            if (advance == absolute || call.body.size() != 1) {
                return Refuse(call.res, 400, "give exactly one of {\"advance\":SECONDS} or {\"offset\":SECONDS}");
            }
            // 3153600000 seconds, more than 32 bits hold, hence the LL suffix and the 64-bit type.
            constexpr std::int64_t kLimit = 100LL * 365 * 24 * 3600;  // a century either way
            std::int64_t seconds = 0;
            if (auto error = ReadInteger(call.body, advance ? "advance" : "offset", -kLimit, kLimit, seconds)) {
                return Refuse(call.res, 400, *error);
            }
            // An advance is relative and an offset absolute: with a current offset of 100,
            // "advance" 50 gives 150 and "offset" 50 gives 50.
            db->SetClockOffset(advance ? db->ClockOffset() + seconds : seconds);
            spdlog::info("dev: server clock offset is now {} s", db->ClockOffset());
            Reply(call.res, 200, ClockBody());
        });
        AddDev("GET", "/dev/faults", Body::None, [this](Call& call) {
            Reply(call.res, 200, json{{"success", true}, {"faults", ToJson(faults.Get())}});
        });
        // Starts from a default rule rather than the one in force, and sets it only after the body
        // was read without error, so a malformed request leaves the current faults alone.
        AddDev("POST", "/dev/faults", Body::Json, [this](Call& call) {
            FaultRule rule;
            if (auto error = FromJson(call.body, rule)) return Refuse(call.res, 400, *error);
            faults.Set(rule);
            spdlog::info("dev: faults {}", ToJson(rule).dump());
            Reply(call.res, 200, json{{"success", true}, {"faults", ToJson(faults.Get())}});
        });
        AddDev("DELETE", "/dev/faults", Body::None, [this](Call& call) {
            faults.Set(FaultRule{});
            Reply(call.res, 200, json{{"success", true}, {"faults", ToJson(faults.Get())}});
        });
    }

    // Builds the transport without listening yet. `tls` is a local variable, so the pointer handed
    // over is good only during the constructor call.
    void MakeTransport() {
        const bool https = !options.cert_file.empty() || !options.key_file.empty();
        TlsFiles tls{options.cert_file.string(), options.key_file.string()};
        // Repeats the command line's pairing rule for callers that fill the options themselves.
        if (https && (tls.cert_file.empty() || tls.key_file.empty()))
            throw std::runtime_error("HTTPS needs both --cert and --key");
        http = std::make_unique<HttpServer>(
            options.http, https ? &tls : nullptr, [this](const HttpRequest& req, HttpResponse& res) { Serve(req, res); },
            [](const std::string& message) { return Text(ErrorBody(message)); },
            // Paths never hold tokens here; headers and bodies (which do) are not logged.
            [](const HttpRequest& req, const HttpResponse& res) {
                // A request refused before its request line was understood has no method or path;
                // the dashes keep the log line's columns in place.
                spdlog::info("{} {} {} -> {}", req.remote_addr, req.method.empty() ? "-" : req.method,
                             req.path.empty() ? "-" : req.path, res.status);
            });
    }
};

// Opens the data folder, then the database in it, then the accounts that use both. No request can
// arrive before Run, so the routes may be registered after the transport is made. An exception
// from one of these steps leaves no server behind.
PlatformServer::PlatformServer(ServerOptions options) : impl_(std::make_unique<Impl>()) {
    // A client that hangs up (or a cut fault) must not kill the server with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    impl_->options = std::move(options);
    impl_->dir = OpenDataDir(impl_->options.data_dir);
    impl_->db = Database::Open(impl_->dir.DatabasePath(), AppVersion());
    // Set before anything here reads the server clock, so tokens, signatures and credit days
    // follow the same time from the first request on.
    impl_->db->SetClockOffset(impl_->options.clock_offset);
    impl_->accounts = std::make_unique<Accounts>(*impl_->db, impl_->dir, impl_->options.lifetimes);
    impl_->faults.Set(impl_->options.faults);
    impl_->MakeTransport();
    impl_->RegisterRoutes();
}

// Defined here because destroying the unique_ptr needs the complete Impl type.
PlatformServer::~PlatformServer() = default;

// Stores the port actually bound, which differs from the requested one when that was 0. If binding
// throws, the stored port stays -1.
int PlatformServer::Bind() {
    const auto& o = impl_->options;
    if (o.port < 0 || o.port > 65535) throw std::runtime_error("the port must be from 0 to 65535");
    impl_->port = impl_->http->Bind(o.host, o.port);
    return impl_->port;
}

bool PlatformServer::Run() { return impl_->http->Run(); }

void PlatformServer::Stop() { impl_->http->Stop(); }

bool PlatformServer::IsRunning() const { return impl_->http->IsRunning(); }

int PlatformServer::Port() const { return impl_->port; }

std::string PlatformServer::Url() const {
    const bool https = !impl_->options.cert_file.empty();
    std::string host = impl_->options.host.find(':') != std::string::npos ? "[" + impl_->options.host + "]" : impl_->options.host;
    return std::string(https ? "https://" : "http://") + host + ":" + std::to_string(impl_->port);
}

const DataDir& PlatformServer::Dir() const { return impl_->dir; }

Database& PlatformServer::Db() { return *impl_->db; }

// The rule can be changed through this reference even when the development endpoints are off,
// because Serve consults it for each matched request either way.
Faults& PlatformServer::DevFaults() { return impl_->faults; }

}  // namespace twofold_server
