/*
 * Runs the change from one stage to the next at the far end of the board. MatchToDoor stores the
 * next target and starts StageEnd, which moves the cube to the camera and into the first door's
 * lock, opens the door, leaves the cube to PathWalk and moves the camera. It finishes with Reach,
 * which numbers the doors from currentNumber and tells the listeners. Both routines span many
 * frames, so they hold handles and test the cube again after waiting.
 */
#include "gameplay/board.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/key_value_store.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "gameplay/cube.h"
#include "gameplay/door.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/gameplay_rules.h"
#include "gameplay/score_booster.h"
#include "progress/config_keys.h"
#include "progress/game_data_manager.h"
#include "services/cameras/static_camera.h"

#include <algorithm>

// The clamp keeps a curve that overshoots from carrying the cube beyond the ends of its move.
float Board::Ease(float t) const { return std::clamp(animCurve.Evaluate(t), 0.0f, 1.0f); }

void Board::SetupNextDoor(int32_t nextDoorNumber) {
    currentNumber = nextDoorNumber;
    GameplayManager* manager = GameplayManager::Instance();
    // 64 bits wide, so that the doubling itself does not overflow an int32_t.
    int64_t next = nextDoorNumber;
    for (auto& door : allDoors) {
        std::shared_ptr<engine::Material> material = manager ? manager->GetMaterialByPow(static_cast<float>(next)) : nullptr;
        // A number without a material restarts the row: if 1024 has none, four doors from 256 read
        // 256, 512, 128, 256. Without a manager each door gets 128 and a null material.
        if (!material) {
            next = 128;
            material = manager ? manager->GetMaterialByPow(128) : nullptr;
        }
        if (door) door->Setup(static_cast<int32_t>(next), material);
        next *= 2;
    }
}

void Board::MatchToDoor(Cube* cube, BoostersManager::BoosterTypesMM boosterType) {
    if (!cube) return;
    // Stored before the sequence starts, so Reach finds the new target whenever it runs: a cube of
    // 128 makes it 256.
    currentNumber = cube->Number() * 2;
    StartRoutine(StageEnd(engine::Handle<Cube>(cube), boosterType));
}

// The doors are renumbered before the event, so listeners already see the next stage's numbers.
void Board::Reach() {
    SetupNextDoor(currentNumber);
    OnReach.Raise();
}

namespace {
// Multiplying on the right is what makes the axis the cube's own; 18 calls make a full circle.
void SpinAboutRight(engine::Transform& t) {
    // A turn of 20 degrees per frame about the cube's own right axis: the tumble of a cube in flight.
    t.SetRotation(t.Rotation() * engine::QuatFromEulerDegrees(20.0f * engine::kRight));
}
}  // namespace

