/*
 * Runs the launcher's cycle of fill, aim, release and refill. CreateCube takes a cube from the
 * pool and stores it in both LastCube and draggingObject; a booster occupies draggingObject alone.
 * Drag events slide the held object, and release launches it and empties both handles. The refill
 * then comes from a timer or from the launched cube's first contact, whichever is earlier.
 * CreateCube does nothing while the launcher is stopped or either handle is filled, so several
 * callers can ask for a cube without making two.
 */
#include "gameplay/player.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "gameplay/cube.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/gameplay_rules.h"
#include "gameplay/pool_object_manager.h"
#include "progress/config_keys.h"
#include "progress/game_data_manager.h"
#include "services/input_manager.h"
#include "services/update_service.h"

namespace {
// Callbacks are built anew for every Add and Remove; removal relies on two bound to the same
// player and method counting as equal.
engine::Callback<const engine::PointerEventData&> DragCallback(Player* p) {
    return engine::Callback<const engine::PointerEventData&>::Bind(p, &Player::OnDrag);
}
engine::Callback<> ReleaseCallback(Player* p) { return engine::Callback<>::Bind(p, &Player::OnRelease); }
engine::Callback<> CreateCubeCallback(Player* p) { return engine::Callback<>::Bind(p, &Player::CreateCube); }
engine::Callback<Cube*> CollidedCallback(Player* p) { return engine::Callback<Cube*>::Bind(p, &Player::CubeCollided); }
}  // namespace

// The handle is typed as a plain Component so that it can hold a cube or a booster. The result is
// null for an empty handle and for a component that is not a DraggableObject.
DraggableObject* Player::Dragging() const {
    engine::Component* c = draggingObject.Get();
    return c ? dynamic_cast<DraggableObject*>(c) : nullptr;
}

void Player::OnStart() {
    if (!aim) return;
    // The scene's scale is kept as the factor OnUpdate multiplies by; the zero scale hides the
    // strip until something is held.
    aimInitScale = aim->GetTransform().LocalScale();
    aim->GetTransform().SetLocalScale(engine::Vec3(0));
}

void Player::OnDestroy() { Unbind(); }

void Player::StartGame() {
    if (InputManager* input = InputManager::Instance()) {
        // Started again while listening (a revive, a closed popup): one subscription each, never two.
        input->OnDragEv.Remove(DragCallback(this));
        input->OnReleaseEv.Remove(ReleaseCallback(this));
        input->OnDragEv.Add(DragCallback(this));
        input->OnReleaseEv.Add(ReleaseCallback(this));
    } else {
        engine::Log::Error("The launcher found no input manager; it cannot be aimed");
    }
    // Must be set before CreateCube, which returns at once while it is false.
    listening = true;
    if (!BoosterEquip) CreateCube();
}

void Player::ActivePlayer(bool active, bool destroyCurrentCube) {
    if (active) {
        StartGame();
        return;
    }
    if (destroyCurrentCube) {
        if (Cube* cube = LastCube.Get()) {
            // Unsubscribed before the cube goes back, so that its next use does not call
            // CubeCollided on account of this one.
            cube->OnCubeCollision.Remove(CollidedCallback(this));
            if (PoolObjectManager* pool = PoolObjectManager::Instance()) pool->ReturnCubeToPool(cube);
        }
        LastCube.Reset();
        // An equipped booster stays in the launcher even when the waiting cube is cleared.
        if (!BoosterEquip) draggingObject.Reset();
        ShowAim(false);
    }
    Unbind();
}

void Player::Unbind() {
    // Cleared before the input manager is looked up, so a scheduled CreateCube is refused even
    // when there is no input manager.
    listening = false;
    InputManager* input = InputManager::Instance();
    if (!input) return;
    input->OnReleaseEv.Remove(ReleaseCallback(this));
    input->OnDragEv.Remove(DragCallback(this));
}

void Player::ShowAim(bool show) {
    if (aim) aim->Owner().SetActive(show);
}

int32_t Player::GenerateRandomNumber() {
    // Starting from the previous value forces the first pass of the loop. After a 2, for example,
    // the result is 0, 1 or 3.
    int32_t draw = previousNumber;
    while (draw == previousNumber) draw = engine::Random::Range(0, 4);
    previousNumber = draw;
    return draw;
}

void Player::CreateCube() {
    // Not while stopped: a creation scheduled before a stage end or a loss, or a late first contact of the
    // last launched cube, must not put a cube in an idle launcher.
    if (!listening || Dragging() || LastCube) return;
    GameplayManager* manager = GameplayManager::Instance();
    PoolObjectManager* pool = PoolObjectManager::Instance();
    if (!manager || !pool || !spawnPoint) {
        engine::Log::Error("The launcher cannot make a cube: the scene lacks its manager, pool or spawn point");
        return;
    }
    const int32_t number = manager->NextNumber();
    // Drawn for small numbers too, so the no-repeat rule runs across successive cubes: a 2 here
    // means the next cube cannot become a coin cube.
    const int32_t draw = GenerateRandomNumber();
    GameDataManager* data = GameDataManager::Instance();
    const int32_t limit = data->GetGameConfig(ConfigKeys::DailyCollectableCoinLimit, 0).AsInt();

    engine::Transform& spawn = spawnPoint->GetTransform();
    Cube* cube = pool->GetCubeFromPool(spawn.Position(), engine::QuatIdentity(), &spawn, number, false);
    if (!cube) return;
    LastCube = cube;
    draggingObject = cube;
    cube->IgnoreCollisions(0.1f);
    cube->SpawnAnimation();
    cube->OnCubeCollision.Add(CollidedCallback(this));

    ShowAim(true);
    if (aim) {
        const engine::Vec3 p = aim->GetTransform().Position();
        aim->GetTransform().SetPosition({spawn.Position().x, p.y, spawn.Position().z});
        if (auto material = manager->GetMaterialByPow(static_cast<float>(number))) {
            // The strip keeps its own transparency; only the hue follows the cube.
            engine::Material& own = aim->OwnMaterial();
            const engine::Color c = material->MainColor();
            own.SetMainColor({c.r, c.g, c.b, own.MainColor().a});
        }
    }
    cube->coinType = Cube::CoinType::NORMAL;
    engine::Log::Warning("Daily Collectable Coin Limit: {}", limit);
    engine::Log::Warning("Daily Collectable Coin Limit From Server: {}",
                         data->GetGameConfig(ConfigKeys::DailyCollectableCoinLimit, 0).AsInt());
    // A 16 with draw 2 and limit 5 becomes a coin cube; a 4 with the same draw and limit stays
    // plain.
    if (number >= 8 && draw == 2 && limit >= 1) cube->MakeCubeCoin();
}

