/*
 * Builds a scrolling two-column list and checks clipping, hit testing, dragging, gliding and the
 * normalized position. The grid sets the content's height during a frame, and that height less the
 * viewport's 300 is the distance the list can scroll. The content hangs from the top edge, so its
 * anchoredPosition.y is 0 at the top of the list and grows as the list scrolls down. Tests call
 * Build first, with the item count that gives the range they need.
 */
#include "engine/ui/scroll_view.h"

#include "engine/render/ui_draw_queue.h"
#include "engine/ui/event_system.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/rect_mask.h"
#include "ui_test_util.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A 200 x 300 viewport at (100, 100) over a two-column grid of 100 x 100 cells: the shop's list.
class ScrollViewTest : public ::testing::Test {
protected:
    void Build(int items) {
        GameObject* view = uitest::MakeRect("View", canvas->GetTransform(), {100, 100}, {200, 300});
        view->AddComponent<UIImage>();  // catches drags between the cells
        scroll = view->AddComponent<ScrollView>();
        auto* viewport = GameObject::Create("Viewport", &view->GetTransform())->AddComponent<RectTransform>();
        viewport->Stretch();
        content = GameObject::Create("Content", &viewport->GetTransform())->AddComponent<RectTransform>();
        // Anchored across the top edge with the pivot on it, so a taller content grows downward
        // and keeps its top in place.
        content->SetAnchors({0, 1}, {1, 1});
        content->pivot = {0.5f, 1};
        content->sizeDelta = {0, 0};
        auto* grid = content->Owner().AddComponent<GridLayout>();
        grid->columns = 2;
        grid->cellSize = {100, 100};
        for (int i = 0; i < items; ++i) {
            auto* cell = GameObject::Create("Cell" + std::to_string(i), &content->GetTransform())->AddComponent<RectTransform>();
            // The sprite name lets CellCommands tell cells from the view's own background image.
            cell->Owner().AddComponent<UIImage>()->sprite = "cell";
        }
        scroll->SetViewport(viewport);
        scroll->SetContent(content);
        // Until this frame the content's height is 0, which would leave nothing to scroll.
        h.Frame();  // lays the grid out
    }

    int CellCommands() const {
        int n = 0;
        for (const UIDrawCommand& c : UIDrawQueue::Get().commands)
            if (c.sprite == "cell") ++n;
        return n;
    }

    engine::testing::Harness h;
    Canvas* canvas = uitest::MakeCanvas();
    ScrollView* scroll = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(ScrollViewTest, ViewportClipsDrawingAndCullsCellsOutsideIt) {
    Build(10);  // five rows, 500 tall; three rows show
    // Build adds no RectMask itself, so the scroll view setup has to supply it.
    ASSERT_NE(scroll->Viewport()->GetComponent<RectMask>(), nullptr);
    // Three visible rows of two; the other four cells must issue no draw command at all.
    EXPECT_EQ(CellCommands(), 6);
    for (const UIDrawCommand& c : UIDrawQueue::Get().commands) {
        if (c.sprite != "cell") continue;
        EXPECT_EQ(c.clipMin, Vec2(100, 100));
        EXPECT_EQ(c.clipMax, Vec2(300, 400));
    }
}

TEST_F(ScrollViewTest, PressOutsideTheViewportMissesCellsUnderIt) {
    Build(10);
    // Cell 6 (row 3) lies at y 0..100, below the viewport.
    EXPECT_EQ(EventSystem::Current()->Raycast({150, 50}), nullptr);
    // The top row spans y 300..400 and its first cell x 100..200.
    EXPECT_EQ(EventSystem::Current()->Raycast({150, 350}), &content->GetTransform().GetChild(0)->Owner());
}

TEST_F(ScrollViewTest, DraggingMovesTheContentAndItStaysInsideTheEdges) {
    Build(10);  // may scroll 200
    // Without inertia the content stops where the drag leaves it, so exact positions can be
    // checked.
    scroll->inertia = false;
    h.Drag({150, 150}, {150, 250}, 10);
    EXPECT_NEAR(content->anchoredPosition.y, 100, 1e-3f);
    // Normalized 1 is the top and 0 the bottom: 100 of 200 scrolled gives 0.5. The next drag asks
    // for 400 more and stops at 200; the last goes back 280 and stops at 0.
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.5f, 1e-4f);
    h.Drag({150, 150}, {150, 550}, 10);
    EXPECT_NEAR(content->anchoredPosition.y, 200, 1e-3f);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0);
    h.Drag({150, 390}, {150, 110}, 10);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3f);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);
}

TEST_F(ScrollViewTest, ContentShorterThanTheViewportStaysAtTheTop) {
    // Two rows make 200, less than the viewport's 300, so the range is zero and the drag must
    // leave no offset.
    Build(4);
    h.Drag({150, 150}, {150, 250}, 10);
    h.Frames(30);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3f);
}

TEST_F(ScrollViewTest, ReleasedContentGlidesOnThenStops) {
    Build(20);  // may scroll 700
    h.Drag({150, 150}, {150, 250}, 10);
    const float atRelease = content->anchoredPosition.y;
    EXPECT_GT(atRelease, 100);  // the release frame already glides
    h.Frame();
    EXPECT_GT(content->anchoredPosition.y, atRelease);
    EXPECT_TRUE(h.FramesUntil([&] { return scroll->Velocity() == Vec2(0, 0); }, 600));
    EXPECT_GT(content->anchoredPosition.y, 150);
    // Ending short of the 700 limit shows that the glide slowed to a stop by itself and was not
    // halted by the edge.
    EXPECT_LT(content->anchoredPosition.y, 700);
}

TEST_F(ScrollViewTest, TapOnACellClicksAndADragOverItScrollsInstead) {
    Build(20);
    std::vector<std::string> log;
    content->GetTransform().GetChild(0)->Owner().AddComponent<uitest::PressRecorder>(log);
    h.Tap({150, 350});
    EXPECT_EQ(log, (std::vector<std::string>{"Cell0:down", "Cell0:up", "Cell0:click"}));
    log.clear();
    scroll->inertia = false;
    h.Drag({150, 350}, {150, 380}, 3);
    // The cell handles presses but not drags, so the scroll view above it takes the 30-pixel drag.
    // The cell still gets its up, but no click.
    EXPECT_EQ(log, (std::vector<std::string>{"Cell0:down", "Cell0:up"}));
    EXPECT_NEAR(content->anchoredPosition.y, 30, 1e-3f);
}

TEST_F(ScrollViewTest, NormalizedPositionMovesTheContent) {
    Build(20);
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(content->anchoredPosition.y, 700, 1e-3f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->anchoredPosition.y, 350, 1e-3f);
}

}  // namespace
}  // namespace engine
