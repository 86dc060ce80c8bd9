#pragma once
// Reading scene settings out of the gameplay's JSON assets: each getter returns the value at `key`, or
// the fallback (logged once per asset and key) when it is missing or of the wrong kind, so a damaged
// asset gives a playable scene rather than a crash.
#include "engine/core/math.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

class SceneJson {
public:
    SceneJson(const nlohmann::json& data, std::string assetName) : data(data), asset(std::move(assetName)) {}

    // Reads [x, y, z] (three numbers); false, leaving `out` alone, for anything else.
    static bool ReadVec3(const nlohmann::json& j, engine::Vec3& out);

    SceneJson Child(const std::string& key) const;
    bool Has(const std::string& key) const { return data.is_object() && data.contains(key); }
    float Float(const std::string& key, float fallback) const;
    int Int(const std::string& key, int fallback) const;
    std::string String(const std::string& key, const std::string& fallback) const;
    engine::Vec3 Vec3(const std::string& key, engine::Vec3 fallback) const;
    engine::Color Color(const std::string& key, engine::Color fallback) const;
    std::vector<int32_t> Ints(const std::string& key) const;
    std::vector<float> Floats(const std::string& key) const;
    std::vector<std::string> Strings(const std::string& key) const;
    std::vector<engine::Vec3> Vec3s(const std::string& key) const;
    const nlohmann::json& Raw() const { return data; }

private:
    void Missing(const std::string& key) const;
    const nlohmann::json& data;
    std::string asset;
};
