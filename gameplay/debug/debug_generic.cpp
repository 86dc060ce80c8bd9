/*
 * Carries out the debug page's button presses, with each handler passing the work to the save,
 * level, palette, UI, booster or player object it concerns. Those objects are looked up or tested
 * at press time, so a missing one leads to a fallback or to nothing happening. Both level steps
 * keep one order: change the current level, load it, then drop the old run's board and score.
 */
#include "gameplay/debug/debug_generic.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/text.h"
#include "gameplay/color_pallette_manager.h"
#include "gameplay/player.h"
#include "gameplay/saved_board.h"
#include "progress/config_keys.h"
#include "progress/game_data_manager.h"
#include "services/level_manager.h"
#include "services/save_manager.h"
#include "services/ui_service.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

namespace {

// The whole text as a decimal integer, or nothing.
std::optional<int32_t> ParseInteger(const std::string& text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    // Parsing stops at the first unusable character, so "12a" leaves stop short of end and is
    // rejected. "-5" parses, while "+5", a leading space or a value beyond int32_t does not.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// A level step starts a fresh run: no saved board and no run score.
void ClearRun() {
    engine::Store::DeleteKey(SavedBoard::CUBES_KEY);
    if (GameDataManager* data = GameDataManager::Instance()) data->UpdateGameConfig(GameConfigNames::Score, 0);
}

LevelManager* Levels() {
    if (!LevelManager::Instance) engine::Log::Error("Debug menu: no level manager; the level stays as it is");
    return LevelManager::Instance.get();
}

}  // namespace

void DebugGeneric::ResetPrefsHandler() {
    if (SaveManager::Instance)
        SaveManager::Instance->ClearAllData();
    else
        engine::Store::DeleteAll();
}

void DebugGeneric::ReloadSceneHandler() {
    engine::Scene* active = engine::SceneManager::ActiveScene();
    if (!active) return;
    const int index = active->BuildIndex();
    engine::Log::Warning("{}", index);
    engine::SceneManager::LoadScene(index, engine::LoadSceneMode::Single);
}

void DebugGeneric::NextLevelHandler() {
    LevelManager* levels = Levels();
    if (!levels) return;
    levels->CompleteLevel();
    // LoadLevel takes no argument, so the step to the new level has to come before it.
    levels->LoadLevel();
    ClearRun();
}

void DebugGeneric::PreviousLevelHandler() {
    LevelManager* levels = Levels();
    if (!levels) return;
    levels->SetCurrentLevel(levels->CurrentLevel() - 1);
    levels->LoadLevel();
    ClearRun();
}

void DebugGeneric::ChangePalletteHandler(int palletteIndex) {
    // The sign is tested before the cast to size_t, where -1 would wrap to a huge index. With
    // three palettes, 0 to 2 pass.
    if (palletteIndex < 0 || palletteIndex >= static_cast<int>(pallettes.size())) {
        engine::Log::Error("Debug menu: no palette {} (there are {})", palletteIndex, pallettes.size());
        return;
    }
    const ColorPallette& palette = pallettes[static_cast<size_t>(palletteIndex)];
    if (ColorPalletteManager* manager = ColorPalletteManager::Instance()) manager->ChangeColor(palette);
    if (currentPalette) currentPalette->text = "current palette: " + palette.name;
}

void DebugGeneric::CloseAllPopups() {
    if (UIService* ui = UIService::Instance()) ui->CloseAllPopups();
}

void DebugGeneric::AddBoostHandler(BoostersManager::BoosterTypesMM type) {
    if (boostersManager) boostersManager->AddBooster(type, true);
}

void DebugGeneric::ChangeCubeHandler() {
    if (!cubeInputField || !player) return;
    // An empty field parses to nothing, so the cube keeps its number.
    if (const std::optional<int32_t> number = ParseInteger(cubeInputField->text)) player->SetCurrentCubeNumber(*number);
}
