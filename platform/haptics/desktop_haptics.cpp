/*
 * Logs each haptic request and plays it on one rumble device chosen at construction. A game
 * controller is preferred and a separate haptic device is the fallback, so at most one of the two
 * pointers is set. A device connected later is not picked up.
 */
#include "platform/haptics/desktop_haptics.h"

#include "engine/core/log.h"

#include <SDL.h>

#include <cstdint>

namespace platform {

DesktopHaptics::DesktopHaptics(Device device) {
    if (device == Device::None) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) != 0) {
        engine::Log::Info("No rumble: {}", SDL_GetError());
        return;
    }
    subsystemsStarted = true;
    for (int i = 0; i < SDL_NumJoysticks() && !controller; ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* pad = SDL_GameControllerOpen(i);
        // A pad without rumble is closed again and the search goes on; the first suitable one ends
        // the loop.
        if (pad && SDL_GameControllerHasRumble(pad)) {
            controller = pad;
            engine::Log::Info("Haptics through the controller {}", SDL_GameControllerName(pad));
        } else if (pad) {
            SDL_GameControllerClose(pad);
        }
    }
    for (int i = 0; i < SDL_NumHaptics() && !controller && !haptic; ++i) {
        SDL_Haptic* device = SDL_HapticOpen(i);
        // The checks run in order, so rumble is initialized only where it is supported.
        if (device && SDL_HapticRumbleSupported(device) == SDL_TRUE && SDL_HapticRumbleInit(device) == 0) {
            haptic = device;
            engine::Log::Info("Haptics through {}", SDL_HapticName(i) ? SDL_HapticName(i) : "a haptic device");
        } else if (device) {
            SDL_HapticClose(device);
        }
    }
}

DesktopHaptics::~DesktopHaptics() {
    if (controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller));
    if (haptic) SDL_HapticClose(static_cast<SDL_Haptic*>(haptic));
    // Devices are closed before their subsystems, and the quit balances only an init that
    // succeeded.
    if (subsystemsStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
}

void DesktopHaptics::Play(HapticTypes type) {
    engine::Log::Info("Haptic: {}", ToString(type));
    const HapticPulse pulse = PulseOf(type);
    if (controller) {
        // Strength 0.6 becomes 39321 and 1.0 becomes 65535; both motors get the same level.
        const auto level = static_cast<uint16_t>(pulse.strength * 0xFFFF);
        SDL_GameControllerRumble(static_cast<SDL_GameController*>(controller), level, level,
                                 static_cast<uint32_t>(pulse.milliseconds));
    } else if (haptic) {
        SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(haptic), pulse.strength, static_cast<uint32_t>(pulse.milliseconds));
    }
}

}  // namespace platform
