#pragma once
// Turns the canvases into draw commands, back to front: canvases by sort order, then each tree depth
// first (later siblings on top). Inactive objects and disabled components add nothing; canvas group
// alpha multiplies every colour; masks clip.
#include "engine/render/ui_draw_list.h"

namespace engine {

// Appends this frame's UI to `list` (which the caller clears).
void BuildUIDrawList(UIDrawList& list);

}  // namespace engine
