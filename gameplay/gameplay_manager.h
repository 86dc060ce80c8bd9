#pragma once
// Runs a game: the cubes on the board, the number of each launcher cube, every merge (score, stage
// completion, high-number popups), the loss, leaving and continuing. Keeps the stage progress and the
// board in the key-value store and the run values in the game config.
//
// A game is a sequence of stages, each with a target number (128 for the first). The merge that reaches
// the target completes the stage: the first door opens, every other cube is thrown off the board, the
// target becomes twice the new cube's number, and the next stage's pattern spawns.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "gameplay/boosters_manager.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class Board;
class Cube;
class LoseTrigger;
class Player;
class Score;
class SequenceSpawnManager;
namespace engine {
class Material;
class ParticleSystem;
class Text;
}  // namespace engine

class GameplayManager : public engine::Component {
public:
    static constexpr int32_t DEFAULT_VALUE_STAGE_NUM = 128;
    static constexpr const char* STAGE_NUM_KEY = "stageNum";
    static constexpr const char* STAGE_KEY = "stage";
    static constexpr const char* POPUP_SAW_KEY = "popupSaw";
    static constexpr int32_t minNumRepeatable = 512;
    static constexpr float PLUS_SCORE_SECONDS = 1.5f;  // the floating score label's life
    static constexpr float FALLEN_OFF_HEIGHT = -3.0f;  // world y below which a cube has left the board

    // The manager of the current scene, or null.
    static GameplayManager* Instance();

    // The number of the next launcher cube, drawn from `numbersWeights` up to the highest board number.
    int32_t NextNumber();
    int32_t GetHighestNumberOnBoard() const;
    void AddCube(Cube* cube);
    // Takes the cube off the board (when it is on it) and back to the pool.
    void RemoveCube(Cube* cube);
    void OnMatch(Cube* cube1, Cube* cube2, Cube* newCube);
    void OnBoosterMatch(Cube* cube, Cube* newCube);
    // The colour of number `n`, or null beyond the colour list.
    std::shared_ptr<engine::Material> GetMaterialByPow(float n) const;
    bool isMaxCube(int32_t number) const;
    // The board cube of `referenceCube`'s number farthest from the launcher (not the launcher's cube, not
    // `referenceCube` itself); null when there is none.
    Cube* NearestSameNumberCubePosition(Cube* referenceCube) const;
    void OnLose();
    void OnLeave();
    void EarnBeforeLeave();
    void EarnCoin();
    void Revive();
    void ClearStage();
    void SaveState();
    void ClearData();
    void ScoreOpenCloseOnPause(bool value);
    void LoadData();
    void ShowHighestScorePopup(bool isEnd);
    void OnBoardReach();
    engine::Routine EarnLeave();

    // The run has been lost (the lose line fired) and not continued.
    bool IsLost() const { return lost; }
    const std::vector<engine::Handle<Cube>>& Cubes() const { return cubes; }

    engine::Handle<engine::ParticleSystem> confetti;
    std::vector<std::shared_ptr<engine::Material>> colorMaterials;  // entry i colours 2^(i+1)
    engine::Handle<LoseTrigger> loseTrigger;
    engine::Handle<::Score> score;
    std::string plusScoreTemplate = "Gameplay/PlusScore";  // resource path of the floating label
    engine::Handle<::Board> board;
    engine::Handle<BoostersManager> boostersManager;
    engine::Handle<SequenceSpawnManager> spawnManager;
    std::vector<int32_t> numbersWeights;  // cumulative weights of 2, 4, 8, 16, 32, 64
    int32_t currentStage = 0;
    int32_t stageNumToReach = DEFAULT_VALUE_STAGE_NUM;
    int32_t highestNumRepeatable = 128;
    std::deque<int32_t> highestNumsToShow;
    int32_t numberMaxCubeCollapsed = 0;
    bool isInTransition = false;
    engine::Handle<engine::Text> collectedCoinAmount;
    engine::Handle<Player> player;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnFixedUpdate() override;
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;

private:
    void FreezeBoard();
    void ShowPlusScore(int32_t points, engine::Vec3 position);
    engine::Callback<Cube*, Cube*, Cube*> MatchCallback();
    int ColorCount() const { return static_cast<int>(colorMaterials.size()); }

    std::vector<engine::Handle<Cube>> cubes;
    bool lost = false;
};
