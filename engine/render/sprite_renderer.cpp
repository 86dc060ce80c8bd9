#include "engine/render/sprite_renderer.h"

// SpriteRenderer is plain settings; the renderer loads its image and draws it.
