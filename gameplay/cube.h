#pragma once
// A numbered cube: the one waiting in the launcher, the cubes on the board and those a merge creates.
// It shows its number on its six face labels, flies when launched, and on touching a cube of its own
// number merges with it when it is the faster of the two: burst, coins, and a new cube of twice the
// number thrown towards the farthest cube of that number. The gameplay manager does the bookkeeping
// through OnMatch. A coin cube shows coins instead of its number for 10 s plus a 5 s draining ring.
//
// Cubes come from and go back to the pool and are never destroyed in play: ResetCube undoes every
// change made here.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/storage/json_utility.h"
#include "gameplay/draggable_object.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Animator;
class BoxCollider;
class MeshRenderer;
class ParticleSystem;
class Rigidbody;
class SpriteRenderer;
class TextLabel3D;
class TrailRenderer;
}  // namespace engine

class Cube : public engine::Component, public DraggableObject {
public:
    enum class CoinType : int32_t { NORMAL = 0, COIN = 1 };

    // The save record of a board cube. It carries no coin state: a restored cube is a normal cube.
    struct Data {
        int32_t number = 0;
        engine::Vec3 position{0, 0, 0};
        engine::Vec3 velocity{0, 0, 0};
        engine::Quat rotation{1, 0, 0, 0};
    };

    static constexpr const char* CUBE_TAG = "Cube";
    static constexpr float LOSE_EXEMPTION_SECONDS = 1.0f;  // after a launch
    static constexpr float TRAIL_SECONDS = 0.7f;           // after a launch
    static constexpr float COIN_FULL_SECONDS = 10.0f;      // full ring
    static constexpr float COIN_DRAIN_SECONDS = 5.0f;      // draining ring

    int32_t Number() const { return number; }
    bool IgnoreLoseTriggerGetter() const { return ignoreLoseTrigger; }
    bool IsMerging() const { return isMerging; }
    bool BornFromMerge() const { return bornFromMerge; }
    bool HasCoin() const;

    // Gives the cube its number, face text and colour; `merge` marks a cube created by a merge.
    void Setup(int32_t number, bool merge);

    void Launch(float force, engine::Vec3 direction) override;
    engine::Transform& GetTransform() const override { return Component::GetTransform(); }
    void IgnoreLoseTrigger(bool ignore) override { ignoreLoseTrigger = ignore; }

    void AddTorque(engine::Vec3 direction);  // an angular impulse
    void SetInitialVelocity(engine::Vec3 velocity);
    // Collision detection off now, back on `ignoreTime` seconds later.
    void IgnoreCollisions(float ignoreTime);
    void ActiveCollisions(bool active);
    // Keeps the velocity, stops the cube and takes it out of collisions; UnFreeze gives it all back.
    void Freeze();
    void UnFreeze();
    void StartSequence();
    void EndSequence();
    void SpawnAnimation();  // grows from zero scale
    void AlreadySpawned();  // full size at once, no grow animation
    void PresentCube();     // the stage-end presentation effect in the cube's colour
    void MakeCubeCoin();
    engine::Routine DestroyCoinCube();
    void ResetCube();
    // A cube of `newNumber` from the pool at `mid` + (0, 0.3, 0) under `parent`, thrown as a merge throws
    // it: towards the farthest board cube of that number (or up and forward), with `force` for the
    // impulse and the spin. With `recordChainTarget` the target becomes the chain list's only entry.
    // Null when the scene has no pool.
    static Cube* ThrowMergedCube(engine::Vec3 mid, engine::Transform* parent, int32_t newNumber, float force,
                                 bool recordChainTarget);
    Data DataToSave() const;

    // The colour of the cube's material (white without one).
    engine::Color MaterialColor() const;
    // The world scale of what the player sees: the body grows from zero while the collider keeps its
    // full size (a collider shrunk to nothing has no inertia to speak of, and a merge throw's spin would
    // fling it off at any speed).
    engine::Vec3 VisualScale() const;

    CoinType coinType = CoinType::NORMAL;
    engine::Event<Cube*, Cube*, Cube*> OnMatch;                // (this cube, the other cube, the new cube or null)
    engine::Event<Cube*> OnCubeCollision;                      // this cube touched another cube (not for merge-born cubes)
    float explodeForce = 5;                                    // impulse of a merge throw; also scales its spin
    std::vector<engine::Handle<engine::TextLabel3D>> numbers;  // the face labels
    engine::Handle<engine::MeshRenderer> mr;
    engine::Handle<engine::ParticleSystem> mergeParticle;         // on a child object
    engine::Handle<engine::ParticleSystem> presentation;          // on a child object
    engine::Handle<engine::GameObject> ParentofSprites;           // the coin badge; active while a coin is carried
    std::vector<engine::Handle<engine::SpriteRenderer>> Childof;  // tinted white by Setup
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::TrailRenderer> trail;
    engine::Handle<engine::BoxCollider> collider;  // its physics material goes at the first cube contact
    std::vector<engine::Handle<engine::SpriteRenderer>> coinTimeProgresions;  // the coin timer rings
    float progressionTimer = 0;                                               // seconds of the draining phase
    bool coinTimeProgressionActive = false;
    engine::Vec3 lastVelocity{0, 0, 0};
    engine::Handle<engine::GameObject> body;          // the mesh, labels and badge; scaled by the grow animation
    static constexpr float MAX_ANGULAR_SPEED = 7.0f;  // rad/s a throw may spin a cube at

    void OnCreate() override;
    void OnDisable() override;
    void OnFixedUpdate() override;
    void OnContactBegin(const engine::Contact& contact) override;

protected:
    engine::Handle<engine::Rigidbody> rb;
    bool isMerging = false;
    int32_t number = -1;  // -1 while in the pool
    bool ignoreLoseTrigger = false;
    bool bornFromMerge = false;

private:
    void Match(Cube& other);
    void SetFill(float amount);
    void ShowTrail(bool on);
    void EnableCollisionsAgain();
    void EndLoseExemption();
    void TrailOff();
    void CancelScheduled();
    engine::RoutineHandle coinRoutine;
};

TWOFOLD_JSON_FIELDS(Cube::Data, number, position, velocity, rotation)
