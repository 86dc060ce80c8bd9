/*
 * Reads NFTs and collections from JSON, with each field's type selecting how its member is
 * converted. An NFT nests its owner and its collection, so reading one can run their readers as
 * well. A shape error inside a nested record propagates and makes the whole NFT unreadable.
 */
#include "sdk/records/nft_records.h"

#include "sdk/records/record_reader.h"

using records::ReadMember;
using records::RequireObject;

void ReadRecord(const engine::Json& value, Collection& out) {
    const auto& o = RequireObject(value);
    ReadMember(o, "id", out.id);
    ReadMember(o, "name", out.name);
    ReadMember(o, "title", out.title);
    ReadMember(o, "sub_title", out.sub_title);
    ReadMember(o, "description", out.description);
    ReadMember(o, "slug", out.slug);
    ReadMember(o, "launched", out.launched);
    ReadMember(o, "collectibles", out.collectibles);
    ReadMember(o, "un_generated", out.un_generated);
    ReadMember(o, "listed", out.listed);
    ReadMember(o, "floor_price", out.floor_price);
    ReadMember(o, "logo", out.logo);
    ReadMember(o, "background_img", out.background_img);
    ReadMember(o, "active", out.active);
}

void ReadRecord(const engine::Json& value, NFT& out) {
    const auto& o = RequireObject(value);
    ReadMember(o, "id", out.id);
    ReadMember(o, "active", out.active);
    ReadMember(o, "name", out.name);
    ReadMember(o, "slug", out.slug);
    ReadMember(o, "amount", out.amount);
    ReadMember(o, "rank", out.rank);
    ReadMember(o, "type", out.type);
    ReadMember(o, "is_listed", out.is_listed);
    ReadMember(o, "image", out.image);
    ReadMember(o, "collection_id", out.collection_id);
    // Stored as raw JSON of whatever shape, so this member cannot raise a shape error.
    ReadMember(o, "attributes", out.attributes);
    ReadMember(o, "owner", out.owner);
    // Null or a missing member leaves nullopt, while {} gives a collection with default fields.
    ReadMember(o, "collection", out.collection);
}
