/*
 * Looks up object templates in a table owned by the current engine, and reads JSON assets from a
 * folder setting shared by the whole process. A template must be registered before it is
 * instantiated, and registering a path again replaces its factory. Each Instantiate calls the
 * factory anew; nothing is cached, and LoadJson likewise reads the file on every call.
 */
#include "engine/core/resources.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

#include <fstream>
#include <map>

namespace engine {
namespace {
std::string& Folder() {
    static std::string folder =
#ifdef TWOFOLD_ASSETS_DIR
        TWOFOLD_ASSETS_DIR;
#else
        "assets";
#endif
    return folder;
}
}  // namespace

void Resources::RegisterTemplate(const std::string& path, TemplateFactory factory) {
    Engine::Current().Templates()[path] = std::move(factory);
}

bool Resources::HasTemplate(const std::string& path) { return Engine::Current().Templates().count(path) != 0; }

GameObject* Resources::Instantiate(const std::string& path, Transform* parent) {
    auto& t = Engine::Current().Templates();
    auto it = t.find(path);
    if (it == t.end()) {
        Log::Error("No resource at '{}'", path);
        return nullptr;
    }
    return it->second(parent);
}

void Resources::SetAssetsFolder(std::string folder) { Folder() = std::move(folder); }
const std::string& Resources::AssetsFolder() { return Folder(); }
std::string Resources::AssetPath(const std::string& relative) { return Folder() + "/" + relative; }

std::optional<nlohmann::json> Resources::LoadJson(const std::string& path) {
    // With the folder "assets", the path "Datas/Levels" becomes "assets/Datas/Levels.json".
    const std::string file = AssetPath(path + ".json");
    std::ifstream in(file);
    if (!in) {
        Log::Error("Asset '{}' not found at {}", path, file);
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        Log::Error("Asset '{}' is not valid JSON: {}", path, e.what());
        return std::nullopt;
    }
}

}  // namespace engine
