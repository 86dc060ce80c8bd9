/*
 * Fills the ranking window with fixed sample data so that its row layouts can be viewed by hand.
 * Each show handler asks the manager for a new window, instantiates row templates, gives each row
 * its data and then hands it to InitPlayer. The two customizable handlers share one helper and
 * differ in the tabs they supply. Without a manager or a window the handlers do nothing.
 */
#include "screens/ranking/tournament_ranking_test.h"

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "screens/ranking/customizable_ranking_player.h"
#include "screens/ranking/default_ranking_player.h"
#include "screens/ranking/tournament_ranking.h"
#include "screens/ranking/tournament_ranking_manager.h"
#include "screens/test_scene_start.h"

#include <functional>

namespace {
TournamentRanking* Open() {
    TournamentRankingManager* manager = TournamentRankingManager::Instance();
    return manager ? manager->OpenTournamentRankingManager() : nullptr;
}

// Eight customizable rows, each with the tabs `tabs` makes.
void ShowCustomizable(const std::string& rowTemplate, const std::function<std::vector<std::unique_ptr<RankingTab>>()>& tabs) {
    TournamentRanking* ranking = Open();
    if (!ranking) return;
    for (int i = 0; i < 8; ++i) {
        engine::GameObject* object = engine::Resources::Instantiate(rowTemplate);
        auto* row = object ? object->GetComponent<CustomizableRankingPlayer>() : nullptr;
        // A missing template, or one without the row component, ends the filling here; the window
        // stays open with the rows added so far.
        if (!row) return;
        // The factory is called anew for each row because the tabs are held by unique_ptr: they
        // cannot be copied, so one vector could not serve eight rows.
        row->Setup(tabs());
        ranking->InitPlayer(row);
    }
}
}  // namespace

void TournamentRankingTest::OnCreate() { StartRoutine(StartTestScene(false)); }

void TournamentRankingTest::OnDefaultShowRankingManagerHandler() {
    TournamentRanking* ranking = Open();
    if (!ranking) return;
    // Positions start at 0 and are given outright. Nothing here sorts by score, so the last row
    // keeps position 3 although its 2412989 is the largest.
    const struct {
        int position;
        const char* name;
        int score;
    } rows[] = {{0, "Test1", 888}, {1, "Test2", 777}, {2, "Test3", 333}, {3, "Test4", 2412989}};
    for (const auto& r : rows) {
        engine::GameObject* object = engine::Resources::Instantiate(defaultRankingPlayerTemplate);
        auto* row = object ? object->GetComponent<DefaultRankingPlayer>() : nullptr;
        if (!row) return;
        row->Setup(r.position, r.name, r.score);
        ranking->InitPlayer(row);
    }
}

void TournamentRankingTest::OnCustomizableTwoShowRankingManagerHandler() {
    ShowCustomizable(customizablePlayerTemplate, [] {
        std::vector<std::unique_ptr<RankingTab>> tabs;
        tabs.push_back(std::make_unique<PlayerNameTab>("Test1"));
        tabs.push_back(std::make_unique<PlayerScoreTab>(5555));
        return tabs;
    });
}

void TournamentRankingTest::OnCustomizableThreeShowRankingManagerHandler() {
    ShowCustomizable(customizablePlayerTemplate, [] {
        std::vector<std::unique_ptr<RankingTab>> tabs;
        // The order of the pushes is the order in the vector the row receives. The values are the
        // same for all eight rows, so each one is given position 1.
        tabs.push_back(std::make_unique<PlayerCrownPositionTab>(1));
        tabs.push_back(std::make_unique<PlayerNameTab>("Test1"));
        tabs.push_back(std::make_unique<PlayerScoreTab>(5555));
        tabs.push_back(std::make_unique<FakePingTab>(20, 400));
        return tabs;
    });
}

void TournamentRankingTest::OnCloseRankingManagerHandler() {
    if (TournamentRankingManager* manager = TournamentRankingManager::Instance()) manager->CloseTournamentRankingManager();
}
