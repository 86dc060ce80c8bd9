/*
 * Runs a cube's life from pool to board and back. Setup gives it a number and material, Launch
 * throws it, and OnContactBegin decides whether a touch becomes a Match, which pays rewards and
 * has ThrowMergedCube launch the successor. The isMerging flag and a number of -1 keep a cube out
 * of further contacts. Timed steps run through UpdateService, and the coin timer through a routine
 * followed by OnFixedUpdate; ResetCube stops them all before the cube is used again.
 */
#include "gameplay/cube.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label_3d.h"
#include "engine/render/trail_renderer.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/gameplay_rules.h"
#include "gameplay/particle_manager.h"
#include "gameplay/pool_object_manager.h"
#include "progress/config_keys.h"
#include "progress/game_data_manager.h"
#include "screens/indicator_controller.h"
#include "services/audio_haptics/vibration_manager.h"
#include "services/update_service.h"

namespace {
void Haptic(HapticTypes type) {
    if (VibrationManager* v = VibrationManager::Instance()) v->Vibration(type);
}
}  // namespace

void Cube::OnCreate() { rb = GetComponent<engine::Rigidbody>(); }

// The badge's active state is what counts as carrying a coin, not coinType, so hiding the badge is
// how a coin is taken away.
bool Cube::HasCoin() const { return ParentofSprites && ParentofSprites->ActiveSelf(); }

engine::Color Cube::MaterialColor() const {
    if (mr && mr->SharedMaterial()) return mr->SharedMaterial()->MainColor();
    return {1, 1, 1, 1};
}

// Must run before Launch, which reads bornFromMerge to decide on the trail. It also shows the face
// labels again, since MakeCubeCoin hides them.
void Cube::Setup(int32_t newNumber, bool merge) {
    for (auto& label : numbers)
        if (label) label->Owner().SetActive(true);
    number = newNumber;
    const std::string text = GameRules::FaceText(newNumber);
    for (auto& label : numbers)
        if (label) label->SetText(text);
    for (auto& sprite : Childof)
        if (sprite) sprite->color = {1, 1, 1, 1};
    if (mr) {
        GameplayManager* manager = GameplayManager::Instance();
        mr->SetSharedMaterial(manager ? manager->GetMaterialByPow(static_cast<float>(newNumber)) : nullptr);
    }
    ShowTrail(false);
    if (trail) {
        // Read after the material is assigned, because MaterialColor takes the colour from it. The
        // trail keeps its own alpha.
        const engine::Color c = MaterialColor();
        trail->color = {c.r, c.g, c.b, trail->color.a};
    }
    bornFromMerge = merge;
}

void Cube::ShowTrail(bool on) {
    if (trail) trail->emitting = on;
}

void Cube::Launch(float force, engine::Vec3 direction) {
    UpdateService* updates = UpdateService::Instance();
    if (rb) {
        // A kinematic body does not respond to forces, so this has to come before the impulse.
        rb->SetKinematic(false);
        rb->AddForce(direction * force, engine::ForceMode::Impulse);
    }
    // Launch only schedules the end of the lose exemption; turning it on is left to
    // IgnoreLoseTrigger.
    if (updates)
        updates->AddActionToExecuteInSeconds(engine::Callback<>::Bind(this, &Cube::EndLoseExemption), LOSE_EXEMPTION_SECONDS);
    if (!bornFromMerge) ShowTrail(true);
    if (updates) updates->AddActionToExecuteInSeconds(engine::Callback<>::Bind(this, &Cube::TrailOff), TRAIL_SECONDS);
}

void Cube::EndLoseExemption() { ignoreLoseTrigger = false; }
void Cube::TrailOff() { ShowTrail(false); }
void Cube::EnableCollisionsAgain() { ActiveCollisions(true); }

void Cube::AddTorque(engine::Vec3 direction) {
    if (!rb) return;
    rb->AddTorque(direction, engine::ForceMode::Impulse);
    const engine::Vec3 w = rb->AngularVelocity();
    const float speed = glm::length(w);
    // Scales the spin down to the limit and keeps its axis: at 14 rad/s the factor is 7 / 14,
    // which leaves 7.
    if (speed > MAX_ANGULAR_SPEED) rb->SetAngularVelocity(w * (MAX_ANGULAR_SPEED / speed));
}

engine::Vec3 Cube::VisualScale() const { return body ? body->GetTransform().LossyScale() : GetTransform().LossyScale(); }

