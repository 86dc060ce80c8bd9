// A headless frame with the tournament ranking window open: eight customizable rows of crown, name,
// score and a changing ping (the richest rows the game makes), the pings drawing a new value every
// frame in the "every frame" case and once a second (as set in the data) in the other.
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/testing/test_harness.h"
#include "screens/ranking/customizable_ranking_player.h"
#include "screens/ranking/fake_ping_tab_mb.h"
#include "screens/ranking/ranking_templates.h"
#include "screens/ranking/tournament_ranking.h"
#include "screens/ranking/tournament_ranking_manager.h"

#include <benchmark/benchmark.h>

namespace {

void RankingFrame(benchmark::State& state, bool pingEveryFrame) {
    engine::testing::Harness h;
    engine::Resources::SetAssetsFolder(TWOFOLD_ASSETS_DIR);
    RegisterRankingTemplates();
    auto* manager = engine::GameObject::Create("TournamentRankingManager")->AddComponent<TournamentRankingManager>();
    TournamentRanking* ranking = manager->OpenTournamentRankingManager();
    for (int i = 0; i < 8; ++i) {
        auto* row = engine::Resources::Instantiate("Ranking/CustomizableRow")->GetComponent<CustomizableRankingPlayer>();
        std::vector<std::unique_ptr<RankingTab>> tabs;
        tabs.push_back(std::make_unique<PlayerCrownPositionTab>(i));
        tabs.push_back(std::make_unique<PlayerNameTab>("Player" + std::to_string(i)));
        tabs.push_back(std::make_unique<PlayerScoreTab>(1000 * (8 - i)));
        tabs.push_back(std::make_unique<FakePingTab>(20, 400));
        row->Setup(std::move(tabs));
        ranking->InitPlayer(row);
    }
    if (pingEveryFrame)
        for (FakePingTabMB* ping : ranking->Owner().GetComponentsInChildren<FakePingTabMB>()) ping->timerToCheck = 0;
    h.Frames(10);
    for (auto _ : state) h.Frame();
    state.counters["rows"] = static_cast<double>(ranking->PlayerRanks().size());
}

void BM_RankingWindowFrame(benchmark::State& state) { RankingFrame(state, false); }
void BM_RankingWindowFramePingEveryFrame(benchmark::State& state) { RankingFrame(state, true); }

BENCHMARK(BM_RankingWindowFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RankingWindowFramePingEveryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
