#pragma once
// What the debug tools change on the launcher: the number of the cube it holds. The launcher
// implements it; the debug menu reaches it through this, as the services sit below the gameplay.
#include <cstdint>

class ILauncherCube {
public:
    virtual ~ILauncherCube() = default;
    // Renumbers the waiting cube (no merge effects); nothing when no cube is waiting.
    virtual void SetCurrentCubeNumber(int32_t number) = 0;
};
