#pragma once
// Clips everything below its object to the object's rectangle: drawing is cut at the edges and presses
// outside it miss the clipped elements. Scroll views put one on their viewport.
#include "engine/core/component.h"

namespace engine {

class RectMask : public Component {
public:
    // Elements entirely outside the rectangle are dropped from the draw list, not only clipped.
    bool cull = true;
};

}  // namespace engine
