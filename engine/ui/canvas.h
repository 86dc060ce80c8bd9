#pragma once
// A screen-space overlay that holds a tree of UI elements. The canvas scales its content from a reference
// resolution to the real screen, so layouts made for the portrait 540 x 960 window keep their proportions
// on any phone. Canvases draw in ascending sort order (equal orders in the order they were enabled), and
// a canvas nested inside another canvas's tree is an ordinary element of the outer one.
#include "engine/core/component.h"
#include "engine/ui/ui_geometry.h"

#include <vector>

namespace engine {

class Canvas : public Component {
public:
    Vec2 referenceResolution{540, 960};  // canvas units at which a scale factor of 1 applies
    // 0 follows the screen's width, 1 its height; values between blend the two logarithmically.
    float matchWidthOrHeight = 0;
    // True: never scale past what fits both sides, so a screen wider than the reference (a landscape
    // desktop window) shows the layout whole instead of cutting off its top and bottom. With the
    // width matched (0), screens narrower than the reference scale exactly as without it.
    bool shrinkToFit = false;
    int sortOrder = 0;  // higher draws on top and is hit first

    // Screen pixels per canvas unit for the current screen size.
    float ScaleFactor() const;
    // The canvas's own space: the whole screen, in canvas units from the bottom-left corner.
    UISpace RootSpace() const;
    // True when no ancestor object carries a Canvas.
    bool IsRoot() const;

    // Screen size in pixels, as the window (or the test harness) reports it.
    static Vec2 ScreenSize();
    // Enabled root canvases in drawing order.
    static std::vector<Canvas*> RootCanvasesInOrder();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
