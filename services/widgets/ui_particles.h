#pragma once
// Bursts of image particles that fly from one UI element to another: coins flying from the run's coin
// label to the coin indicator. One UIParticles component per scene (the newest one is Instance()), placed
// on an element that covers the screen so it can be brought to the front.
//
//   UIParticles::RegisterTemplate("Particles/Coin", "Datas/CoinParticle");     // once, at start-up
//   UIParticles::Instance()->SpawnParticle("Particles/Coin", 8, fromRect, toRect);
//   UIParticles::Instance()->OnParticleReach.Add(...);                        // raised once per burst
//
// A burst makes one particle per frame as a child of `from` at its anchor, moves it under `to` keeping
// its place on screen, and raises OnParticleReach the template's timeToReach after the last one was made.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

#include <string>

namespace engine {
class RectTransform;
}

class UIParticles : public engine::Component {
public:
    static UIParticles* Instance();

    // Registers a particle template at `path`: a UIImage with a UIParticleObject whose settings, size
    // (canvas units, "size": [w, h], default 48 x 48) and sprite ("sprite") come from the data asset at
    // `settingsAsset`. A missing or malformed asset is logged; the particle then keeps the defaults.
    static void RegisterTemplate(const std::string& path, const std::string& settingsAsset);

    // Starts a burst of `count` particles (a fractional count rounds up: particles are made while
    // i < count). A template that is not a registered particle template is logged and nothing starts.
    // Returns false then, or when `from` or `to` is none.
    bool SpawnParticle(const std::string& particle, float count, engine::RectTransform* from, engine::RectTransform* to);

    engine::Event<> OnParticleReach;  // raised once per burst, when its last particle lands

    void OnCreate() override;
    void OnDestroy() override;

private:
    engine::Routine Burst(std::string particle, float count, engine::Handle<engine::RectTransform> from,
                          engine::Handle<engine::RectTransform> to, float timeToReach);
};
