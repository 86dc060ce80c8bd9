#pragma once
// The command line of the game executable.
#include <cstdint>
#include <optional>
#include <string>

struct AppOptions {
    bool headless = false;           // no window, no audio device; frames paced in real time at `frameTime`
    bool unpaced = false;            // frames as fast as the machine allows (headless, offscreen or windowed)
    int64_t frames = 0;              // quit cleanly after this many frames (0: run until quit)
    float frameTime = 1.0f / 60.0f;  // seconds of every headless frame, and of every frame when frameTimeGiven
    bool frameTimeGiven = false;     // --dt given: windowed and offscreen frames use it too (a seed replays)
    std::string dataDir;             // store and log; empty: the per-user data folder
    uint64_t seed = 0;               // 0: a seed from the clock
    bool seedGiven = false;
    std::string scene;           // start straight in this scene after the start-up managers
    std::string logLevel;        // what standard error shows; empty: errors only (the log file keeps everything)
    std::string screenshotFile;  // write a PNG of frame `screenshotFrame`
    int64_t screenshotFrame = 60;
    std::string settingsFile;    // deployment settings (platform address, signing secret file)
    std::string deepLink;        // the link the game was opened with
    bool autoplay = false;       // the built-in player aims and launches
    bool offscreen = false;      // render without a visible window (also chosen by SDL_VIDEODRIVER=offscreen)
    std::string frameTimesFile;  // each frame's times, and a summary at the end on standard output
};

// Parses argv. Returns an exit code when the program should stop at once (help, bad arguments).
std::optional<int> ParseAppOptions(int argc, char** argv, AppOptions& out);

// The per-user data folder: $XDG_DATA_HOME/twofold, else ~/.local/share/twofold.
std::string DefaultDataFolder();
