/*
 * Combines a graphic's colours and converts its laid-out rectangle into the screen-space form a
 * draw command holds.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/ui_element.h"

namespace engine {

Color Graphic::FinalColor(float groupAlpha) const {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * groupAlpha};
}

bool Graphic::StartCommand(const UIElement& element, UIDrawCommand& out) const {
    out.color = FinalColor(element.alpha);
    if (out.color.a <= 0) return false;
    const UISpace& s = element.space;
    if (element.clipped) {
        // Compares the upright bounds of the possibly rotated element, so one that passes may
        // still lie outside the clip; the clip limits copied below handle that.
        if (!s.ScreenBounds().Overlaps(element.clip)) return false;
        out.clipMin = element.clip.min;
        out.clipMax = element.clip.max;
    }
    // The renderer takes an unrotated rectangle and a turn about its centre.
    const Vec2 centre = s.toScreen.Apply(s.rect.Center());
    // The axis lengths carry the accumulated scale: a width of 100 with an x axis of length 2
    // gives a half width of 100 pixels.
    const Vec2 half =
        Vec2(s.rect.Width() * glm::length(s.toScreen.xAxis), s.rect.Height() * glm::length(s.toScreen.yAxis)) * 0.5f;
    out.min = centre - half;
    out.max = centre + half;
    out.rotationDegrees = s.toScreen.RotationDegrees();
    if (std::fabs(out.rotationDegrees) < 1e-4f) out.rotationDegrees = 0;
    return true;
}

}  // namespace engine
