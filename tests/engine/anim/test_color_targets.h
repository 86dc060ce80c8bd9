#pragma once
// Stand-ins for the components that show a colour (an image, a renderer) and for a group fader.
#include "engine/anim/color_target.h"
#include "engine/core/component.h"

namespace engine::testing {

struct FakeGraphic : Component, IColorTarget {
    Color color{1, 1, 1, 1};
    Color GetAnimatedColor() const override { return color; }
    void SetAnimatedColor(Color c) override { color = c; }
};

struct FakeGroup : Component, IColorTarget {
    float alpha = 1;
    Color GetAnimatedColor() const override { return {1, 1, 1, alpha}; }
    void SetAnimatedColor(Color c) override { alpha = c.a; }
    ColorTargetKind AnimatedColorKind() const override { return ColorTargetKind::Group; }
};

}  // namespace engine::testing
