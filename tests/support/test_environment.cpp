// Linked into every test executable: no sound device and offscreen drawing unless the caller chose
// otherwise, so tests run the same on a desktop, under Xvfb and on a machine with no display at all.
#include <cstdlib>

namespace {
struct TestEnvironment {
    TestEnvironment() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
} const testEnvironment;
}  // namespace
