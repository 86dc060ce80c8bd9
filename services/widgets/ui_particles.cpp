/*
 * Keeps a table of particle templates and runs bursts of them between two elements.
 * RegisterTemplate stores a factory with Resources and the flight time in FlightTimes under the
 * same path, and SpawnParticle refuses a path that is not in that table, so registration has to
 * come first. An accepted burst runs as a routine of this component, and bursts that overlap share
 * the one OnParticleReach event.
 */
#include "services/widgets/ui_particles.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_instance.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "services/widgets/ui_particle_object.h"

#include <map>

namespace {
using Instances = engine::SceneInstance<UIParticles, engine::InstancePolicy::NewestWins>;

// The flight time of each registered particle template, read when a burst starts (a burst of 0 makes
// no particle to ask).
std::map<std::string, float>& FlightTimes() {
    // The table lives until the program ends, so templates registered at start-up stay known
    // across scene changes.
    static std::map<std::string, float> times;
    return times;
}
}  // namespace

UIParticles* UIParticles::Instance() { return Instances::Get(); }

void UIParticles::OnCreate() { Instances::Claim(this); }

void UIParticles::OnDestroy() { Instances::Release(this); }

void UIParticles::RegisterTemplate(const std::string& path, const std::string& settingsAsset) {
    nlohmann::json settings = nlohmann::json::object();
    // If nothing loads, settings stays an empty object and the fallbacks below apply.
    if (auto data = engine::Resources::LoadJson(settingsAsset)) settings = *data;
    engine::Vec2 size{48, 48};
    std::string sprite = "sprites/circle.png";
    if (settings.contains("size") && settings["size"].is_array() && settings["size"].size() == 2 &&
        settings["size"][0].is_number() && settings["size"][1].is_number())
        size = {settings["size"][0].get<float>(), settings["size"][1].get<float>()};
    if (settings.contains("sprite") && settings["sprite"].is_string()) sprite = settings["sprite"].get<std::string>();
    const bool timed = settings.contains("timeToReach") && settings["timeToReach"].is_number();
    // The fallback equals the default of UIParticleObject::timeToReach; if the two differed, the
    // event would not match the landing.
    FlightTimes()[path] = timed ? settings["timeToReach"].get<float>() : 1.0f;
    // Everything is captured by value because the factory runs after this call has returned, and
    // the asset is not read again for each particle.
    engine::Resources::RegisterTemplate(path, [path, settingsAsset, settings, size, sprite](engine::Transform* parent) {
        engine::GameObject* object = engine::GameObject::Create("Particle", parent);
        auto* rect = object->AddComponent<engine::RectTransform>();
        rect->sizeDelta = size;
        auto* image = object->AddComponent<engine::UIImage>();
        image->sprite = sprite;
        image->raycastTarget = false;
        auto* particle = object->AddComponent<UIParticleObject>();
        std::string error;
        // A refused ApplySettings changes no field, so the particle is still usable with default
        // motion, and the error is logged for each particle made.
        if (!particle->ApplySettings(settings, &error))
            engine::Log::Error("Particle template '{}' ({}): {}", path, settingsAsset, error);
        return object;
    });
}

bool UIParticles::SpawnParticle(const std::string& particle, float count, engine::RectTransform* from,
                                engine::RectTransform* to) {
    auto it = FlightTimes().find(particle);
    if (it == FlightTimes().end()) {
        engine::Log::Error("UIParticles: '{}' is not a particle template", particle);
        return false;
    }
    if (!from || !to) {
        engine::Log::Error("UIParticles: a burst of '{}' needs both ends", particle);
        return false;
    }
    return static_cast<bool>(StartRoutine(Burst(particle, count, from, to, it->second)));
}

// The routine outlives the call that starts it, so it takes a string copy and handles rather than
// references.
engine::Routine UIParticles::Burst(std::string particle, float count, engine::Handle<engine::RectTransform> from,
                                   engine::Handle<engine::RectTransform> to, float timeToReach) {
    GetTransform().SetAsLastSibling();
    // A count of 2.5 runs for i = 0, 1 and 2. A count of 0 or less makes no particle, yet the wait
    // and the event still follow.
    for (int i = 0; static_cast<float>(i) < count; ++i) {
        if (!from || !to) break;  // an end went away: the particles already made still land
        engine::GameObject* copy = engine::Resources::Instantiate(particle, &from->GetTransform());
        if (!copy) break;
        auto* rect = copy->GetComponent<engine::RectTransform>();
        if (rect) {
            // Zero under `from` is the starting place. Moving under `to` afterwards turns that
            // place into an offset from the target's anchor, so the particle's flight to zero ends
            // there.
            rect->anchoredPosition = {0, 0};
            rect->SetParentKeepScreenPosition(to.Get());
        }
        co_await engine::WaitEndOfFrame{};
    }
    co_await engine::WaitSeconds{timeToReach};
    OnParticleReach.Raise();
}
