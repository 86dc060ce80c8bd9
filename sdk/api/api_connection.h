#pragma once
// The game's client of the Zenko platform REST API.
//
// Every operation builds one request, sends it through platform::HttpClient::Instance() and
// returns at once. Its callback runs exactly once, on the main thread from HttpClient::Poll(),
// with the answer parsed into T, or with an empty T when nothing usable came back. Failures are
// logged, never thrown. Nothing is retried. The join call is signed with HMAC-SHA256 over the
// server's timestamp, which it fetches first.
#include "platform/http/http_types.h"
#include "sdk/records/record_reader.h"
#include "sdk/records/request_records.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace ZenkoSDK {

class ApiConnection {
public:
    template <typename T>
    using Callback = std::function<void(T)>;

    // HTTPS base address of the platform API without a trailing slash; paths are appended as they are.
    static std::string BaseURL;

    // Sets BaseURL (trailing slashes dropped) and the signing secret. Both are deployment
    // settings (see DeploymentSettings); the secret is never logged.
    static void Configure(std::string baseUrl, std::string signingSecret);

    // Installed by the deep-link login manager; runs at the start of every completion so that a
    // lost network shows the no-connection popup. Pass an empty function to remove it.
    static void SetConnectivityCheck(std::function<void()> check);
    // How many requests have been answered with a success status since the start: a caller holding a
    // retry back that sees it grow knows the server is reachable again.
    static std::uint64_t SuccessfulAnswers() { return successfulAnswers; }

    template <typename T>
    static void GetMe(const std::string& _access_token, Callback<T> callback) {
        Send(GetMeRequest(_access_token), Finisher<T>(std::move(callback)));
    }
    template <typename T>
    static void GetCurrentTime(Callback<T> callback) {
        Send(GetCurrentTimeRequest(), Finisher<T>(std::move(callback)));
    }
    template <typename T>
    static void Refresh(const std::string& _refresh_token, Callback<T> callback) {
        Send(RefreshRequest(_refresh_token), Finisher<T>(std::move(callback)));
    }
    // Fetches the server time first, then posts the join body signed over that timestamp.
    template <typename T>
    static void JoinGame(const ::JoinGame& joinGame, const std::string& game_slug, const std::string& _access_token,
                         Callback<T> callback) {
        SendSignedJoin(joinGame, game_slug, _access_token, Finisher<T>(std::move(callback)));
    }
    template <typename T>
    static void ListNFTs(const ListRequest& listNFTsModel, const std::string& _access_token, Callback<T> callback) {
        Send(ListNFTsRequest(listNFTsModel, _access_token), Finisher<T>(std::move(callback)));
    }
    template <typename T>
    static void UpdateTransaction(const Transaction& transaction, const std::string& game_slug, const std::string& _access_token,
                                  Callback<T> callback) {
        Send(UpdateTransactionRequest(transaction, game_slug, _access_token), Finisher<T>(std::move(callback)));
    }
    template <typename T>
    static void GameItemList(const ListRequest& listRequestModel, const std::string& _access_token, Callback<T> callback) {
        Send(GameItemListRequest(listRequestModel, _access_token), Finisher<T>(std::move(callback)));
    }
    template <typename T>
    static void FindGameItem(std::int32_t game_item_id, const std::string& _access_token, Callback<T> callback) {
        Send(FindGameItemRequest(game_item_id, _access_token), Finisher<T>(std::move(callback)));
    }
    template <typename T>
    static void BuyGameItem(std::int32_t game_item_id, const std::string& _access_token, Callback<T> callback) {
        Send(BuyGameItemRequest(game_item_id, _access_token), Finisher<T>(std::move(callback)));
    }

    // HMAC-SHA256 with the bytes of `key` as key (not hex-decoded), as 64 lowercase hex digits.
    static std::string HmacSHA256(std::string_view key, std::string_view data);
    // Two lowercase hex digits per byte, in order.
    static std::string ToHexString(std::span<const std::uint8_t> bytes);

private:
    using Completion = std::function<void(const platform::HttpResponse&)>;

    template <typename T>
    static Completion Finisher(Callback<T> callback) {
        return [callback = std::move(callback)](const platform::HttpResponse& response) {
            OnRequestFinished<T>(response, callback);
        };
    }

    // Runs the connectivity check, then turns the outcome into a T for the callback.
    template <typename T>
    static void OnRequestFinished(const platform::HttpResponse& response, const Callback<T>& callback) {
        const bool answered = ReportOutcome(response);
        T record{};
        if (answered) {
            if (std::optional<T> read = TryParseRecord<T>(response.body)) {
                record = std::move(*read);
            } else if (!response.body.empty()) {
                LogUnreadableAnswer(response);
            }
        }
        if (callback) callback(std::move(record));
    }

    // An answer whose body is no record of the expected shape (or nests too deep to be read safely) is
    // handled as a failed request; this says so in the log.
    static void LogUnreadableAnswer(const platform::HttpResponse& response);
    // Connectivity check and the log line of the outcome; true when a response arrived.
    static bool ReportOutcome(const platform::HttpResponse& response);

    static void Send(platform::HttpRequest request, Completion onDone);
    static void SendSignedJoin(const ::JoinGame& joinGame, const std::string& game_slug, const std::string& accessToken,
                               Completion onDone);

    static platform::HttpRequest GetMeRequest(const std::string& accessToken);
    static platform::HttpRequest GetCurrentTimeRequest();
    static platform::HttpRequest RefreshRequest(const std::string& refreshToken);
    static platform::HttpRequest ListNFTsRequest(const ListRequest& listRequest, const std::string& accessToken);
    static platform::HttpRequest UpdateTransactionRequest(const Transaction& transaction, const std::string& game_slug,
                                                          const std::string& accessToken);
    static platform::HttpRequest GameItemListRequest(const ListRequest& listRequest, const std::string& accessToken);
    static platform::HttpRequest FindGameItemRequest(std::int32_t id, const std::string& accessToken);
    static platform::HttpRequest BuyGameItemRequest(std::int32_t id, const std::string& accessToken);

    static std::string secret;  // 32 lowercase hex characters; the HMAC key is these ASCII bytes
    static std::function<void()> connectivityCheck;
    static inline std::uint64_t successfulAnswers = 0;
};

}  // namespace ZenkoSDK
