#pragma once
// One image particle of a UIParticles burst: it jumps from where it was made to a random point nearby,
// then flies to its parent's anchor (the element it was sent to), shrinking and changing colour, and is
// destroyed when the flight ends.
//
// The flight, in the parent's coordinates (anchored position), scaled time:
//   phase 1, timeToReachRandom seconds: from the start s towards r = s + a random offset (each axis drawn
//            once from MinRandomValue..MaxRandomValue): r + (s - r) * animCurve(1 - progress)
//   phase 2, the rest of timeToReach: r + (0 - r) * animCurve(progress), ending on the anchor
// Colour: gradientColor at animColor(progress of the whole flight). Scale: StartingScale to EndScale
// along animScale(progress). Curve values are clamped to 0..1.
//
// Settings from a data asset (ApplySettings), every key optional:
//   { "timeToReach": 1, "timeToReachRandom": 0.4, "minRandomValue": -50, "maxRandomValue": 50,
//     "startingScale": 1, "endScale": 0, "size": [48, 48], "sprite": "sprites/coin.png",
//     "animCurve": { "keys": [ { "time": 0, "value": 0, "ease": "inOutQuad" }, { "time": 1, "value": 1 } ] },
//     "animScale": { "keys": [...] }, "animColor": { "keys": [...] },
//     "gradientColor": { "keys": [ { "time": 0, "color": "#FFFFFF" }, { "time": 1, "color": [1, 1, 1, 0.6] } ] } }
#include "engine/anim/animation_curve.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "services/widgets/color_gradient.h"

#include <nlohmann/json.hpp>

#include <string>

namespace engine {
class UIImage;
}

class UIParticleObject : public engine::Component {
public:
    // Starts the flight, colour and scale; the object is destroyed timeToReach seconds later.
    void Animate();
    // The particle's image: the UIImage on its own object, found on first use.
    engine::UIImage* particleImage();

    // Reads the settings written in `data` (see above). False, changing nothing, when a value is of the
    // wrong kind (`error` says which).
    bool ApplySettings(const nlohmann::json& data, std::string* error = nullptr);
    static std::optional<engine::AnimationCurve> CurveFromJson(const nlohmann::json& data, std::string* error = nullptr);

    // Settings; the values are those of a particle made without a data asset.
    bool animateOnAwake = true;
    float timeToReach = 1;  // seconds, whole flight
    float MaxRandomValue = 50;
    float MinRandomValue = -50;      // canvas units, per axis, ends included
    float timeToReachRandom = 0.4f;  // seconds, phase 1
    engine::AnimationCurve animCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    float StartingScale = 1;
    float EndScale = 0;
    engine::AnimationCurve animScale = engine::AnimationCurve::Linear(0, 0, 1, 1);
    ColorGradient gradientColor;
    engine::AnimationCurve animColor = engine::AnimationCurve::Linear(0, 0, 1, 1);

    void OnStart() override;

private:
    engine::Routine Fly();
    // Calls `apply` every frame with the progress 0..1 of the whole flight, the last time with 1.
    engine::Routine OverFlight(void (UIParticleObject::*apply)(float progress));
    void ApplyColour(float progress);
    void ApplyScale(float progress);
    engine::Routine DestroyAfterFlight();
    // Progress 0..1 of `elapsed` over `length` (1 for a length of 0 or less).
    static float Progress(float elapsed, float length);

    engine::Handle<engine::UIImage> image;
};
