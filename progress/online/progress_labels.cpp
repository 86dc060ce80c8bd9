/*
 * Builds the energy labels and the components behind them, each component on its own object, and
 * connects the labels to the HealthManager.
 */
#include "progress/online/progress_labels.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "progress/online/health_manager.h"
#include "progress/online/time_manager.h"

HealthManager* AddProgressLabels(engine::Transform& canvas) {
    using engine::UIFactory;
    using engine::UIPlacement;
    // "3/3" stands only until HealthManager::OnUpdate writes the actual count.
    engine::GameObject* energy = UIFactory::Label("EnergyLabel", &canvas, UIPlacement::At({0.5f, 0.9f}, {240, 56}), "3/3", 40);
    // Starts empty; UpdateHealthTimer fills in the countdown, FULL_TEXT or NO_TIME_TEXT.
    engine::GameObject* timer = UIFactory::Label("EnergyTimer", &canvas, UIPlacement::At({0.5f, 0.86f}, {240, 40}), "", 28,
                                                 engine::Color(1, 1, 1, 0.85f), engine::TextAlign::Center, false);
    auto* health = engine::GameObject::Create("HealthManager")->AddComponent<HealthManager>();
    // The handles are set after AddComponent, so HealthManager must keep testing them before it
    // writes a text.
    health->healthLeftText = energy->GetComponent<engine::Text>();
    health->timeLeftText = timer->GetComponent<engine::Text>();
    engine::GameObject::Create("TimeManager")->AddComponent<TimeManager>();
    return health;
}