void Cube::SetInitialVelocity(engine::Vec3 velocity) {
    if (rb) rb->SetVelocity(velocity);
}

void Cube::IgnoreCollisions(float ignoreTime) {
    ActiveCollisions(false);
    if (UpdateService* updates = UpdateService::Instance())
        updates->AddActionToExecuteInSeconds(engine::Callback<>::Bind(this, &Cube::EnableCollisionsAgain), ignoreTime);
}

void Cube::ActiveCollisions(bool active) {
    if (rb) rb->SetDetectCollisions(active);
}

// The velocity is stored before it is zeroed, for UnFreeze to restore. A second Freeze without an
// UnFreeze between them would store zero instead.
void Cube::Freeze() {
    if (!rb) return;
    lastVelocity = rb->Velocity();
    rb->SetVelocity(engine::Vec3(0));
    rb->SetKinematic(true);
    rb->SetDetectCollisions(false);
}

void Cube::UnFreeze() {
    if (!rb) return;
    rb->SetVelocity(lastVelocity);
    rb->SetKinematic(false);
    rb->SetDetectCollisions(true);
}

// While isMerging is set, the cube ignores contacts and other cubes will not merge with it, until
// EndSequence clears it.
void Cube::StartSequence() {
    if (animator) animator->SetTrigger("Start");
    isMerging = true;
}

void Cube::EndSequence() { isMerging = false; }

void Cube::SpawnAnimation() {
    if (animator && animator->Controller())
        animator->SetTrigger("Spawn");
    else
        (body ? body->GetTransform() : GetTransform()).SetLocalScale(engine::Vec3(1));  // nothing would grow it from zero
}

// The animator is switched off so that it cannot drive the scale set here; ResetCube switches it
// on again.
void Cube::AlreadySpawned() {
    if (animator) animator->SetEnabled(false);
    GetTransform().SetLocalScale(engine::Vec3(1));
    if (body) body->GetTransform().SetLocalScale(engine::Vec3(1));
}

void Cube::PresentCube() {
    if (!presentation) return;
    const engine::Color c = MaterialColor();
    for (engine::ParticleSystem* p : presentation->Owner().GetComponentsInChildren<engine::ParticleSystem>(true))
        p->startColor = c;
    presentation->Owner().SetActive(true);
    presentation->Play();
}

void Cube::MakeCubeCoin() {
    engine::Log::Info("Make this cube coin cube! {}", Owner().Name());
    coinType = CoinType::COIN;
    for (auto& label : numbers)
        if (label) label->Owner().SetActive(false);
    if (ParentofSprites) ParentofSprites->SetActive(true);
    // Stops an earlier wait, so a repeated call starts the full-ring time afresh and two routines
    // never run side by side.
    if (coinRoutine) StopRoutine(coinRoutine);
    coinRoutine = StartRoutine(DestroyCoinCube());
}

void Cube::SetFill(float amount) {
    for (auto& ring : coinTimeProgresions)
        if (ring) ring->fillAmount = amount;
}

// Covers only the full-ring phase. Once the wait is over it raises the flag that lets
// OnFixedUpdate drain the ring.
engine::Routine Cube::DestroyCoinCube() {
    SetFill(1);
    co_await engine::WaitSeconds{COIN_FULL_SECONDS};
    progressionTimer = 0;
    coinTimeProgressionActive = true;
}

void Cube::OnFixedUpdate() {
    if (!coinTimeProgressionActive) return;
    if (progressionTimer < COIN_DRAIN_SECONDS) {
        progressionTimer += engine::Time::FixedDeltaTime();
        // The ring shows the share of time left: 1.25 s into the 5 s drain the fill is 0.75.
        SetFill(1 - progressionTimer / COIN_DRAIN_SECONDS);
        return;
    }
    // The timer state is cleared and the badge hidden before the cube is handed to the manager for
    // removal.
    coinTimeProgressionActive = false;
    progressionTimer = 0;
    if (ParentofSprites) ParentofSprites->SetActive(false);
    if (GameplayManager* manager = GameplayManager::Instance()) manager->RemoveCube(this);
}

