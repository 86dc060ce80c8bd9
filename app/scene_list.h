#pragma once
// The game's build list and templates.
//   0 "Login"      deep-link login (the first scene of a normal start)
//   1 "Init"       start-up managers and the services that live for the whole run
//   2 "Menu"       the main screen
//   3 "Gameplay"   a run
//   4 "EngineDemo" development scene: falling boxes, labels, bursts and a popup
#include "sdk/api/deployment_settings.h"

#include <string>

struct StartOptions {
    std::string scene;  // start straight in this scene after the start-up managers; empty: normal start
    bool autoplay = false;
    int autoplayRuns = 0;           // with autoplay: quit after this many runs ended on the menu (0: never)
    bool autoplayKeepCoins = true;  // with autoplay: keep a run's coins for a video (false: give them up)
    ZenkoSDK::DeploymentSettings deployment;
};

// Registers the scenes and templates and asks for the first scene. False (logged) for an unknown scene.
bool RegisterGame(const StartOptions& options);

// Settings of the start, read by the scene builders.
const StartOptions& CurrentStartOptions();
