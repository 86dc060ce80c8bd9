#pragma once
// Places the active children of its object in a grid of equal cells, left to right and top to bottom,
// from the top-left corner of its rectangle. The children's anchors and sizes are overwritten (their
// pivots are kept). Optionally grows its own height to fit the rows, which is what a scroll view's
// content needs.
#include "engine/core/component.h"
#include "engine/ui/ui_geometry.h"

namespace engine {

struct UIPadding {
    float left = 0, right = 0, top = 0, bottom = 0;  // canvas units
};

class GridLayout : public Component {
public:
    Vec2 cellSize{100, 100};  // canvas units
    Vec2 spacing{0, 0};       // canvas units between cells
    int columns = 1;          // at least 1
    UIPadding padding;
    bool fitHeight = true;  // set the object's height to the rows it holds

    // Lays out the children now; `parentRect` is the rectangle of this object's parent, in its own space
    // (needed to size a vertically stretched object).
    void Apply(const UIRect& parentRect);
    // Height the children need, canvas units.
    float ContentHeight() const;

private:
    int ActiveChildCount() const;
};

}  // namespace engine
