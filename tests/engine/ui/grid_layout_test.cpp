/*
 * Lays children out with a GridLayout and checks their screen rectangles and the height the grid
 * gives its panel. Placement happens during a frame, so the tests run one after setting up the
 * grid and before reading positions. One case covers an inactive child, the other a column count
 * of zero.
 */
#include "engine/ui/grid_layout.h"

#include "ui_test_util.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(GridLayoutTest, PlacesActiveChildrenRowByRowFromTheTopLeftAndFitsItsHeight) {
    engine::testing::Harness h;
    Canvas* canvas = uitest::MakeCanvas();
    auto* panel = GameObject::Create("Panel", &canvas->GetTransform())->AddComponent<RectTransform>();
    panel->SetAnchors({0, 1}, {0, 1});
    panel->pivot = {0, 1};
    panel->sizeDelta = {300, 10};
    auto* grid = panel->Owner().AddComponent<GridLayout>();
    grid->columns = 2;
    grid->cellSize = {100, 50};
    grid->spacing = {10, 5};
    // Left is 7, top 3 and bottom 4: the first cell starts at x 7, with its upper edge at 960 - 3
    // = 957.
    grid->padding = {7, 0, 3, 4};
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) {
        cells.push_back(GameObject::Create("Cell", &panel->GetTransform())->AddComponent<RectTransform>());
        cells.back()->pivot = {0.5f, 0.5f};
    }
    cells[1]->Owner().SetActive(false);  // skipped, the next cell takes its place
    h.Frame();

    // Panel: top-left of the 540 x 960 screen; rows of 50 with 5 between, columns of 100 with 10 between.
    const UIRect expected[] = {
        {{7, 907}, {107, 957}}, {}, {{117, 907}, {217, 957}}, {{7, 852}, {107, 902}}, {{117, 852}, {217, 902}}};
    // Cell 1 is inactive and has an empty placeholder. Cell 2 moves up to x 7 + 100 + 10 = 117,
    // and cell 3 opens the second row at 957 - 50 - 5 = 902.
    for (int i : {0, 2, 3, 4}) {
        const UIRect r = cells[static_cast<size_t>(i)]->ScreenRect();
        EXPECT_NEAR(r.min.x, expected[i].min.x, 1e-3f) << i;
        EXPECT_NEAR(r.min.y, expected[i].min.y, 1e-3f) << i;
        EXPECT_NEAR(r.max.x, expected[i].max.x, 1e-3f) << i;
        EXPECT_NEAR(r.max.y, expected[i].max.y, 1e-3f) << i;
    }
    EXPECT_FLOAT_EQ(grid->ContentHeight(), 3 + 50 + 5 + 50 + 4);
    // The starting height of 10 is replaced by the content's 112, from two rows for four active
    // cells.
    EXPECT_FLOAT_EQ(panel->sizeDelta.y, grid->ContentHeight());
}

TEST(GridLayoutTest, ZeroColumnsIsLoggedAndTreatedAsOne) {
    engine::testing::Harness h;
    Canvas* canvas = uitest::MakeCanvas();
    auto* panel = GameObject::Create("Panel", &canvas->GetTransform())->AddComponent<RectTransform>();
    auto* grid = panel->Owner().AddComponent<GridLayout>();
    grid->columns = 0;
    auto* a = GameObject::Create("A", &panel->GetTransform())->AddComponent<RectTransform>();
    auto* b = GameObject::Create("B", &panel->GetTransform())->AddComponent<RectTransform>();
    h.Frame();
    EXPECT_TRUE(h.Log().ContainsSubstring("0 columns"));
    // Equal x with B lower than A means a single column.
    EXPECT_EQ(a->anchoredPosition.x, b->anchoredPosition.x);
    EXPECT_LT(b->anchoredPosition.y, a->anchoredPosition.y);
}

}  // namespace
}  // namespace engine
