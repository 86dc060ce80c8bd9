#pragma once
// Base of the booster objects the launcher throws instead of a cube: the bomb and the heart. A booster
// waits in the launcher from its button's press, is launched like a cube, and either hits a cube (its
// subclass decides what that does, then it goes) or vanishes 0.95 s after its launch. The lose line
// never counts boosters.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "gameplay/draggable_object.h"

#include <string>

class Cube;
namespace engine {
class Rigidbody;
class TrailRenderer;
struct Contact;
}  // namespace engine

class Booster : public engine::Component, public DraggableObject {
public:
    static constexpr float VANISH_SECONDS = 0.95f;  // after a launch, of game time
    static constexpr float EFFECT_SECONDS = 2.0f;   // how long the hit effect is kept
    static constexpr const char* BOMB_TEMPLATE = "Boosters/Bomb";
    static constexpr const char* HEART_TEMPLATE = "Boosters/Heart";

    void Launch(float force, engine::Vec3 direction) override;
    engine::Transform& GetTransform() const override { return Component::GetTransform(); }
    void IgnoreLoseTrigger(bool) override {}
    bool Launched() const { return launched; }

    // Raised when the booster hits a cube: (the cube hit, the cube made from it or null).
    engine::Event<Cube*, Cube*> OnBoosterMatch;

    std::string explotionVfx;  // template of the hit effect, set in the template
    engine::Handle<engine::TrailRenderer> trail;
    engine::Handle<engine::Rigidbody> rb;

    void OnStart() override;
    void OnDestroy() override;
    void OnContactBegin(const engine::Contact& contact) override;

protected:
    // What hitting `cube` does; the booster is gone afterwards.
    virtual void HitCube(Cube& cube) = 0;
    // Makes the hit effect at `position` with `rotation`, removed EFFECT_SECONDS later.
    void MakeEffect(engine::Vec3 position, engine::Quat rotation);
    // Removes the booster at the end of the frame; it hits nothing more.
    void Vanish();

private:
    bool launched = false;
    bool spent = false;  // it has hit a cube or is going
};
