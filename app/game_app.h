#pragma once
// Puts the game together: data folder and log, the engine with its modules, the scene list and the
// templates, then runs frames until the game quits.
#include "app/app_options.h"

// What `twofold` returns to the shell (the numbers are part of its command line and stay as they are).
enum class ExitCode : int {
    Ok = 0,           // a clean quit, or the running game took the link over
    DataFolder = 2,   // the data folder, the log or the key-value store cannot be used
    NoWindow = 3,     // no window or GL context
    BadSettings = 4,  // the settings file or the game's own set-up is unusable
};

ExitCode RunGame(const AppOptions& options);
