/*
 * Converts single JSON values to field types and refuses a wrong type by throwing ShapeError. The
 * templates in the header choose among these overloads, and the error unwinds through them to
 * TryParseRecord. Null is no error here, except where an object is required.
 */
#include "sdk/records/record_reader.h"

namespace records {

void ReadValue(const engine::Json& value, bool& out) {
    if (value.is_null()) return;
    // Nothing is coerced: 1 or "true" is refused as a flag.
    if (!value.is_boolean()) throw ShapeError{};
    out = value.get<bool>();
}

void ReadValue(const engine::Json& value, std::int32_t& out) {
    if (value.is_null()) return;
    if (!value.is_number()) throw ShapeError{};
    // 12.0 reads as 12; 12.5, 1e100 or 3000000000 are no int32 and leave the default.
    if (const auto v = engine::WholeNumber<std::int32_t>(value)) out = *v;
}

void ReadValue(const engine::Json& value, double& out) {
    if (value.is_null()) return;
    if (!value.is_number()) throw ShapeError{};
    out = value.get<double>();
}

void ReadValue(const engine::Json& value, std::optional<std::string>& out) {
    if (value.is_null()) {
        out.reset();
    } else if (value.is_string()) {
        out = value.get<std::string>();
    } else if (value.is_number()) {
        // The number's JSON text is kept, so 50 becomes "50" and 12.0 becomes "12.0".
        out = value.dump();  // the server sends some amounts as numbers
    } else {
        throw ShapeError{};
    }
}

void ReadValue(const engine::Json& value, std::string& out) {
    std::optional<std::string> text;
    ReadValue(value, text);
    // Null ends as an empty string, so this field type cannot tell the two apart.
    out = text.value_or(std::string());
}

void ReadValue(const engine::Json& value, engine::Json& out) { out = value; }

const engine::Json& RequireObject(const engine::Json& value) {
    if (!value.is_object()) throw ShapeError{};
    // Returns the argument itself, so the result is valid only as long as the caller's value.
    return value;
}

}  // namespace records
