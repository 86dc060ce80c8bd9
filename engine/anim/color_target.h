#pragma once
// What an animation clip's colour and opacity curves drive. Any component that shows a colour (a UI
// image or text, a sprite or mesh renderer) can implement it to become animatable; the animator finds it
// on the animated object with GetComponent.
//
//   class Image : public Component, public IColorTarget {
//       Color GetAnimatedColor() const override { return color; }
//       void SetAnimatedColor(Color c) override { color = c; }
//   };
//
// Opacity is the colour's alpha. A fader that dims a whole subtree (a canvas group) reports itself as
// ColorTargetKind::Group: opacity curves then drive its alpha in preference to the object's own graphic,
// and colour curves skip it.
#include "engine/core/math.h"

namespace engine {

enum class ColorTargetKind {
    Graphic,  // one coloured thing: colour curves set its colour, opacity curves its alpha
    Group,    // an alpha applied to a subtree: only opacity curves drive it
};

class IColorTarget {
public:
    virtual ~IColorTarget() = default;
    virtual Color GetAnimatedColor() const = 0;
    virtual void SetAnimatedColor(Color color) = 0;
    virtual ColorTargetKind AnimatedColorKind() const { return ColorTargetKind::Graphic; }
};

}  // namespace engine
