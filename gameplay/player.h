#pragma once
// The launcher at the near end of the board. It holds the next cube (or an equipped booster) at its
// spawn point, slides it sideways with the player's drag and launches it forward on release; the next
// cube follows 0.7 s later, or at once when the launched cube first touches another cube.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_events.h"
#include "services/debug/i_launcher_cube.h"

#include <cstdint>

class Cube;
class DraggableObject;
namespace engine {
class MeshRenderer;
}

class Player : public engine::Component, public ILauncherCube {
public:
    static constexpr const char* PLAYER_TAG = "Player";
    static constexpr float sensitivity = 7.0f;  // half a screen width of drag moves the held object this far
    static constexpr float NEXT_CUBE_SECONDS = 0.7f;

    void StartGame();
    // active: StartGame. Otherwise optionally returns the waiting cube to the pool, then stops listening.
    void ActivePlayer(bool active, bool destroyCurrentCube);
    void Unbind();
    void CreateCube();
    // The coin draw: 0 ... 3, never the previous one.
    int32_t GenerateRandomNumber();
    void OnDrag(const engine::PointerEventData& eventData);
    void OnRelease();
    void LaunchDraggingObject();
    // Puts a booster (a component that is a DraggableObject) in the launcher instead of the waiting cube.
    void BoosterEquiped(engine::Component* booster);
    void CubeCollided(Cube* collidedCube);
    // The debug tools' shortcut: Setup(number, false) on the waiting cube; nothing without one.
    void SetCurrentCubeNumber(int32_t number) override;

    // What the player controls now (the waiting cube or a booster), or null.
    DraggableObject* Dragging() const;
    bool IsListening() const { return listening; }

    bool BoosterEquip = false;
    float lauchForce = 10;
    int32_t previousNumber = 0;
    engine::Handle<Cube> LastCube;
    engine::Handle<engine::Component> draggingObject;
    engine::Handle<engine::GameObject> spawnPoint;
    engine::Handle<engine::MeshRenderer> aim;
    engine::Vec3 aimInitScale{1, 1, 1};
    engine::Event<> OnLaunch;

    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void ShowAim(bool show);
    bool listening = false;
};
