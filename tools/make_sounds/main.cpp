// Writes the game's generated sounds (clicks, pops, merges, the lose phrase and the two music loops) as
// 16-bit WAV files, by default into assets/sounds/. Run it again after changing a generator.
//
//   make_sounds [folder]
#include "engine/audio/sound_generator.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : std::string(TWOFOLD_ASSETS_DIR) + "/sounds";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const auto written = engine::SoundGenerator::WriteStockSounds(folder);
    for (const std::string& path : written) std::printf("%s\n", path.c_str());
    return written.size() == 6 ? 0 : 1;
}
