#pragma once
// The development scene "TournamentRankingTest": the ranking window opened from four buttons.
namespace engine {
class Scene;
}

void BuildTournamentRankingScene(engine::Scene& scene);
