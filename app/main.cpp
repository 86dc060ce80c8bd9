// twofold: the game executable.
#include "app/app_options.h"
#include "app/game_app.h"

int main(int argc, char** argv) {
    AppOptions options;
    if (auto exitCode = ParseAppOptions(argc, argv, options)) return *exitCode;
    return RunGame(options);
}
