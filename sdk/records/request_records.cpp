/*
 * Builds requests in two forms: name and value pairs for login and registration, and JSON text for
 * joining a game, transactions and listings. Constructors that take JSON text parse it at once, so
 * an unusable document is already null when ToJsonBody writes it. The bodies are assembled by
 * format strings, which fix the member order, around texts and documents serialized by Compact.
 */
#include "sdk/records/request_records.h"

#include "sdk/records/record_reader.h"

#include <fmt/format.h>

namespace {

// Text that is not JSON, or nests too deep to be walked safely, is sent as null.
engine::Json ParseOrNull(std::string_view text) { return engine::JsonUtility::TryParse(text).value_or(engine::Json()); }

// An indent of -1 keeps the output on one line. The replace handler is needed because the default
// one throws on invalid UTF-8.
std::string Compact(const engine::Json& value) { return value.dump(-1, ' ', false, engine::Json::error_handler_t::replace); }

}  // namespace

JoinGame::JoinGame(std::int32_t coin, std::string_view configText) : coin(coin), config(ParseOrNull(configText)) {}

Transaction::Transaction(std::int32_t coin, std::int32_t type) : coin(coin), type(type) {}

ListRequest::ListRequest(std::int32_t pageNumber, std::int32_t pageSize, std::string sortField, std::string sortOrder,
                         std::string_view filterText)
    : pageNumber(pageNumber),
      pageSize(pageSize),
      sortField(std::move(sortField)),
      sortOrder(std::move(sortOrder)),
      filter(ParseOrNull(filterText)) {}

UserLogin::UserLogin(std::string email, std::string password) : email(std::move(email)), password(std::move(password)) {}

// The pairs hold copies of the raw values; no escaping is applied here.
FormFields UserLogin::GetDatas() const { return {{"email", email}, {"password", password}}; }

UserRegister::UserRegister(std::string email, std::string password, std::string username, std::string first_name,
                           std::string last_name)
    : email(std::move(email)),
      password(std::move(password)),
      username(std::move(username)),
      first_name(std::move(first_name)),
      last_name(std::move(last_name)) {}

FormFields UserRegister::GetDatas() const {
    return {
        {"email", email}, {"password", password}, {"username", username}, {"first_name", first_name}, {"last_name", last_name}};
}

std::string ToJsonBody(const JoinGame& joinGame) {
    // Doubled braces are fmt's escape for literal ones. Coin 5 with a null config gives
    // {"coin":5,"config":null}.
    return fmt::format("{{\"coin\":{},\"config\":{}}}", joinGame.coin, Compact(joinGame.config));
}

std::string ToJsonBody(const Transaction& transaction) {
    return fmt::format("{{\"coin\":{},\"type\":{}}}", transaction.coin, transaction.type);
}

std::string ToJsonBody(const ListRequest& listRequest) {
    // The sort texts convert to JSON strings on the way into Compact, which adds their quotes and
    // escapes; the placeholders therefore have no quotes of their own.
    return fmt::format("{{\"pageNumber\":{},\"pageSize\":{},\"sortField\":{},\"sortOrder\":{},\"filter\":{}}}",
                       listRequest.pageNumber, listRequest.pageSize, Compact(listRequest.sortField),
                       Compact(listRequest.sortOrder), Compact(listRequest.filter));
}

void ReadRecord(const engine::Json& value, UserLogin& out) {
    const auto& o = records::RequireObject(value);
    // A missing or null member leaves an empty string in a fresh record.
    records::ReadMember(o, "email", out.email);
    records::ReadMember(o, "password", out.password);
}
