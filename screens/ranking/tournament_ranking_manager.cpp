/*
 * Instantiates the ranking window from a template and destroys it again on request. Creation
 * claims the shared instance slot and destruction releases it, which is how callers reach the
 * manager without holding a pointer. Opening stores the window's component in a handle, and
 * closing works from that handle alone.
 */
#include "screens/ranking/tournament_ranking_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_instance.h"
#include "screens/ranking/tournament_ranking.h"

namespace {
using Instances = engine::SceneInstance<TournamentRankingManager, engine::InstancePolicy::FirstWins>;
}

TournamentRankingManager* TournamentRankingManager::Instance() { return Instances::Get(); }

void TournamentRankingManager::OnCreate() { Instances::Claim(this); }

void TournamentRankingManager::OnDestroy() { Instances::Release(this); }

TournamentRanking* TournamentRankingManager::OpenTournamentRankingManager() {
    engine::GameObject* window = engine::Resources::Instantiate(rankingTemplate);
    TournamentRanking* ranking = window ? window->GetComponent<TournamentRanking>() : nullptr;
    // Without the component the handle would stay empty and a later close could not reach this
    // window, so it is destroyed here and null is stored and returned.
    if (window && !ranking) {
        engine::Log::Error("Ranking template '{}' has no TournamentRanking", rankingTemplate);
        engine::GameObject::Destroy(window);
    }
    tournamentRanking = ranking;
    return ranking;
}

void TournamentRankingManager::CloseTournamentRankingManager() {
    if (TournamentRanking* ranking = tournamentRanking.Get()) engine::GameObject::Destroy(&ranking->Owner());
}
