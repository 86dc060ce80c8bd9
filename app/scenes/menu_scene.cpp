#include "app/scenes/menu_scene.h"

#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_factory.h"
#include "progress/online/progress_labels.h"
#include "screens/shop_panel.h"
#include "services/audio_haptics/music_controller.h"

using engine::Color;
using engine::UIFactory;
using engine::UIPlacement;

namespace {
void StartRun() {
    if (auto* music = MusicController::Instance()) music->PlayGameMusic();
    engine::SceneManager::LoadScene("Gameplay");
}
void OpenShop() { ShopPanel::Open(); }
}  // namespace

// FIXME: the main canvas with energy, shop and settings replaces this screen; until then it offers the
// title and a button that starts a run.
void BuildMenuScene(engine::Scene&) {
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->skyTopColor = Color::FromHex(0x2B3A67);
    camera->skyBottomColor = Color::FromHex(0x8E7CC3);

    engine::GameObject* canvas = UIFactory::Canvas("MenuCanvas");
    engine::Transform* root = &canvas->GetTransform();
    UIFactory::Label("Title", root, UIPlacement::At({0.5f, 0.72f}, {480, 140}), "TWOFOLD", 92);
    UIFactory::Label("Subtitle", root, UIPlacement::At({0.5f, 0.64f}, {480, 60}), "merge the cubes, open the door", 26,
                     Color(1, 1, 1, 0.8f), engine::TextAlign::Center, false);
    engine::GameObject* play =
        UIFactory::Button("PlayButton", root, UIPlacement::At({0.5f, 0.3f}, {300, 110}), "PLAY", Color::FromHex(0x3CC47C), 48);
    play->GetComponent<engine::Button>()->onClick.Add(engine::Callback<>::Bind(&StartRun));
    engine::GameObject* shop =
        UIFactory::Button("ShopButton", root, UIPlacement::At({0.5f, 0.19f}, {220, 80}), "SHOP", Color::FromHex(0xFF7A3D), 36);
    shop->GetComponent<engine::Button>()->onClick.Add(engine::Callback<>::Bind(&OpenShop));
    // Energy with its restore countdown, and the daily clock, on the platform server's time.
    AddProgressLabels(*root);
}
