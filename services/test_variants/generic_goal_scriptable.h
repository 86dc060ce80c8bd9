#pragma once
// A data asset of per-level goals: {"autoReset": bool, "goals": [goal, ...]}, one goal per level (the
// goal of level L at index L). T is a goal type readable from JSON (from_json).
//
// CurrentGoal works on a run-time copy (the clone), so goals changed during play never touch the
// asset. Past the last goal, an asset with autoReset starts again: it stores level 0 and gives the
// first goal of a fresh copy; without autoReset that is an error (std::logic_error "not implemented").
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/storage/key_value_store.h"
#include "services/level_manager.h"
#include "services/test_variants/active_on_level.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

template <typename T>
class GenericGoalScriptable {
public:
    // The asset at `path` under assets/ (without ".json"); nothing (logged) when it is missing or malformed.
    static std::optional<GenericGoalScriptable> Load(const std::string& path) {
        const std::optional<nlohmann::json> json = engine::Resources::LoadJson(path);
        if (!json) {
            engine::Log::Error("Goal asset '{}' is missing", path);
            return std::nullopt;
        }
        return FromJson(*json, path);
    }
    static std::optional<GenericGoalScriptable> FromJson(const nlohmann::json& json, const std::string& name) {
        GenericGoalScriptable asset;
        try {
            asset.autoReset = json.value("autoReset", false);
            if (json.contains("goals")) asset.goals = json.at("goals").get<std::vector<T>>();
        } catch (const std::exception& e) {
            engine::Log::Error("Goal asset '{}' is malformed: {}", name, e.what());
            return std::nullopt;
        }
        return asset;
    }

    // The goal of the current level, from the clone (made on first use). A negative level counts as
    // past the last goal.
    T CurrentGoal() {
        if (!clone) clone = goals;
        const int level = ActiveOnLevel::LevelSource();
        if (level >= 0 && level < LevelsCount()) return (*clone)[static_cast<size_t>(level)];
        if (!autoReset) throw std::logic_error("not implemented: the level runs past the goals and the asset does not reset");
        if (goals.empty()) throw std::out_of_range("the goal asset has no goals");
        SetStoredLevel(0);
        clone = goals;
        return clone->front();
    }
    // The goal at `index` of a fresh copy; std::out_of_range outside the list.
    T GetGoalByIndex(int index) const {
        const std::vector<T> copy = goals;
        if (index < 0 || index >= LevelsCount()) throw std::out_of_range("no goal at index " + std::to_string(index));
        return copy[static_cast<size_t>(index)];
    }
    int LevelsCount() const { return static_cast<int>(goals.size()); }

    bool autoReset = false;
    std::vector<T> goals;
    std::optional<std::vector<T>> clone;  // the run-time copy; none until CurrentGoal first runs

private:
    static void SetStoredLevel(int level) {
        if (LevelManager::Instance)
            LevelManager::Instance->SetCurrentLevel(level);
        else
            engine::Store::SetInt(LevelManager::CURRENT_LEVEL_KEY, level);
    }
};
