#pragma once
// EngineDemo: a development scene that shows what the engine does. Numbered boxes fall onto a board and
// bounce, every face shows the box's number, a burst plays where a box lands, and a button toggles a
// popup.
#include "engine/core/scene.h"

void BuildEngineDemoScene(engine::Scene& scene);
