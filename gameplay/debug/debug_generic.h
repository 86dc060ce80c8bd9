#pragma once
// The debug overlay's page of one-press actions: clear every stored value, reload the scene, step to
// the next or previous level, change the colour palette, add a booster, close every popup and renumber
// the launcher's waiting cube from the number typed on the page.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "gameplay/boosters_manager.h"
#include "gameplay/color_pallette.h"

#include <vector>

class Player;
namespace engine {
class Text;
}

class DebugGeneric : public engine::Component {
public:
    // Deletes every key of the store (through the save manager when one exists).
    void ResetPrefsHandler();
    // Loads the active scene again by its build index (logged as a warning), replacing it.
    void ReloadSceneHandler();
    // Completes the level and loads the next; the saved board and the run's "Score" are cleared.
    void NextLevelHandler();
    // Stores the current level - 1 and loads it; the saved board and the run's "Score" are cleared.
    void PreviousLevelHandler();
    // Colours the scenery with pallettes[palletteIndex] and names it on the label; an index outside the
    // list is logged and changes nothing.
    void ChangePalletteHandler(int palletteIndex);
    void CloseAllPopups();
    void AddBoostHandler(BoostersManager::BoosterTypesMM type);
    // Renumbers the launcher's waiting cube with the integer in cubeInputField; other text does nothing.
    void ChangeCubeHandler();

    std::vector<ColorPallette> pallettes;
    engine::Handle<engine::Text> currentPalette;
    engine::Handle<BoostersManager> boostersManager;
    engine::Handle<Player> player;
    engine::Handle<engine::Text> cubeInputField;
};
