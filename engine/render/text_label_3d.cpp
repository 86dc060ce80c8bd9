#include "engine/render/text_label_3d.h"

// TextLabel3D is plain settings; the renderer rasterises and caches its text.
