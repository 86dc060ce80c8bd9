/*
 * Copies the health call's JSON answer into a TimeResponse, after requiring that it is an object.
 */
#include "sdk/records/time_records.h"

#include "sdk/records/record_reader.h"

void ReadRecord(const engine::Json& value, TimeResponse& out) {
    const auto& o = records::RequireObject(value);
    records::ReadMember(o, "success", out.success);
    records::ReadMember(o, "timestamp", out.timestamp);
    records::ReadMember(o, "date", out.date);
}
