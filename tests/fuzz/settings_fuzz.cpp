// The deployment settings file the game reads at start (platform address, secret file, time-outs).
#include "sdk/api/deployment_settings.h"
#include "tests/fuzz/fuzz_support.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Made once per process, on the first input. The process id in the name keeps fuzzers running
    // side by side from overwriting each other's file.
    static const std::filesystem::path folder = [] {
        std::filesystem::path p =
            std::filesystem::temp_directory_path() / ("twofold-settings-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    const std::filesystem::path file = folder / "settings.json";
    {
        // The inner scope closes the stream, so the bytes are on file before the loader opens it.
        // Truncating removes the tail of a longer earlier input.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const ZenkoSDK::DeploymentSettingsResult result = ZenkoSDK::DeploymentSettings::LoadFromFile(file);
    fuzz::Require(result.ok || !result.error.empty(), "a refused settings file says why");
    return 0;
}
