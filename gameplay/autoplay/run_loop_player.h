#pragma once
// The built-in player's hands outside the board: it plays the whole loop as a person would. On the
// menu it presses PLAY; after a loss it continues once when the continue offer shows, keeps the coins
// when there are any (both by watching the video to its end and closing it), and otherwise plays
// again; a lose popup that offers nothing it can take (its ads never come) is left through Menu. The
// aiming on the board is the Autoplayer's. It survives scene loads; one per start.
#include "engine/core/component.h"
#include "engine/core/math.h"

class RunLoopPlayer : public engine::Component {
public:
    float lookSeconds = 1.5f;     // real seconds spent on a screen before pressing on it
    float giveUpSeconds = 30.0f;  // real seconds on a lose popup before leaving it through Menu
    bool keepCoins = true;        // after a loss with coins: watch the video and keep them (false: give them up)
    int runs = 0;                 // quit the app when this many runs have ended back on the menu; 0: play on

    int PlaysPressed() const { return plays; }
    int ContinuesPressed() const { return continues; }
    int KeepCoinsPressed() const { return keeps; }
    int VideosWatched() const { return videos; }

    void OnCreate() override;
    void OnUpdate() override;

private:
    void ReportContinuedRun();
    // Makes `at` the current screen; true once it has been looked at for lookSeconds.
    bool Looked(const void* at);
    bool OnVideo();
    bool OnMenu();
    bool OnLosePopup();
    bool TapNamed(const char* name);
    static void Tap(engine::Vec2 at);

    float onScreen = 0;  // real seconds on the current screen
    const void* screen = nullptr;
    int plays = 0, continues = 0, keeps = 0, videos = 0;
    bool inRun = false;      // PLAY was pressed and the menu has not shown again
    bool reported = false;   // the open lose popup's state was logged
    bool continued = false;  // a continue was pressed; the continued run's state is logged once it plays
};
