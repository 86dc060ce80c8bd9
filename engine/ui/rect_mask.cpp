#include "engine/ui/rect_mask.h"

// RectMask carries only settings; the canvas traversal applies it (see ui_element.cpp).
