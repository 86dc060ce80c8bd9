#include "engine/storage/json_utility.h"

#include <fmt/format.h>

#include <cmath>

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
                out += Json(it.key()).dump();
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
        default:
            out += j.dump();
            break;
    }
}

}  // namespace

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
    return it->get<float>();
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
