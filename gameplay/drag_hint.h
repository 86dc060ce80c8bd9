#pragma once
// The first-run hint: a finger that drags sideways over the launcher and lifts, with the line "Drag,
// then let go", shown until the player's first launch. The first launch is remembered in the store
// ("dragHintDone" = 1), so the hint shows on no later run. It moves on real time (a pause does not
// freeze it halfway).
#include "engine/core/component.h"
#include "engine/core/object.h"

class Player;
namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class DragHint : public engine::Component {
public:
    static constexpr const char* DONE_KEY = "dragHintDone";
    static constexpr float CYCLE_SECONDS = 1.6f;  // one drag and lift
    static constexpr float SWING = 120.0f;        // canvas units left and right of the centre

    // Builds the hint under `hud` for `player`; nothing once the player has launched a cube before.
    static DragHint* AddTo(engine::Transform& hud, Player& player);

    void OnLaunched();

    engine::Handle<Player> player;
    engine::Handle<engine::GameObject> finger;

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    float phase = 0;
};
