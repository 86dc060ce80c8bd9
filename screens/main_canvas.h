#pragma once
// The main screen and the pause screen, laid out for the 540 x 960 portrait reference.
//
// BuildMainCanvas: the Menu scene's screen: energy with its restore countdown, coin and XP indicators
// (each with a one-line caption), the shop control, PLAY, the music and vibration switches, the
// marketplace panel offered for lack of energy and the (empty) shop panel.
//
// AddPauseScreen: the Gameplay scene's pause control and pause screen (current and best score, the
// run's coins, resume, leave, the switches) and the keep-coins panel shown when leaving with coins.
namespace engine {
class Text;
class Transform;
}  // namespace engine
class CanvasController;

CanvasController* BuildMainCanvas();

// Builds under `hud`; returns the controller. `coinLabel` receives the pause screen's coin label.
CanvasController* AddPauseScreen(engine::Transform& hud, engine::Text*& coinLabel);
