// The executable's start-up, run in-process: data folder, log, scene list and the first level load.
#include "app/game_app.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

fs::path FreshFolder(const std::string& name) {
    fs::path p = fs::temp_directory_path() / ("twofold-app-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(p);
    return p;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

AppOptions Headless(const fs::path& dataDir, int frames) {
    AppOptions o;
    o.headless = true;
    o.unpaced = true;
    o.frames = frames;
    o.dataDir = dataDir.string();
    o.seed = 7;
    o.seedGiven = true;
    return o;
}

}  // namespace

TEST(GameApp, HeadlessStartFadesIntoTheMenuAtBuildIndexTwo) {
    const fs::path dir = FreshFolder("start");
    ASSERT_EQ(RunGame(Headless(dir, 120)), ExitCode::Ok);
    const std::string log = ReadFile(dir / "twofold.log");
    const auto levelIndex = log.find("This is scene index: 1");
    const auto menuLoaded = log.find("Scene 'Menu' loaded (build index 2)");
    ASSERT_NE(levelIndex, std::string::npos) << log;
    ASSERT_NE(menuLoaded, std::string::npos) << log;
    EXPECT_LT(levelIndex, menuLoaded);
    EXPECT_NE(log.find("Fade in"), std::string::npos);
    EXPECT_NE(log.find("quits after 120 frames"), std::string::npos);
    EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(dir / "twofold.log").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    fs::remove_all(dir);
}

// Runs the game with standard error going to a file; returns what reached it.
std::string StandardErrorOf(const AppOptions& o) {
    const fs::path file = fs::path(o.dataDir).parent_path() / (fs::path(o.dataDir).filename().string() + ".stderr");
    std::fflush(stderr);
    const int saved = dup(2);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    close(fd);
    EXPECT_EQ(RunGame(o), ExitCode::Ok);
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    const std::string text = ReadFile(file);
    fs::remove(file);
    return text;
}

TEST(GameApp, TheTerminalShowsOnlyErrorsUnlessAskedWhileTheLogFileKeepsEveryLine) {
    struct Case {
        const char* logLevel;
        bool warningsShown;
    };
    for (const Case c : {Case{"", false}, Case{"warning", true}}) {
        SCOPED_TRACE(c.logLevel);
        const fs::path dir = FreshFolder("terminal");
        AppOptions o = Headless(dir, 90);
        o.logLevel = c.logLevel;
        const std::string terminal = StandardErrorOf(o);
        EXPECT_EQ(terminal.find("[info]"), std::string::npos) << terminal;
        EXPECT_EQ(terminal.find("Fade in") != std::string::npos, c.warningsShown) << terminal;
        const std::string log = ReadFile(dir / "twofold.log");
        EXPECT_NE(log.find("[warning] Fade in"), std::string::npos);
        EXPECT_NE(log.find("[info] Scene 'Menu' loaded"), std::string::npos);
        fs::remove_all(dir);
    }
}

TEST(GameApp, SceneOptionStartsThereAfterTheStartUpManagers) {
    const fs::path dir = FreshFolder("scene");
    AppOptions o = Headless(dir, 30);
    o.scene = "EngineDemo";
    ASSERT_EQ(RunGame(o), ExitCode::Ok);
    const std::string log = ReadFile(dir / "twofold.log");
    EXPECT_NE(log.find("Scene 'EngineDemo' loaded (build index 4)"), std::string::npos) << log;
    EXPECT_EQ(log.find("Scene 'Menu' loaded"), std::string::npos);
    fs::remove_all(dir);
}

TEST(GameApp, UnknownSceneIsAnError) {
    const fs::path dir = FreshFolder("unknown");
    AppOptions o = Headless(dir, 5);
    o.scene = "Nowhere";
    EXPECT_NE(RunGame(o), ExitCode::Ok);
    fs::remove_all(dir);
}

TEST(GameApp, UnwritableDataFolderStopsWithAClearStatus) {
    const fs::path file = FreshFolder("file");
    std::ofstream(file.string()) << "a file, not a folder";
    EXPECT_EQ(RunGame(Headless(file / "inside", 5)), ExitCode::DataFolder);
    EXPECT_EQ(RunGame(Headless(file, 5)), ExitCode::DataFolder);
    fs::remove_all(file);
}

TEST(GameApp, BadSettingsFileStopsWithItsOwnStatus) {
    const fs::path dir = FreshFolder("settings");
    fs::create_directories(dir);
    std::ofstream(dir / "settings.json") << "{\"baseUrl\": 5}";
    AppOptions o = Headless(dir / "data", 5);
    o.settingsFile = (dir / "settings.json").string();
    EXPECT_EQ(RunGame(o), ExitCode::BadSettings);
    fs::remove_all(dir);
}
