/*
 * Carries a platform answer's success flag, message and payload for any payload type the record
 * reader can handle. Parsing an envelope runs one of the two ReadRecord templates, and reading its
 * result member leads on to the payload's own reader. The flag and the payload are read
 * independently, so success can be true while result is empty.
 */
#pragma once
// The platform's answer envelopes around one result or one page of results.
#include "sdk/records/record_reader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

template <typename T>
struct Response {
    bool success = false;
    std::optional<std::string> message;
    std::optional<T> result;
};

template <typename T>
struct ListResponse {
    bool success = false;
    std::optional<std::string> message;
    std::int32_t total_count = 0;          // items over all pages
    std::optional<std::vector<T>> result;  // the requested page
};

template <typename T>
void ReadRecord(const engine::Json& value, Response<T>& out) {
    const auto& o = records::RequireObject(value);
    records::ReadMember(o, "success", out.success);
    records::ReadMember(o, "message", out.message);
    records::ReadMember(o, "result", out.result);
}

template <typename T>
void ReadRecord(const engine::Json& value, ListResponse<T>& out) {
    const auto& o = records::RequireObject(value);
    records::ReadMember(o, "success", out.success);
    records::ReadMember(o, "message", out.message);
    records::ReadMember(o, "total_count", out.total_count);
    // An empty array gives an engaged, empty vector, and null gives nullopt; a null element
    // becomes a default T.
    records::ReadMember(o, "result", out.result);
}