void Cube::OnContactBegin(const engine::Contact& contact) {
    // A cube that went back to the pool in this same delivery (number -1) takes no part any more.
    if (isMerging || number < 0 || !contact.otherObject || !contact.otherObject->CompareTag(CUBE_TAG)) return;
    if (UpdateService* updates = UpdateService::Instance())
        updates->RemoveActionToExecute(engine::Callback<>::Bind(this, &Cube::TrailOff), false);
    ShowTrail(false);
    // Raised for a touch with any cube, whatever its number, since the test for a merge comes
    // later.
    if (!bornFromMerge) OnCubeCollision.Raise(this);
    if (collider) collider->SetSharedMaterial(nullptr);

    Cube* other = contact.otherObject->GetComponent<Cube>();
    // Equal numbers are not enough: two cubes that have been reset both hold -1, hence the last
    // test.
    if (!other || other->isMerging || other->number != number || other->number < 0) return;
    // The speeds just before the touch: after the step the solver has already pushed the two apart.
    const float mySpeed = glm::length(contact.velocity);
    const float otherSpeed = glm::length(contact.otherVelocity);
    // The strict comparison lets at most one of the pair start the merge. At speeds 6 and 2 the
    // faster cube calls Match, and the slower one fails the same test from its side.
    if (otherSpeed < mySpeed) Match(*other);
}

// Both cubes are made kinematic and flagged as merging before any reward or event, so another
// contact cannot merge either of them a second time.
void Cube::Match(Cube& other) {
    if (ParticleManager* particles = ParticleManager::Instance())
        particles->EmitCubeExplosionParticle(MaterialColor(), GetTransform().Position());
    if (rb) rb->SetKinematic(true);
    if (other.rb) other.rb->SetKinematic(true);
    isMerging = true;
    other.isMerging = true;

    GameDataManager* data = GameDataManager::Instance();
    IndicatorController* indicators = IndicatorController::Instance();
    // The list holds the target recorded by an earlier merge throw. It is read here, before
    // ThrowMergedCube below replaces it, and pays 2 XP if that cube is still active.
    if (indicators && !indicators->closestCubeMatch.empty()) {
        const engine::Handle<Cube>& first = indicators->closestCubeMatch.front();
        if (first && first->Owner().ActiveInHierarchy()) {
            data->UpdateEXP(2);
            indicators->UpdateTextCoin();
            Haptic(HapticTypes::Success);
        }
    }

    GameplayManager* manager = GameplayManager::Instance();
    // The highest cube has no successor: listeners get null as the new cube, and the coin and
    // throw steps are skipped.
    if (manager && manager->isMaxCube(number)) {
        OnMatch.Raise(this, &other, nullptr);
        engine::Log::Info("Yeni Seviye");
        return;
    }

    const engine::Vec3 p1 = GetTransform().Position();
    const engine::Vec3 p2 = other.GetTransform().Position();

    // Both coin states are read before the badges are hidden, because HasCoin looks at the badge
    // itself.
    const bool mine = HasCoin();
    const bool theirs = other.HasCoin();
    const int amount = GameRules::CoinAmount(mine, theirs);
    if (amount == 3)
        engine::Log::Info("3 coin earned");
    else if (amount == 1)
        engine::Log::Info("1 coin earned");
    if (mine) ParentofSprites->SetActive(false);
    if (theirs) other.ParentofSprites->SetActive(false);
    if (amount > 0) {
        const int32_t collected = data->GetGameConfig(ConfigKeys::CollectedCoinAmount, 0).AsInt();
        data->UpdateGameConfig(ConfigKeys::CollectedCoinAmount, collected + amount);
        Haptic(HapticTypes::Success);
    }

    const engine::Vec3 mid = (p1 + p2) * 0.5f;
    // Two cubes of 16 at x = 1 and x = 3 give a 32 thrown from x = 2.
    Cube* newCube = ThrowMergedCube(mid, GetTransform().Parent(), number * 2, explodeForce, true);
    if (!newCube) {
        engine::Log::Error("A merge found no cube pool; the merged cubes leave the board");
        OnMatch.Raise(this, &other, nullptr);
        return;
    }
    // Raised last because the throw still needs this cube's number and parent, and a listener may
    // send the merged cubes back to the pool, where ResetCube sets the number to -1.
    OnMatch.Raise(this, &other, newCube);
}

