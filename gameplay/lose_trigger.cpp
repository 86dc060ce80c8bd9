#include "gameplay/lose_trigger.h"

#include "engine/core/game_object.h"
#include "engine/core/key_value_store.h"
#include "engine/physics/collider.h"
#include "gameplay/cube.h"
#include "gameplay/saved_board.h"
#include "progress/config_keys.h"
#include "progress/game_data_manager.h"

void LoseTrigger::OnTriggerStay(engine::Collider& other) {
    // The object's destruction waits for the end of the frame; later bodies of the same step are ignored.
    if (fired) return;
    Cube* cube = other.Owner().GetComponentInParent<Cube>();
    if (!cube || cube->IgnoreLoseTriggerGetter() || cube->Number() < 0) return;
    fired = true;
    OnLose.Raise();
    engine::GameObject::Destroy(&Owner());
    engine::Store::DeleteKey(SavedBoard::CUBES_KEY);
    GameDataManager::Instance()->UpdateGameConfig(GameConfigNames::Score, 0);
}
