/*
 * Plain value records in which an absent text or nested record can be told from an empty one,
 * while numbers and flags fall back to zero and false. An NFT holds its owner and collection by
 * value, so a copy carries the nested data along.
 */
#pragma once
// Items of the NFT listing and the collections they belong to.
#include "sdk/records/user_records.h"

#include "engine/storage/json_utility.h"

#include <cstdint>
#include <optional>
#include <string>

// Stays above NFT, because std::optional needs the complete type.
struct Collection {
    std::int32_t id = 0;
    std::optional<std::string> name;
    std::optional<std::string> title;
    std::optional<std::string> sub_title;
    std::optional<std::string> description;
    std::optional<std::string> slug;
    bool launched = false;
    std::int32_t collectibles = 0;
    std::int32_t un_generated = 0;
    std::int32_t listed = 0;
    std::optional<std::string> floor_price;  // lowest listed price as text
    std::optional<std::string> logo;
    std::optional<std::string> background_img;
    bool active = false;
};

struct NFT {
    std::int32_t id = 0;
    bool active = false;
    std::optional<std::string> name;
    std::optional<std::string> slug;
    std::optional<std::string> amount;  // amount or price as text
    std::int32_t rank = 0;
    std::optional<std::string> type;
    bool is_listed = false;
    std::optional<std::string> image;
    // Read separately from the nested collection, and not compared with that record's id; 0 when
    // the answer lacks it.
    std::int32_t collection_id = 0;
    engine::Json attributes;
    std::optional<User> owner;
    std::optional<Collection> collection;
};

void ReadRecord(const engine::Json& value, Collection& out);
void ReadRecord(const engine::Json& value, NFT& out);
