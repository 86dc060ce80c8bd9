/*
 * Runs one particle's life as four routines that Animate starts together: one moves it, two feed
 * the flight's progress to colour and scale, and one destroys the object after timeToReach. They
 * share the settings fields and read some of them while running, so ApplySettings belongs before
 * Animate, which OnStart calls by itself when animateOnAwake is set.
 */
#include "services/widgets/ui_particle_object.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

void UIParticleObject::OnStart() {
    if (animateOnAwake) Animate();
}

// Call once per particle: each call starts its own four routines, with a random jump of its own.
void UIParticleObject::Animate() {
    StartRoutine(Fly());
    StartRoutine(OverFlight(&UIParticleObject::ApplyColour));
    StartRoutine(OverFlight(&UIParticleObject::ApplyScale));
    StartRoutine(DestroyAfterFlight());
}

engine::UIImage* UIParticleObject::particleImage() {
    if (!image) image = GetComponent<engine::UIImage>();
    return image.Get();
}

// When timeToReachRandom equals timeToReach the second phase has length 0, and the last frame gets
// progress 1 here instead of dividing by zero.
float UIParticleObject::Progress(float elapsed, float length) { return length > 0 ? Clamp01(elapsed / length) : 1.0f; }

// Each routine reads the time since its start from the game clock, so the flight, the colour and the
// scale end together, in the frame in which the object is destroyed.
engine::Routine UIParticleObject::Fly() {
    auto* rect = GetComponent<engine::RectTransform>();
    // Without a rect transform only the movement is skipped; colour, scale and destruction run in
    // their own routines.
    if (!rect) co_return;
    const double begin = engine::Time::Now();
    const engine::Vec2 start = rect->anchoredPosition;
    // Sorting the two limits lets the settings give them in either order.
    const float lo = std::min(MinRandomValue, MaxRandomValue), hi = std::max(MinRandomValue, MaxRandomValue);
    const float dx = engine::Random::Range(lo, hi);
    const engine::Vec2 jump = start + engine::Vec2{dx, engine::Random::Range(lo, hi)};
    // The jump phase is cut to fit the flight: timeToReachRandom 3 with timeToReach 1 gives phases
    // of 1 and 0 seconds. The inner max keeps the upper limit of clamp from falling below its
    // lower one when timeToReach is negative.
    const float firstPhase = std::clamp(timeToReachRandom, 0.0f, std::max(timeToReach, 0.0f));
    const float secondPhase = timeToReach - firstPhase;
    for (;;) {
        const auto t = static_cast<float>(engine::Time::Now() - begin);
        // Phase 1 reads the curve backwards, so a curve that starts slowly brakes into the jump
        // point and speeds up out of it. With the default times and a linear curve, t = 0.2 lies
        // midway between start and jump, and t = 0.7 gives 0.3 / 0.6, midway between jump and
        // anchor.
        if (t < firstPhase)
            rect->anchoredPosition = jump + (start - jump) * Clamp01(animCurve.Evaluate(1 - Progress(t, firstPhase)));
        else
            rect->anchoredPosition = jump - jump * Clamp01(animCurve.Evaluate(Progress(t - firstPhase, secondPhase)));
        // Tested after the position is written, so the frame that passes the end still places the
        // particle at progress 1.
        if (t >= timeToReach) break;
        co_await engine::WaitFrame{};
    }
}

engine::Routine UIParticleObject::OverFlight(void (UIParticleObject::*apply)(float progress)) {
    const double begin = engine::Time::Now();
    for (;;) {
        const auto t = static_cast<float>(engine::Time::Now() - begin);
        (this->*apply)(Progress(t, timeToReach));
        // With timeToReach at 0 or below, the first pass already has progress 1 and the loop ends
        // here after one call.
        if (t >= timeToReach) break;
        co_await engine::WaitFrame{};
    }
}

