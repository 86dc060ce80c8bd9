#pragma once
// The start of the development scenes of the side screens (ranking, emoji meter): they need the UI
// service and the input manager of the start-up scene. When those are not running yet (the scene was
// loaded on its own) the scene at build index 0 is loaded beside it first; when they are (the normal
// `--scene` start goes through the start-up scene) nothing is loaded again, since a second start-up
// would replace the scene. Then the input manager is switched off, so taps reach only the scene's
// buttons, and the screen fades in.
#include "engine/core/routine.h"

// `logLoadMode`: write the development trace that names the additive load mode before loading.
engine::Routine StartTestScene(bool logLoadMode);
