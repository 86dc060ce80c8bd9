#pragma once
// Resources by path: object templates ("Popups/LosePopup") made by registered factories, and JSON data
// assets read from the assets folder ("Datas/ZenkoSDKSettings" is assets/Datas/ZenkoSDKSettings.json).
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

namespace engine {

class GameObject;
class Transform;

// Builds one copy of a template under `parent` (may be null) and returns its root object.
using TemplateFactory = std::function<GameObject*(Transform* parent)>;

class Resources {
public:
    static void RegisterTemplate(const std::string& path, TemplateFactory factory);
    static bool HasTemplate(const std::string& path);
    // A new copy of the template, or null (logged) when nothing is registered at `path`.
    static GameObject* Instantiate(const std::string& path, Transform* parent = nullptr);

    static void SetAssetsFolder(std::string folder);
    static const std::string& AssetsFolder();
    // The parsed JSON asset at `path` (without ".json"), or nothing (logged) when missing or malformed.
    static std::optional<nlohmann::json> LoadJson(const std::string& path);
    // The full file path of an asset file (for fonts, sounds).
    static std::string AssetPath(const std::string& relative);
};

}  // namespace engine
