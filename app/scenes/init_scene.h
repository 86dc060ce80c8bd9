#pragma once
// The Init scene: the services that live for the whole run (update service, UI service with the screen
// fade and popups, input manager) and the start-up component that creates the managers and loads the
// first level.
#include "engine/core/scene.h"

#include <string>

// `sceneInsteadOfLevel`: when not empty, the start-up loads that scene instead of the level.
void BuildInitScene(engine::Scene& scene, const std::string& sceneInsteadOfLevel);
