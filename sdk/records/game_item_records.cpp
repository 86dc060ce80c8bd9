/*
 * Maps game items and their images from JSON, where a value that is no object throws and abandons
 * the whole body.
 */
#include "sdk/records/game_item_records.h"

#include "sdk/records/record_reader.h"

using records::ReadMember;
using records::RequireObject;

void ReadRecord(const engine::Json& value, GameItem& out) {
    const auto& o = RequireObject(value);
    ReadMember(o, "name", out.name);
    ReadMember(o, "description", out.description);
    ReadMember(o, "id", out.id);
    // A JSON number is accepted too: 12.5 is stored as "12.5".
    ReadMember(o, "amount", out.amount);
    ReadMember(o, "slug", out.slug);
    ReadMember(o, "value", out.value);
    ReadMember(o, "active", out.active);
}

void ReadRecord(const engine::Json& value, GameItemImage& out) { ReadMember(RequireObject(value), "path", out.path); }
