/*
 * Plays a reward flight: Active shows one of the two icons and starts Flight, which carries the
 * whole object to the matching button in about one second while shrinking it to nothing. Flight
 * then puts the object back at its starting pose and switches it off, ready for the next reward.
 */
#include "gameplay/score_booster.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>

void ScoreBooster::Active(BoostersManager::BoosterTypesMM type) {
    ++timesShown;
    const bool isBomb = type == BoostersManager::BoosterTypesMM::Bomb;
    engine::Log::Info("Booster reward: {}", isBomb ? "bomb" : "heart");
    Owner().SetActive(true);
    if (bomb) bomb->SetActive(isBomb);
    if (heart) heart->SetActive(!isBomb);
    StartRoutine(Flight(isBomb ? bomb : heart, isBomb ? bombUI : heartUI));
}

engine::Routine ScoreBooster::Flight(engine::Handle<engine::GameObject> icon, engine::Handle<engine::GameObject> button) {
    const engine::Vec3 S = GetTransform().Position();
    float t = 0;
    while (t < 1) {
        const float c = std::clamp(t, 0.0f, 1.0f);
        // Without a main camera or a button the target stays S, so the icon shrinks in place.
        engine::Vec3 target = S;
        if (engine::Camera* camera = engine::Camera::Main(); camera && button) {
            // A button of the user interface is placed on screen by its rectangle, in pixels.
            engine::Vec3 p = button->GetTransform().Position();
            if (const auto* rect = button->GetComponent<engine::RectTransform>()) {
                const engine::Vec2 screen = rect->PivotScreenPosition();
                p = {screen.x, screen.y, 0};
            }
            target = camera->ScreenToWorldPoint({p.x, p.y, p.z + 5});
        }
        GetTransform().SetPosition(S + (target - S) * c);
        // At t = 0.25 the object has covered a quarter of the way and has 0.75 of its size.
        GetTransform().SetLocalScale(engine::Vec3(1 - c));
        co_await engine::WaitFrame{};
        t += engine::Time::DeltaTime();
    }
    // The next flight reads its S from the current position, so the start must be restored here.
    GetTransform().SetPosition(S);
    GetTransform().SetLocalScale(engine::Vec3(1));
    Owner().SetActive(false);
}
