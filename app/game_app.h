#pragma once
// Puts the game together: data folder and log, the engine with its modules, the scene list and the
// templates, then runs frames until the game quits.
#include "app/app_options.h"

// Exit codes: 0 clean quit; 2 the data folder or log cannot be used; 3 no window or GL; 4 bad settings.
int RunGame(const AppOptions& options);
