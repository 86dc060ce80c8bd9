// The ranking window: rows in order with alternating colours, and the manager that opens and closes it.
#include "screens/ranking/tournament_ranking.h"

#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "ranking_support.h"
#include "screens/ranking/default_ranking_player.h"

namespace {

using TournamentRankingWindow = RankingTest;

TEST_F(TournamentRankingWindow, RowsTakeTheEvenOddEvenColoursAndSitInTheGridInOrder) {
    TournamentRanking* ranking = manager->OpenTournamentRankingManager();
    ASSERT_NE(ranking, nullptr);
    std::vector<DefaultRankingPlayer*> rows;
    for (int i = 0; i < 3; ++i) {
        rows.push_back(Make<DefaultRankingPlayer>("Ranking/DefaultRow"));
        // Rows are added one at a time and coloured by their position, counted from 0: the first
        // and third take the even colour, the second the odd one.
        ranking->InitPlayer(rows.back());
    }
    EXPECT_EQ(rows[0]->Background()->color, ranking->evenRankColor);
    EXPECT_EQ(rows[1]->Background()->color, ranking->oddRankColor);
    EXPECT_EQ(rows[2]->Background()->color, ranking->evenRankColor);
    // If the two colours were equal, the three checks above would prove nothing about alternation.
    EXPECT_NE(ranking->evenRankColor, ranking->oddRankColor);
    const auto& children = ranking->playerGridContainer->GetTransform().Children();
    ASSERT_EQ(children.size(), 3u);
    // Compares transform addresses, so the grid must hold these very rows in the order they were
    // added, not copies.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(children[i], &rows[i]->GetTransform());
    ASSERT_EQ(ranking->PlayerRanks().size(), 3u);
    h.Frame();  // laid out top to bottom
    // Screen y grows upwards, so the first row's larger value means it sits above the second.
    EXPECT_GT(rows[0]->GetComponent<engine::RectTransform>()->ScreenRect().Center().y,
              rows[1]->GetComponent<engine::RectTransform>()->ScreenRect().Center().y);
}

TEST_F(TournamentRankingWindow, ARowIsAddedOnlyOnce) {
    TournamentRanking* ranking = manager->OpenTournamentRankingManager();
    auto* row = Make<DefaultRankingPlayer>("Ranking/DefaultRow");
    ranking->InitPlayer(row);
    // The repeat and the null must both be ignored. The count stays at 1, and the even colour at
    // the end shows that the repeat didn't recolour the row as a second one.
    ranking->InitPlayer(row);
    ranking->InitPlayer(nullptr);
    EXPECT_EQ(ranking->PlayerRanks().size(), 1u);
    EXPECT_EQ(row->Background()->color, ranking->evenRankColor);
}

TEST_F(TournamentRankingWindow, ASecondWindowStaysTheOnlyOneACloseRemoves) {
    TournamentRanking* first = manager->OpenTournamentRankingManager();
    TournamentRanking* second = manager->OpenTournamentRankingManager();
    // Handles turn false once their window is gone, so they can still be asked after the close,
    // where the raw pointers would dangle.
    engine::Handle<TournamentRanking> firstHandle = first, secondHandle = second;
    // The manager remembers just the latest window, so this close removes the second and leaves
    // the first open.
    manager->CloseTournamentRankingManager();
    h.Frame();
    EXPECT_TRUE(firstHandle);
    EXPECT_FALSE(secondHandle);
    manager->CloseTournamentRankingManager();  // the remembered window is gone: nothing happens
    h.Frame();
    EXPECT_TRUE(firstHandle);
}

TEST_F(TournamentRankingWindow, TheWindowsCloseButtonClosesItThroughTheManager) {
    // Held as a handle because the window is destroyed by its own button, and the check comes
    // after that.
    engine::Handle<TournamentRanking> ranking = manager->OpenTournamentRankingManager();
    ranking->CloseRanking();
    h.Frame();
    EXPECT_FALSE(ranking);
}

TEST_F(TournamentRankingWindow, TheFirstManagerStaysTheInstance) {
    // A second manager mustn't take over the instance, or windows opened by the first would be out
    // of reach of code that goes through Instance().
    engine::GameObject::Create("Later")->AddComponent<TournamentRankingManager>();
    EXPECT_EQ(TournamentRankingManager::Instance(), manager);
}

TEST_F(TournamentRankingWindow, AMissingTemplateOpensNothing) {
    manager->rankingTemplate = "Ranking/Nothing";
    EXPECT_EQ(manager->OpenTournamentRankingManager(), nullptr);
    // After the failed open there is no window to close, and the call has to return without doing
    // anything.
    manager->CloseTournamentRankingManager();
}

}  // namespace