engine::Routine Board::StageEnd(engine::Handle<Cube> cube, BoostersManager::BoosterTypesMM boosterType) {
    inSequence = true;
    // With no doors the handle is null: the cube then flies nowhere, and the opening and the walk
    // are left out.
    engine::Handle<Door> door = allDoors.empty() ? engine::Handle<Door>() : allDoors.front();
    cube->Freeze();
    engine::Transform& ct = cube->GetTransform();
    engine::Vec3 S = ct.Position();
    // A cube still growing is shown full size: the sequence scales the whole cube from here.
    cube->AlreadySpawned();
    // Read after AlreadySpawned, since this is the size the cube returns to in its flight; a scale
    // taken while it grew would leave it too small.
    const engine::Vec3 Z = ct.LocalScale();
    const engine::Vec3 F = ct.Forward();
    const engine::Vec3 present = cubePosition ? cubePosition->GetTransform().Position() : S + engine::Vec3(0, 2, 0);

    float t = 0;
    // Takes about one second. At p = 0.5 the cube is halfway to the presenting point, and a cube
    // of scale 1 has grown to 1.25.
    while (t < 1) {
        if (!cube) co_return;
        const float p = Ease(t);
        cube->GetTransform().SetPosition(S + (present - S) * p);
        // The direction is worked out anew from the cube's present place each frame; without a
        // camera D stays F and the cube does not turn.
        engine::Vec3 D = F;
        if (engine::Camera* camera = engine::Camera::Main())
            D = GameRules::SafeNormalize(camera->GetTransform().Position() - cube->GetTransform().Position());
        cube->GetTransform().SetRotation(engine::LookRotation(F + (D - F) * p));
        cube->GetTransform().SetLocalScale(Z + (engine::Vec3(1.5f) - Z) * p);
        co_await engine::WaitEndOfFrame{};
        t += engine::Time::DeltaTime();
    }
    if (!cube) co_return;
    // The loop ends without showing t = 1: with frames of 0.3 s the last step shown is 0.9. The
    // exact end is therefore set here.
    cube->GetTransform().SetPosition(present);
    if (engine::Camera* camera = engine::Camera::Main())
        cube->GetTransform().SetRotation(engine::LookRotation(camera->GetTransform().Position() - present));
    S = present;
    cube->PresentCube();
    co_await engine::WaitSeconds{1.0f};

    // Without a door or its lock the target is S, so the cube tumbles and returns to its old size
    // on the spot.
    const engine::Vec3 lock = door && door->Lock ? door->Lock->GetTransform().Position() : S;
    t = 0;
    while (t < 1) {
        if (!cube) co_return;
        const float p = Ease(t);
        cube->GetTransform().SetPosition(S + (lock - S) * p);
        SpinAboutRight(cube->GetTransform());
        cube->GetTransform().SetLocalScale(engine::Vec3(1.5f) + (Z - engine::Vec3(1.5f)) * p);
        co_await engine::WaitEndOfFrame{};
        // Twice the pace of the first move, so the flight takes about half a second.
        t += 2 * engine::Time::DeltaTime();
    }
    if (door) door->Open();

    GameDataManager* data = GameDataManager::Instance();
    const int32_t reached = engine::Store::GetInt(STAGE_NUM_TO_REACH_KEY, 0);
    for (const auto& [flag, target] :
         {std::pair{GameConfigNames::FirstBoosterRewards128, 128}, std::pair{GameConfigNames::FirstBoosterRewards256, 256}}) {
        // The stored flag limits each reward to its first time. A target of 128 matches only the
        // first pair, and a target of 512 matches neither.
        if (reached == target && !data->GetGameConfig(flag, false).AsBool()) {
            data->UpdateGameConfig(flag, true);
            if (ScoreBooster) ScoreBooster->Active(boosterType);
        }
    }

    // Started, not awaited: the cube walks while the camera moves, and the sequence may finish
    // before the walk does.
    if (cube && door) StartRoutine(PathWalk(cube, door));
    engine::Camera* camera = engine::Camera::Main();
    engine::Handle<StaticCamera> holder = camera ? camera->GetComponent<StaticCamera>() : nullptr;
    if (holder && CameraPosition) {
        // The wait that follows also ends if the camera holder is destroyed, so the sequence does
        // not hang on it.
        holder->StartMoveAnimation(*CameraPosition, 0.1f);
        // A named awaiter: a lambda temporary inside the co_await expression does not survive the suspension.
        engine::WaitUntil cameraBack{[holder] { return !holder || !holder->IsMoving(); }};
        co_await cameraBack;
    }
    // Cleared before Reach, so OnReach listeners find InSequence already false.
    inSequence = false;
    Reach();
    if (anim) anim->SetTrigger("close");
}

engine::Routine Board::PathWalk(engine::Handle<Cube> cube, engine::Handle<Door> door) {
    // Positions are copied before the first wait, so the walk no longer needs the door or its
    // points; null points are skipped.
    std::vector<engine::Vec3> points;
    for (const auto& point : door->Path())
        if (point) points.push_back(point->GetTransform().Position());
    for (const engine::Vec3& point : points) {
        if (!cube || cube->Number() < 0) co_return;  // cleared off the board meanwhile
        const engine::Vec3 start = cube->GetTransform().Position();
        // Each leg takes about one second whatever its length, so longer legs are walked faster.
        float t = 0;
        while (t < 1) {
            if (!cube || cube->Number() < 0) co_return;
            cube->GetTransform().SetPosition(start + (point - start) * std::clamp(t, 0.0f, 1.0f));
            SpinAboutRight(cube->GetTransform());
            co_await engine::WaitFrame{};
            t += engine::Time::DeltaTime();
        }
        cube->GetTransform().SetPosition(point);
    }
}
