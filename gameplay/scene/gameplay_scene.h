#pragma once
// The "Gameplay" scene, built in code from the gameplay's data assets (assets/Datas/Gameplay.json,
// CubeColors.json, Palettes.json, Sequences/*.json and assets/Animations/): the board with its lanes,
// borders, lose zone and doors, the launcher with its aim strip, the cube pool and template, the score
// view, the effects, the camera and the managers that run a game.
//
// Run on its own (tests, benchmarks, a development start) it also makes the run-wide services it needs
// when no earlier scene made them: the frame-loop service, the input manager with its full-screen input
// surface, the UI service with its popup canvas, audio and haptics.
namespace engine {
class Scene;
}

void BuildGameplayScene(engine::Scene& scene);

// The run-wide services the scene relies on, made only where none is alive.
void EnsureGameplayServices();