// Takes a cube from the pool, picks a direction and launches it. It is static and reads no merging
// cube, so it can throw a cube without a merge having happened.
Cube* Cube::ThrowMergedCube(engine::Vec3 mid, engine::Transform* parent, int32_t newNumber, float force, bool recordChainTarget) {
    PoolObjectManager* pool = PoolObjectManager::Instance();
    Cube* newCube =
        pool ? pool->GetCubeFromPool(mid + engine::Vec3(0, 0.3f, 0), engine::QuatIdentity(), parent, newNumber, true) : nullptr;
    if (!newCube) return nullptr;
    newCube->SpawnAnimation();

    GameplayManager* manager = GameplayManager::Instance();
    Cube* target = manager ? manager->NearestSameNumberCubePosition(newCube) : nullptr;
    engine::Vec3 direction;
    engine::Vec3 spin;
    if (!target) {
        direction = GameRules::MergeThrowDirection(mid, std::nullopt, 0);
        // With no cube to aim at, the spin is random on each axis; with a target it is derived
        // from the throw direction.
        spin = {engine::Random::Range(-1.0f, 1.01f), engine::Random::Range(-1.0f, 1.01f), engine::Random::Range(-1.0f, 1.01f)};
    } else {
        const float r = engine::Random::Range(0.1f, 0.3f);
        direction = GameRules::MergeThrowDirection(mid, target->GetTransform().Position(), r);
        spin = GameRules::MergeThrowSpin(direction);
        IndicatorController* indicators = IndicatorController::Instance();
        if (recordChainTarget && indicators) {
            // Cleared first so that the front entry, the one Match reads, is this target. A throw
            // without a target leaves the list as it was.
            indicators->closestCubeMatch.clear();
            indicators->closestCubeMatch.emplace_back(target);
        }
    }

    newCube->GetTransform().SetRotation(engine::LookRotation(direction));
    // Launch goes before the torque because it clears the kinematic state. The spin is multiplied
    // by the force, then limited by AddTorque.
    newCube->Launch(force, direction);
    newCube->AddTorque(spin * force);
    return newCube;
}

// Removes the three timed callbacks that Launch and IgnoreCollisions add. A leftover TrailOff
// would cut the next launch's trail short, and a leftover EnableCollisionsAgain would end a later
// ignore period early.
void Cube::CancelScheduled() {
    UpdateService* updates = UpdateService::Instance();
    if (!updates) return;
    updates->RemoveActionToExecute(engine::Callback<>::Bind(this, &Cube::EnableCollisionsAgain), true);
    updates->RemoveActionToExecute(engine::Callback<>::Bind(this, &Cube::TrailOff), true);
    // The exemption clear goes too: left pending, it would end the exemption of this cube's next launch early.
    updates->RemoveActionToExecute(engine::Callback<>::Bind(this, &Cube::EndLoseExemption), true);
}

void Cube::OnDisable() { CancelScheduled(); }

void Cube::ResetCube() {
    // Marks the cube as pooled; OnContactBegin rejects negative numbers on either side of a touch.
    number = -1;
    GetTransform().SetRotation(engine::QuatIdentity());
    if (rb) {
        // The body is made dynamic before its velocities are cleared, since Match and Freeze may
        // have left it kinematic.
        rb->SetKinematic(false);
        rb->SetVelocity(engine::Vec3(0));
        rb->SetAngularVelocity(engine::Vec3(0));
    }
    isMerging = false;
    // A pooled cube must not carry a launch exemption into its next life (a merge-born cube is never exempt).
    ignoreLoseTrigger = false;
    if (mergeParticle) mergeParticle->Owner().SetActive(false);
    if (presentation) presentation->Owner().SetActive(false);
    if (ParentofSprites) ParentofSprites->SetActive(false);
    coinType = CoinType::NORMAL;
    coinTimeProgressionActive = false;
    progressionTimer = 0;
    // A wait left running would start the coin drain in the cube's next life.
    if (coinRoutine) {
        StopRoutine(coinRoutine);
        coinRoutine = {};
    }
    if (trail) trail->Clear();
    ActiveCollisions(true);
    // With a separate body only that part shrinks to zero and the root stays at 1, so the collider
    // keeps its size. Without one the root itself has to shrink. SpawnAnimation or AlreadySpawned
    // brings the size back.
    if (body) {
        GetTransform().SetLocalScale(engine::Vec3(1));
        body->GetTransform().SetLocalScale(engine::Vec3(0));
    } else {
        GetTransform().SetLocalScale(engine::Vec3(0));
    }
    if (animator) animator->SetEnabled(true);
    CancelScheduled();
    // Whoever listened to this cube in its last life is not interested in the next one.
    OnMatch.Clear();
    OnCubeCollision.Clear();
}

// Takes a snapshot for the save; a cube without a rigidbody is recorded with zero velocity.
Cube::Data Cube::DataToSave() const {
    Data d;
    d.number = number;
    d.position = GetTransform().Position();
    d.velocity = rb ? rb->Velocity() : engine::Vec3(0);
    d.rotation = GetTransform().Rotation();
    return d;
}
