/*
 * Gives each ranking test a running engine, the registered templates and one manager, created in
 * that order so that objects can be made from a template path right away.
 */
#pragma once
// Shared set-up of the ranking tests: a harness with the ranking's templates and a manager.
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/testing/test_harness.h"
#include "screens/ranking/ranking_templates.h"
#include "screens/ranking/tournament_ranking_manager.h"

#include <gtest/gtest.h>

class RankingTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetAssetsFolder(TWOFOLD_ASSETS_DIR);
        RegisterRankingTemplates();
        manager = engine::GameObject::Create("TournamentRankingManager")->AddComponent<TournamentRankingManager>();
    }
    template <typename T>
    T* Make(const std::string& path) {
        // Returns null both when the path yields no object and when the object lacks a T, so
        // callers can't tell the two apart.
        engine::GameObject* object = engine::Resources::Instantiate(path);
        return object ? object->GetComponent<T>() : nullptr;
    }

    engine::testing::Harness h;
    TournamentRankingManager* manager = nullptr;
};
