/*
 * Implements Graphic's pure virtual Populate with an empty body, adding no draw commands.
 */
#include "engine/ui/input_surface.h"

namespace engine {

void InputSurface::Populate(const UIElement&, UIDrawList&) const {}

}  // namespace engine
