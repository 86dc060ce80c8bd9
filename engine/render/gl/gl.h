#pragma once
// The OpenGL API of the renderer. The renderer uses only what OpenGL ES 3.0 and desktop OpenGL 3.3 core
// have in common, declared by the ES 3.0 header; on desktop the calls resolve in the GL library.
// Private to engine/render and engine/window.
#include <GLES3/gl3.h>
