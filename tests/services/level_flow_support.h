#pragma once
// A game set up as it starts: the build list "Login", "Init", "Menu", "Gameplay", the update service,
// and the UI service with its fade mask, all on objects that survive scene loads.
#include "service_test_support.h"

#include "engine/core/scene.h"
#include "engine/ui/ui_image.h"
#include "services/manager_initializer.h"
#include "services/ui_service.h"

#include <string>

class LevelFlowTest : public ServicesTest {
protected:
    LevelFlowTest() {
        for (const char* name : {"Login", "Init", "Menu", "Gameplay"})
            engine::SceneManager::Register(name, [](engine::Scene&) {});
        updates = AddUpdateService();
    }

    // The UI service subscribes to the level manager before its first frame, so a test that starts the
    // game builds it after the start-up object, as the game's first scene orders them.
    void BuildUI() {
        auto* canvas = engine::GameObject::Create("UIService");
        ui = canvas->AddComponent<UIService>();
        ui->fadeTime = 0.5f;
        engine::GameObject::Create("Popup layer", &canvas->GetTransform());
        auto* maskObject = engine::GameObject::Create("Fade mask", &canvas->GetTransform());
        mask = maskObject->AddComponent<engine::UIImage>();
        mask->color = engine::Color(0.1f, 0.2f, 0.3f, 0.0f);
        maskObject->SetActive(false);
        ui->fadeMask = mask;
    }

    std::string ActiveSceneName() const {
        engine::Scene* scene = engine::SceneManager::ActiveScene();
        return scene ? scene->Name() : std::string();
    }
    int ActiveBuildIndex() const {
        engine::Scene* scene = engine::SceneManager::ActiveScene();
        return scene ? scene->BuildIndex() : -1;
    }
    bool MaskShown() const { return mask->Owner().ActiveSelf(); }

    UpdateService* updates = nullptr;
    UIService* ui = nullptr;
    float Opacity() const { return mask->color.a; }

    engine::UIImage* mask = nullptr;
};
