/*
 * Turns the command line into AppOptions and supplies the fallback data folder. Each option is
 * bound to a field, so parsing writes straight into the caller's struct and an option left out
 * keeps the default set there. Two extra flags are filled in after parsing, and the result tells
 * the caller whether to go on or stop.
 */
#include "app/app_options.h"

#include <CLI/CLI.hpp>

#include <cstdlib>

// No value means go on; a value means stop with that exit code. Help also ends here, with a value
// of 0, so callers must test whether there is a value, not whether it is non-zero.
std::optional<int> ParseAppOptions(int argc, char** argv, AppOptions& o) {
    CLI::App cli{"Twofold: launch numbered cubes, merge equal numbers, open the door."};
    cli.add_flag("--headless", o.headless, "Run without a window or audio device (frames paced in real time)");
    cli.add_flag("--unpaced", o.unpaced, "Run frames as fast as the machine allows (headless, offscreen or in a window)");
    cli.add_option("--frames", o.frames, "Quit cleanly after N frames")->check(CLI::NonNegativeNumber);
    auto* dt = cli.add_option("--dt", o.frameTime,
                              "Frame time in seconds (default 1/60): every headless frame; given, every windowed or "
                              "offscreen frame too instead of the measured time, so a seed replays the same game")
                   ->check(CLI::Range(0.0005f, 1.0f));
    cli.add_option("--data-dir", o.dataDir, "Folder for the store and the log (default: the per-user data folder)");
    auto* seed = cli.add_option("--seed", o.seed, "Random seed (same seed, frame time and inputs: same game)");
    cli.add_option("--scene", o.scene, "Start straight in this scene (after the start-up managers)");
    cli.add_option("--log-level", o.logLevel,
                   "What the terminal shows: info, warning or error (default: errors; twofold.log keeps every line)")
        ->check(CLI::IsMember({"info", "warning", "warn", "error"}));
    cli.add_option("--screenshot", o.screenshotFile, "Write a PNG of frame --screenshot-frame to FILE");
    cli.add_option("--screenshot-frame", o.screenshotFrame, "Frame of the screenshot (default 60)")->check(CLI::PositiveNumber);
    cli.add_option("--settings", o.settingsFile, "Deployment settings JSON (platform base address, signing secret file)");
    cli.add_option("--deep-link", o.deepLink, "The link the game is opened with");
    cli.add_flag("--autoplay", o.autoplay, "The built-in player aims and launches cubes");
    cli.add_flag("--offscreen", o.offscreen, "Render without showing a window");
    cli.add_option("--frame-times", o.frameTimesFile,
                   "Write each frame's interval and work (ms) to FILE, and how many ran late to standard output at the end");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    // The counts exist only after parsing. They tell an explicit --seed 0 or a --dt equal to the
    // default from an option not given, which the values alone cannot show.
    o.seedGiven = seed->count() > 0;
    o.frameTimeGiven = dt->count() > 0;
    return std::nullopt;
}

// A variable that is set but empty counts as unset. With XDG_DATA_HOME empty and HOME=/h the
// result is /h/.local/share/twofold; with neither, it is a folder relative to the working
// directory.
std::string DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/twofold";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/twofold";
    return ".twofold";
}
