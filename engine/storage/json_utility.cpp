#include "engine/storage/json_utility.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace engine {
namespace {

// The shortest decimal text of a float that reads back to the same 32-bit value, always with a decimal
// point so that it reads back as a floating-point number.
std::string FloatText(double d) {
    const float f = static_cast<float>(d);
    if (!std::isfinite(f)) return "0.0";
    std::string s = fmt::format("{}", f);  // fmt prints the shortest round-trip form
    if (s.find_first_of(".eE") == std::string::npos) s += ".0";
    return s;
}

// A member name in quotes; names of plain characters (every name the game writes) skip the library's
// escaping, which would build a JSON value for each.
void WriteKey(const std::string& key, std::string& out) {
    const bool plain = std::all_of(key.begin(), key.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && u < 0x7f && c != '"' && c != '\\';
    });
    if (!plain) {
        out += Json(key).dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    out += '"';
    out += key;
    out += '"';
}

void Write(const Json& j, std::string& out, bool pretty, int indent) {
    auto newline = [&](int level) {
        if (!pretty) return;
        out += '\n';
        out.append(static_cast<size_t>(level) * 4, ' ');
    };
    switch (j.type()) {
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (!first) out += ',';
                first = false;
                newline(indent + 1);
                WriteKey(it.key(), out);
                out += pretty ? ": " : ":";
                Write(it.value(), out, pretty, indent + 1);
            }
            if (!j.empty()) newline(indent);
            out += '}';
            break;
        }
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& v : j) {
                if (!first) out += ',';
                first = false;
                newline(indent + 1);
                Write(v, out, pretty, indent + 1);
            }
            if (!j.empty()) newline(indent);
            out += ']';
            break;
        }
        case Json::value_t::number_float:
            out += FloatText(j.get<double>());
            break;
        case Json::value_t::number_integer:
            fmt::format_to(std::back_inserter(out), "{}", j.get<int64_t>());
            break;
        case Json::value_t::number_unsigned:
            fmt::format_to(std::back_inserter(out), "{}", j.get<uint64_t>());
            break;
        default:
            out += j.dump();
            break;
    }
}

}  // namespace

Json JsonUtility::Parse(std::string_view text, int maxDepth) {
    struct TooDeep {};
    try {
        // `depth` counts the arrays and objects around the event: 0 at the start of the outermost one.
        return Json::parse(text.begin(), text.end(), [maxDepth](int depth, Json::parse_event_t event, Json&) {
            if (depth >= maxDepth && (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start))
                throw TooDeep{};
            return true;
        });
    } catch (const TooDeep&) {
        throw JsonShapeError(fmt::format("the JSON nests deeper than {} levels", maxDepth));
    } catch (const nlohmann::json::exception& e) {
        throw JsonShapeError(e.what());
    }
}

std::optional<Json> JsonUtility::TryParse(std::string_view text, int maxDepth) noexcept {
    try {
        return Parse(text, maxDepth);
    } catch (...) {
        return std::nullopt;
    }
}

std::string JsonUtility::Dump(const Json& j, bool prettyPrint) {
    std::string out;
    Write(j, out, prettyPrint, 0);
    return out;
}

}  // namespace engine

namespace glm {
using engine::Json;
static float Num(const Json& j, const char* k) {
    auto it = j.find(k);
    if (it == j.end() || it->is_null()) return 0.0f;
    if (!it->is_number()) throw engine::JsonShapeError(std::string("member \"") + k + "\" is not a number");
    // Beyond the float range there is no such position or rotation: NaN, which readers refuse, rather
    // than an undefined conversion.
    // (IEEE floats: a double beyond them converts to infinity, and the written maximum, 3.4028235e+38,
    // rounds back to it.)
    static_assert(std::numeric_limits<float>::is_iec559);
    const float f = static_cast<float>(it->get<double>());
    return std::isfinite(f) ? f : std::numeric_limits<float>::quiet_NaN();
}
static void RequireObject(const Json& j) {
    if (!j.is_object()) throw engine::JsonShapeError("expected a vector object");
}
void to_json(Json& j, const vec2& v) { j = Json{{"x", v.x}, {"y", v.y}}; }
void from_json(const Json& j, vec2& v) {
    RequireObject(j);
    v = {Num(j, "x"), Num(j, "y")};
}
void to_json(Json& j, const vec3& v) { j = Json{{"x", v.x}, {"y", v.y}, {"z", v.z}}; }
void from_json(const Json& j, vec3& v) {
    RequireObject(j);
    v = {Num(j, "x"), Num(j, "y"), Num(j, "z")};
}
void to_json(Json& j, const quat& q) { j = Json{{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}}; }
void from_json(const Json& j, quat& q) {
    RequireObject(j);
    q = quat(Num(j, "w"), Num(j, "x"), Num(j, "y"), Num(j, "z"));
}
}  // namespace glm
