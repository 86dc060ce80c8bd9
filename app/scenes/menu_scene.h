#pragma once
// The Menu scene: the main screen, where a run starts.
#include "engine/core/scene.h"

void BuildMenuScene(engine::Scene& scene);
