/*
 * Arranges active children in equal cells by writing their anchors, sizes and positions. Apply
 * first corrects the column count, then optionally sets its own height from ContentHeight, then
 * places the children in order. Counting and placing skip the same inactive or dying children, so
 * the height matches the rows used.
 */
#include "engine/ui/grid_layout.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>

namespace engine {

int GridLayout::ActiveChildCount() const {
    int n = 0;
    for (Transform* c : GetTransform().Children())
        if (c->Owner().ActiveSelf() && !c->Owner().IsBeingDestroyed()) ++n;
    return n;
}

float GridLayout::ContentHeight() const {
    const int cols = std::max(1, columns);
    // Rounds up: 7 children in 3 columns give 9 / 3 = 3 rows, and no children give 0.
    const int rows = (ActiveChildCount() + cols - 1) / cols;
    return padding.top + padding.bottom + static_cast<float>(rows) * cellSize.y +
           static_cast<float>(std::max(0, rows - 1)) * spacing.y;
}

void GridLayout::Apply(const UIRect& parentRect) {
    if (columns < 1) {
        Log::Warning("GridLayout on '{}' has {} columns; using 1", Owner().Name(), columns);
        columns = 1;
    }
    // Anchors already supply part of the height, so sizeDelta holds the rest: content 500
    // stretched over a parent of 300 needs 200.
    if (fitHeight) {
        if (auto* own = GetComponent<RectTransform>())
            own->sizeDelta.y = ContentHeight() - (own->anchorMax.y - own->anchorMin.y) * parentRect.Height();
    }
    int index = 0;
    for (Transform* c : GetTransform().Children()) {
        GameObject& child = c->Owner();
        if (!child.ActiveSelf() || child.IsBeingDestroyed()) continue;
        const int col = index % columns;
        const int row = index / columns;
        // Advances before the RectTransform check, so a child without one leaves its cell empty.
        ++index;
        auto* rt = child.GetComponent<RectTransform>();
        if (!rt) continue;
        const float left = padding.left + static_cast<float>(col) * (cellSize.x + spacing.x);
        const float top = padding.top + static_cast<float>(row) * (cellSize.y + spacing.y);
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->sizeDelta = cellSize;
        // Measured from the parent's top-left corner with y up, hence the minus sign: a 100 x 100
        // first cell without padding and a centred pivot lands at (50, -50).
        rt->anchoredPosition = {left + rt->pivot.x * cellSize.x, -(top + (1 - rt->pivot.y) * cellSize.y)};
    }
}

}  // namespace engine
