/*
 * Builds the start-up scene in code, with its tuning taken from the JSON resource Datas/Init. The
 * settings are read first into a struct of defaults, so a missing resource or key still leaves
 * usable values. The builder then creates the update service, the start-up component, the UI
 * service with its fade mask and the input surface, in that order. Settings are written into a
 * component after AddComponent returns, so code that runs inside AddComponent does not see them.
 * JSON type errors are logged, not passed on, so a bad file does not stop the scene from being
 * built.
 */
#include "app/scenes/init_scene.h"

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_surface.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "services/input_manager.h"
#include "services/manager_initializer.h"
#include "services/test_version.h"
#include "services/ui_service.h"
#include "services/update_service.h"

using engine::UIFactory;
using engine::UIPlacement;

namespace {

// Each initial value doubles as the fallback that LoadSettings passes when a key is absent. abTest
// starts as an empty object, not null, because ApplyTestSettings calls value() on it and that
// throws on null.
struct InitSettings {
    float fadeTime = 0.5f;
    engine::Color fadeColor{0.07f, 0.08f, 0.13f, 1};
    float minSwipeDistance = 50;
    float dragThreshold = 10;
    int uiServiceSortOrder = 100;
    int inputSortOrder = -100;
    nlohmann::json abTest = nlohmann::json::object();  // the start-up component's A/B test settings
};

// Anything but an array of three or more elements gives the fallback; a missing alpha becomes 1,
// so [0.1, 0.2, 0.3] is opaque. An element that is not a number throws, and LoadSettings catches
// it.
engine::Color ColorFrom(const nlohmann::json& j, engine::Color fallback) {
    if (!j.is_array() || j.size() < 3) return fallback;
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() > 3 ? j[3].get<float>() : 1.0f};
}

InitSettings LoadSettings() {
    InitSettings s;
    auto json = engine::Resources::LoadJson("Datas/Init");
    if (!json) return s;
    // The fields are filled in order, and the first wrong type ends the reading. With a string
    // under "dragThreshold", the three values before it come from the file and the rest keep their
    // defaults. A root that is not an object throws at the first value() call.
    try {
        s.fadeTime = json->value("fadeTime", s.fadeTime);
        // The null default is not an array, so an absent key makes ColorFrom return the fallback.
        s.fadeColor = ColorFrom(json->value("fadeColor", nlohmann::json()), s.fadeColor);
        s.minSwipeDistance = json->value("minSwipeDistance", s.minSwipeDistance);
        s.dragThreshold = json->value("dragThreshold", s.dragThreshold);
        s.uiServiceSortOrder = json->value("uiServiceSortOrder", s.uiServiceSortOrder);
        s.inputSortOrder = json->value("inputSortOrder", s.inputSortOrder);
        // An abTest of another type is ignored here, which keeps the field an object for the
        // value() calls made later.
        if (json->contains("abTest") && (*json)["abTest"].is_object()) s.abTest = (*json)["abTest"];
    } catch (const nlohmann::json::exception& e) {
        engine::Log::Error("Datas/Init: {}", e.what());
    }
    return s;
}

// An empty name gives TestVersion1 without a log entry, an unknown one gives it with an error. A
// value that is not a string throws out of here to the handler in ApplyTestSettings.
TestVersion VersionFrom(const nlohmann::json& j, const char* key) {
    const std::string name = j.value(key, std::string(""));
    if (name.empty()) return TestVersion::TestVersion1;
    if (auto version = TryParseTestVersion(name)) return *version;
    engine::Log::Error("Datas/Init: '{}' names no test variant; TestVersion1 stands in", name);
    return TestVersion::TestVersion1;
}

// Writes straight into the component, so after an exception the fields already assigned and the
// entries already added stay. The catch keeps bad test settings from stopping the rest of the
// scene.
void ApplyTestSettings(const nlohmann::json& ab, ManagerInitializer& initializer) {
    try {
        initializer.currentABTestVersion = ab.value("currentABTestVersion", std::string(""));
        initializer.currentFirebaseKey = ab.value("currentFirebaseKey", std::string(""));
        initializer.previousABTestVersion = ab.value("previousABTestVersion", std::string(""));
        initializer.customDimensionIfPastVersion = ab.value("customDimensionIfPastVersion", std::string(""));
        initializer.currentFirebaseDefaultValue = VersionFrom(ab, "currentFirebaseDefaultValue");
        // value() returns a copy, which the range-for keeps alive until the loop ends. An entry
        // that is not an object throws and drops the entries after it.
        for (const auto& entry : ab.value("customDimensionsSettings", nlohmann::json::array()))
            initializer.customDimensionsSettings.push_back(
                {VersionFrom(entry, "TestVersion"), entry.value("CustomDimensionKey", std::string(""))});
    } catch (const nlohmann::json::exception& e) {
        engine::Log::Error("Datas/Init: A/B test settings: {}", e.what());
    }
}

}  // namespace

void BuildInitScene(engine::Scene&, const std::string& sceneInsteadOfLevel) {
    const InitSettings settings = LoadSettings();
    // Without a current event system the threshold is dropped; it is not kept for one created
    // later.
    if (auto* events = engine::EventSystem::Current()) events->dragThreshold = settings.dragThreshold;

    // The frame-loop service lives for the whole run.
    engine::GameObject* services = engine::GameObject::Create("UpdateService");
    services->AddComponent<UpdateService>();
    engine::DontDestroyOnLoad(services);

    // The start-up component: its first frame comes before the UI service's, so the level manager
    // exists when the UI service subscribes to level changes.
    engine::GameObject* starter = engine::GameObject::Create("ManagerInitializer");
    auto* initializer = starter->AddComponent<ManagerInitializer>();
    initializer->sceneInsteadOfLevel = sceneInsteadOfLevel;
    ApplyTestSettings(settings.abTest, *initializer);

    // The UI service: a canvas above every screen, holding the popups and, last, the fade mask.
    engine::GameObject* ui = UIFactory::Canvas("UIService", settings.uiServiceSortOrder);
    auto* uiService = ui->AddComponent<UIService>();
    engine::GameObject* maskObject =
        UIFactory::Panel("FadeMask", &ui->GetTransform(), UIPlacement::Stretch(), settings.fadeColor);
    // The mask stretches over the whole canvas and its default colour is opaque, so left active it
    // would hide the screen from the start.
    maskObject->SetActive(false);
    uiService->fadeMask = maskObject->GetComponent<engine::UIImage>();
    uiService->fadeTime = settings.fadeTime;

    // The input manager: a full-screen surface under every other canvas, so buttons take their presses
    // and the rest of the screen drives the launcher.
    engine::GameObject* input = UIFactory::Canvas("InputManager", settings.inputSortOrder);
    auto* inputManager = input->AddComponent<InputManager>();
    inputManager->minSwipeDistance = settings.minSwipeDistance;
    engine::GameObject* surface = UIFactory::Element("InputSurface", &input->GetTransform(), UIPlacement::Stretch());
    surface->AddComponent<engine::InputSurface>();
}
