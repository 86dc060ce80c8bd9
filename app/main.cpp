// twofold: the game executable.
#include "app/app_options.h"
#include "app/game_app.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // The desktop GL driver runs a few dozen worker threads, and glibc would give each thread that
    // allocates an arena of its own whose freed memory stays resident. The game's own work runs on
    // one thread; two arenas cost nothing measurable in speed and keep several megabytes off.
    mallopt(M_ARENA_MAX, 2);
#endif
    AppOptions options;
    if (auto exitCode = ParseAppOptions(argc, argv, options)) return *exitCode;
    return static_cast<int>(RunGame(options));
}
