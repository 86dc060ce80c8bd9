/*
 * Shows a finger swinging across the HUD until a launch is recorded under DONE_KEY. AddTo builds
 * the hint inactive and activates it only after setting the player, because OnEnable subscribes
 * through that field. From then on OnUpdate moves the finger, and the first launch stores the key
 * and destroys the hint.
 */
#include "gameplay/drag_hint.h"

#include "engine/core/game_object.h"
#include "engine/core/key_value_store.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "gameplay/player.h"

#include <cmath>

DragHint* DragHint::AddTo(engine::Transform& hud, Player& player) {
    // Once the hint is done nothing is built, so callers must accept null.
    if (engine::Store::GetInt(DONE_KEY, 0) == 1) return nullptr;
    using engine::UIFactory;
    using engine::UIPlacement;
    engine::GameObject* root = UIFactory::Element("DragHint", &hud, UIPlacement::At({0.5f, 0}, {540, 200}, {0, 200}));
    root->SetActive(false);
    engine::Transform* r = &root->GetTransform();
    UIFactory::Label("Text", r, UIPlacement::At({0.5f, 1}, {500, 40}, {0, -10}), "Drag, then let go", 30);
    engine::GameObject* finger =
        UIFactory::Panel("Finger", r, UIPlacement::At({0.5f, 0.5f}, {64, 64}, {0, -20}), engine::Color(1, 1, 1, 0.9f));
    auto* fingerImage = finger->GetComponent<engine::UIImage>();
    fingerImage->sprite = "sprites/soft_circle.png";
    fingerImage->raycastTarget = false;  // the drag it shows must reach the launcher
    auto* hint = root->AddComponent<DragHint>();
    hint->player = &player;
    hint->finger = finger;
    root->SetActive(true);
    return hint;
}

void DragHint::OnEnable() {
    if (player) player->OnLaunch.Add(engine::Callback<>::Bind(this, &DragHint::OnLaunched));
}

void DragHint::OnDisable() {
    if (player) player->OnLaunch.Remove(engine::Callback<>::Bind(this, &DragHint::OnLaunched));
}

void DragHint::OnLaunched() {
    engine::Store::SetInt(DONE_KEY, 1);
    engine::GameObject::Destroy(&Owner());
}

void DragHint::OnUpdate() {
    if (!finger) return;
    // Only while the launcher waits for the player (not under a popup, a pause or a stage change).
    const bool waiting = player && player->IsListening() && engine::Time::TimeScale() > 0;
    // The children are hidden and not the root, which must stay active for OnUpdate to notice when
    // the launcher is waiting again.
    for (engine::Transform* child : GetTransform().Children()) child->Owner().SetActive(waiting);
    if (!waiting) return;
    phase = std::fmod(phase + engine::Time::UnscaledDeltaTime() / CYCLE_SECONDS, 1.0f);
    // Press at the left, drag to the right over three quarters of the cycle, lift (fade) and come back.
    const float drag = std::min(phase / 0.75f, 1.0f);
    // The cosine eases both ends: drag 0 gives -SWING, 0.5 gives 0 and 1 gives +SWING.
    const float x = -SWING + 2 * SWING * (0.5f - 0.5f * std::cos(drag * 3.14159265f));
    if (auto* rect = finger->GetComponent<engine::RectTransform>()) rect->anchoredPosition = {x, -20};
    // The fade takes the last quarter: phase 0.875 is halfway, so alpha is 0.45. The jump back to
    // the left happens when the finger has faded out.
    if (auto* image = finger->GetComponent<engine::UIImage>())
        image->color.a = phase < 0.75f ? 0.9f : 0.9f * (1 - (phase - 0.75f) / 0.25f);
}
