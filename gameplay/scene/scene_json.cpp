/*
 * Wraps a JSON node and the path that led to it, and turns its members into typed values. Getters
 * check presence with Has and then the kind, since a wrong kind would make the conversion throw;
 * failures go through Missing, which logs the path. The wrapper keeps a reference to the node, so
 * the parsed document must outlive it and its children.
 */
#include "gameplay/scene/scene_json.h"

#include "engine/core/log.h"
#include "gameplay/color_pallette.h"

namespace {
// Static because SceneJson stores a reference: a child built on a local empty object would dangle
// once Child returned.
const nlohmann::json& EmptyObject() {
    static const nlohmann::json empty = nlohmann::json::object();
    return empty;
}

}  // namespace

bool SceneJson::ReadVec3(const nlohmann::json& j, engine::Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    // All three elements are checked before the first write, so a bad one such as [1, "a", 3]
    // can't leave a half-filled vector.
    for (const auto& v : j)
        if (!v.is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return true;
}

void SceneJson::Missing(const std::string& key) const {
    engine::Log::Error("Setting '{}' of '{}' is missing or malformed; a default is used", key, asset);
}

// The path grows with each level, so a bad "size" under "board" is reported against
// "<asset>.board". An absent child becomes an empty object, which lets callers go on reading:
// scalar getters then give their fallbacks and list getters give empty lists.
SceneJson SceneJson::Child(const std::string& key) const {
    if (Has(key) && data[key].is_object()) return SceneJson(data[key], asset + "." + key);
    Missing(key);
    return SceneJson(EmptyObject(), asset + "." + key);
}

float SceneJson::Float(const std::string& key, float fallback) const {
    if (Has(key) && data[key].is_number()) return data[key].get<float>();
    Missing(key);
    return fallback;
}

int SceneJson::Int(const std::string& key, int fallback) const {
    // Stricter than Float: 3.0 is stored as a floating-point number and gives the fallback here,
    // while Float takes both 3 and 3.0.
    if (Has(key) && data[key].is_number_integer()) return data[key].get<int>();
    Missing(key);
    return fallback;
}

std::string SceneJson::String(const std::string& key, const std::string& fallback) const {
    if (Has(key) && data[key].is_string()) return data[key].get<std::string>();
    Missing(key);
    return fallback;
}

engine::Vec3 SceneJson::Vec3(const std::string& key, engine::Vec3 fallback) const {
    engine::Vec3 v;
    if (Has(key) && ReadVec3(data[key], v)) return v;
    Missing(key);
    return fallback;
}

engine::Color SceneJson::Color(const std::string& key, engine::Color fallback) const {
    if (Has(key))
        if (auto c = ParseColor(data[key])) return *c;
    Missing(key);
    return fallback;
}

std::vector<int32_t> SceneJson::Ints(const std::string& key) const {
    std::vector<int32_t> out;
    if (!Has(key) || !data[key].is_array()) {
        Missing(key);
        return out;
    }
    // Elements of the wrong kind are dropped without a log, so later ones move up: [1, "a", 3]
    // gives {1, 3}. Code that pairs lists by index must not assume the length matches the asset.
    for (const auto& v : data[key])
        if (v.is_number_integer()) out.push_back(v.get<int32_t>());
    return out;
}

std::vector<float> SceneJson::Floats(const std::string& key) const {
    std::vector<float> out;
    if (!Has(key) || !data[key].is_array()) {
        Missing(key);
        return out;
    }
    for (const auto& v : data[key])
        if (v.is_number()) out.push_back(v.get<float>());
    return out;
}

std::vector<std::string> SceneJson::Strings(const std::string& key) const {
    std::vector<std::string> out;
    if (!Has(key) || !data[key].is_array()) {
        Missing(key);
        return out;
    }
    for (const auto& v : data[key])
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

std::vector<engine::Vec3> SceneJson::Vec3s(const std::string& key) const {
    std::vector<engine::Vec3> out;
    if (!Has(key) || !data[key].is_array()) {
        Missing(key);
        return out;
    }
    for (const auto& v : data[key]) {
        engine::Vec3 p;
        if (ReadVec3(v, p)) out.push_back(p);
    }
    return out;
}