void Player::OnUpdate() {
    // A coin cube whose timer ran out while it waited here has gone back to the pool: make a new one.
    if (LastCube && (LastCube->Number() < 0 || !LastCube->Owner().ActiveInHierarchy())) {
        LastCube->OnCubeCollision.Remove(CollidedCallback(this));
        // Both handles have to be emptied before CreateCube, which would otherwise take the
        // launcher for occupied.
        LastCube.Reset();
        if (!BoosterEquip) draggingObject.Reset();
        if (listening)
            CreateCube();
        else
            ShowAim(false);
    }
    DraggableObject* held = Dragging();
    if (!held) return;
    engine::Transform& t = held->GetTransform();
    if (aim) {
        const Cube* cube = dynamic_cast<const Cube*>(held);
        const engine::Vec3 s = cube ? cube->VisualScale() : t.LossyScale();
        // Recomputed from the initial scale each frame, so the strip follows a cube's changing
        // visual size and comes back from the zero scale set at start and on release. A visual
        // scale of 0.5 halves it.
        aim->GetTransform().SetLocalScale(aimInitScale * s);
    }
    t.SetRotation(engine::QuatIdentity());
}

void Player::OnDrag(const engine::PointerEventData& eventData) {
    DraggableObject* held = Dragging();
    if (!held) return;
    engine::Transform& t = held->GetTransform();
    const engine::Vec3 p = t.Position();
    // On a screen 1080 pixels wide, a move of 54 pixels is a tenth of half the screen and gives
    // 0.7 units. From x = 1.5 the clamp then stops the object at 1.85.
    const float d = GameRules::DragOffset(eventData.delta.x, engine::Canvas::ScreenSize().x, sensitivity);
    const float x = GameRules::ClampLauncherX(p.x + d);
    t.SetPosition({x, p.y, p.z});
    if (aim) {
        const engine::Vec3 a = aim->GetTransform().Position();
        aim->GetTransform().SetPosition({x, a.y, p.z});
    }
}

void Player::OnRelease() {
    if (!Dragging()) return;
    ShowAim(false);
    if (aim) aim->GetTransform().SetLocalScale(engine::Vec3(0));
    // Launching comes before the reset because LaunchDraggingObject finds the object through
    // draggingObject.
    LaunchDraggingObject();
    draggingObject.Reset();
    BoosterEquip = false;
    if (Cube* cube = LastCube.Get()) {
        if (GameplayManager* manager = GameplayManager::Instance()) manager->AddCube(cube);
        LastCube.Reset();
    }
    if (UpdateService* updates = UpdateService::Instance())
        updates->AddActionToExecuteInSeconds(CreateCubeCallback(this), NEXT_CUBE_SECONDS);
}

void Player::LaunchDraggingObject() {
    DraggableObject* held = Dragging();
    if (!held) return;
    // Set before the launch, so the lose line ignores a cube that passes through it on its way
    // out.
    held->IgnoreLoseTrigger(true);
    held->Launch(lauchForce, engine::kForward);
    OnLaunch.Raise();
}

void Player::BoosterEquiped(engine::Component* booster) {
    if (!booster || !dynamic_cast<DraggableObject*>(booster)) return;
    if (spawnPoint) {
        booster->GetTransform().SetParent(&spawnPoint->GetTransform(), true);
        booster->GetTransform().SetPosition(spawnPoint->GetTransform().Position());
    }
    BoosterEquip = true;
    draggingObject = booster;
    if (aim) aim->OwnMaterial().SetMainColor({1, 1, 1, aim->OwnMaterial().MainColor().a});
    if (Cube* cube = LastCube.Get()) {
        cube->OnCubeCollision.Remove(CollidedCallback(this));
        if (GameplayManager* manager = GameplayManager::Instance()) manager->RemoveCube(cube);
        // With LastCube empty, releasing the booster does not also add the replaced cube to the
        // board.
        LastCube.Reset();
    }
}

void Player::CubeCollided(Cube* collidedCube) {
    if (collidedCube) collidedCube->OnCubeCollision.Remove(CollidedCallback(this));
    // Cancels the timed refill of the same launch. Otherwise, with contact at 0.3 s and the next
    // release at 0.5 s, the old timer would refill the launcher at 0.7 s, just 0.2 s after that
    // release.
    if (UpdateService* updates = UpdateService::Instance()) updates->RemoveActionToExecute(CreateCubeCallback(this), false);
    CreateCube();
}

void Player::SetCurrentCubeNumber(int32_t number) {
    if (Cube* cube = LastCube.Get()) cube->Setup(number, false);
}