void UIParticleObject::ApplyColour(float progress) {
    if (engine::UIImage* picture = particleImage()) picture->color = gradientColor.Evaluate(animColor.Evaluate(progress));
}

void UIParticleObject::ApplyScale(float progress) {
    // With the default scales 1 and 0, a curve value of 0.25 gives 1 - 0.25 = 0.75. The clamp
    // stops an overshooting curve from carrying the scale past either end.
    const float k = StartingScale + (EndScale - StartingScale) * Clamp01(animScale.Evaluate(progress));
    // z stays 1: a flat element needs no depth, and a zero would leave its transform without an inverse.
    GetTransform().SetLocalScale({k, k, 1});
}

engine::Routine UIParticleObject::DestroyAfterFlight() {
    co_await engine::WaitSeconds{timeToReach};
    engine::GameObject::Destroy(&Owner());
}

std::optional<engine::AnimationCurve> UIParticleObject::CurveFromJson(const nlohmann::json& data, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<engine::AnimationCurve> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // The order of these tests matters: data is const, and operator[] on a const json requires the
    // key to exist.
    if (!data.is_object() || !data.contains("keys") || !data["keys"].is_array()) return fail("a curve needs a \"keys\" array");
    engine::AnimationCurve curve;
    for (const nlohmann::json& key : data["keys"]) {
        if (!key.is_object() || !key.contains("time") || !key["time"].is_number() || !key.contains("value") ||
            !key["value"].is_number())
            return fail("a curve key needs a number \"time\" and \"value\"");
        // A key without "ease" is linear. An empty "keys" array is accepted and gives a curve
        // without keys.
        engine::Ease ease = engine::Ease::Linear;
        if (key.contains("ease") && (!key["ease"].is_string() || !engine::ParseEase(key["ease"].get<std::string>(), ease)))
            return fail("a curve key names an unknown ease");
        curve.AddKey(key["time"].get<float>(), key["value"].get<float>(), ease);
    }
    return curve;
}

bool UIParticleObject::ApplySettings(const nlohmann::json& data, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (!data.is_object()) return fail("particle settings must be an object");
    // Everything is read first and written only when all of it is sound, so a bad value changes nothing.
    std::vector<std::function<void()>> writes;
    const std::pair<const char*, float*> numbers[] = {
        {"timeToReach", &timeToReach},       {"timeToReachRandom", &timeToReachRandom}, {"minRandomValue", &MinRandomValue},
        {"maxRandomValue", &MaxRandomValue}, {"startingScale", &StartingScale},         {"endScale", &EndScale}};
    for (const auto& [key, field] : numbers) {
        // A missing key keeps its field's present value. Keys that are not looked up here, such as
        // "size" and "sprite", pass without an error.
        if (!data.contains(key)) continue;
        if (!data[key].is_number()) return fail(std::string("\"") + key + "\" must be a number");
        // The value is converted now, and the init capture copies the field pointer out of the
        // loop's binding, so the write can run after the loop has ended.
        writes.push_back([field = field, value = data[key].get<float>()] { *field = value; });
    }
    const std::pair<const char*, engine::AnimationCurve*> curves[] = {
        {"animCurve", &animCurve}, {"animScale", &animScale}, {"animColor", &animColor}};
    for (const auto& [key, field] : curves) {
        if (!data.contains(key)) continue;
        std::string why;
        auto curve = CurveFromJson(data[key], &why);
        // Puts the setting's name before the inner reason, as in "animScale": a curve needs a
        // "keys" array.
        if (!curve) return fail(std::string("\"") + key + "\": " + why);
        writes.push_back([field = field, value = *curve] { *field = value; });
    }
    if (data.contains("gradientColor")) {
        std::string why;
        auto gradient = ColorGradient::FromJson(data["gradientColor"], &why);
        if (!gradient) return fail("\"gradientColor\": " + why);
        writes.push_back([this, value = *gradient] { gradientColor = value; });
    }
    for (const auto& write : writes) write();
    return true;
}
