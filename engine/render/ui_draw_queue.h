#pragma once
// The UI draw list of the current frame. The UI module fills it during the frame, at the latest in its
// BeforeRender; the renderer draws it over the 3D scene in its Render and clears it. Headless, nothing
// draws it: a list left from an earlier frame is dropped the first time Get() is called in a new frame,
// so after a frame a test still reads what the UI asked to draw in it.
#include "engine/render/ui_draw_list.h"

namespace engine {

class UIDrawQueue {
public:
    static UIDrawList& Get();
    // The renderer, after drawing.
    static void Clear();
};

}  // namespace engine
