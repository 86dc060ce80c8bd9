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
    // The process id keeps test programs that run at the same time apart. Within one process the
    // same name gives the same folder, so each test uses its own.
    fs::path p = fs::temp_directory_path() / ("twofold-app-" + name + "-" + std::to_string(getpid()));
    // Removes leftovers but creates nothing: the game has to make its data folder itself, and
    // tests that need the folder earlier create it.
    fs::remove_all(p);
    return p;
}

// A file that cannot be opened gives an empty string rather than an error, so callers have to
// check the content.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The common starting point: no window, no pacing, a fixed seed and a run that ends after `frames`
// frames. Tests then change single fields.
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
    // Both lines must be present before their offsets are compared: npos is the largest size_t, so
    // a missing menu line would pass the order check.
    ASSERT_NE(levelIndex, std::string::npos) << log;
    ASSERT_NE(menuLoaded, std::string::npos) << log;
    EXPECT_LT(levelIndex, menuLoaded);
    EXPECT_NE(log.find("Fade in"), std::string::npos);
    EXPECT_NE(log.find("quits after 120 frames"), std::string::npos);
    // Masked to the nine read, write and execute bits, the folder must be exactly 0700 and the log
    // 0600; one extra bit for group or others fails.
    EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(dir / "twofold.log").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    fs::remove_all(dir);
}

// Runs the game with standard error going to a file; returns what reached it.
std::string StandardErrorOf(const AppOptions& o) {
    // Placed beside the data folder, not inside it, because that folder does not exist until the
    // game runs.
    const fs::path file = fs::path(o.dataDir).parent_path() / (fs::path(o.dataDir).filename().string() + ".stderr");
    // Flushed before each switch, so that buffered text goes to the target it was written for.
    std::fflush(stderr);
    // The duplicate is the way back to the real standard error. Redirecting descriptor 2 itself
    // catches stdio, C++ streams and direct writes alike.
    const int saved = dup(2);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    close(fd);
    // EXPECT rather than ASSERT, for two reasons: ASSERT needs a function that returns void, and
    // descriptor 2 must be restored even when the run fails.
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
    // The empty level stands for an option that was not given. Info lines stay off the terminal in
    // both cases; only the warning differs.
    for (const Case c : {Case{"", false}, Case{"warning", true}}) {
        SCOPED_TRACE(c.logLevel);
        const fs::path dir = FreshFolder("terminal");
        // 90 frames have to be enough for the start-up to reach the menu, whose load line is
        // looked for below.
        AppOptions o = Headless(dir, 90);
        o.logLevel = c.logLevel;
        const std::string terminal = StandardErrorOf(o);
        EXPECT_EQ(terminal.find("[info]"), std::string::npos) << terminal;
        // Comparing two booleans checks both directions: the warning must appear when asked for
        // and must be absent otherwise.
        EXPECT_EQ(terminal.find("Fade in") != std::string::npos, c.warningsShown) << terminal;
        const std::string log = ReadFile(dir / "twofold.log");
        EXPECT_NE(log.find("[warning] Fade in"), std::string::npos);
        EXPECT_NE(log.find("[info] Scene 'Menu' loaded"), std::string::npos);
        fs::remove_all(dir);
    }
}

TEST(GameApp, AnOffscreenRunWithAFixedFrameTimeReplaysTheSameGameForTheSameSeed) {
    // The built-in player plays for 2.5 s of game time as fast as the machine allows; the picture of the
    // last frame depends on every throw, merge and bounce before it.
    std::string pictures[2];
    for (std::string& picture : pictures) {
        const fs::path dir = FreshFolder("replay");
        AppOptions o = Headless(dir, 150);
        // A headless run draws nothing, so this one renders to an offscreen surface to have a
        // picture to compare.
        o.headless = false;
        o.offscreen = true;
        // With a measured frame time the game's steps would depend on the machine's speed, and the
        // two runs could drift apart.
        o.frameTime = 1.0f / 60.0f;
        o.frameTimeGiven = true;
        o.scene = "Gameplay";
        o.autoplay = true;
        o.screenshotFile = (dir / "last.png").string();
        // Frame 140 of 150 is about 2.33 s into the game and leaves ten frames before the run
        // ends.
        o.screenshotFrame = 140;
        ASSERT_EQ(RunGame(o), ExitCode::Ok);
        picture = ReadFile(dir / "last.png");
        // Without this check, two missing pictures would both read as empty and count as equal.
        ASSERT_FALSE(picture.empty()) << ReadFile(dir / "twofold.log");
        fs::remove_all(dir);
    }
    // EXPECT_TRUE on the comparison keeps the raw PNG bytes out of the failure message, where
    // EXPECT_EQ would print them.
    EXPECT_TRUE(pictures[0] == pictures[1]) << "the same seed and frame time gave two different games";
}

TEST(GameApp, FrameTimesGoToTheirFileOneLineAFrameAndTheSummaryToTheLog) {
    const fs::path dir = FreshFolder("frame-times");
    AppOptions o = Headless(dir, 40);
    o.frameTimesFile = (dir / "times.txt").string();
    ASSERT_EQ(RunGame(o), ExitCode::Ok);
    std::istringstream lines(ReadFile(dir / "times.txt"));
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        ++count;
        std::istringstream fields(line);
        long long number = 0;
        double interval = -1, work = -1, lateStart = -1;
        // Extraction fails on a missing or non-numeric field, so each line must begin with four
        // numbers.
        ASSERT_TRUE(fields >> number >> interval >> work >> lateStart) << line;
        // Frames are numbered from 1 without gaps, in the order of the lines.
        EXPECT_EQ(number, count);
        EXPECT_GE(interval, 0);
        EXPECT_GE(work, 0);
        EXPECT_EQ(lateStart, 0) << "unpaced frames are never due later than they begin";
    }
    // The checks in the loop do not run for an empty file, so the total is what catches missing
    // lines.
    EXPECT_EQ(count, 40);
    EXPECT_NE(ReadFile(dir / "twofold.log").find("Frame times: "), std::string::npos);
    fs::remove_all(dir);
}

TEST(GameApp, AFrameTimesFileThatCannotBeMadeIsLoggedAndTheGameStillRuns) {
    const fs::path dir = FreshFolder("frame-times-bad");
    AppOptions o = Headless(dir, 5);
    // The parent folder does not exist, and opening a file for writing does not create folders, so
    // this path fails whoever runs the test.
    o.frameTimesFile = (dir / "no-such-folder" / "times.txt").string();
    ASSERT_EQ(RunGame(o), ExitCode::Ok);
    const std::string log = ReadFile(dir / "twofold.log");
    EXPECT_NE(log.find("Frame times: cannot write"), std::string::npos) << log;
    EXPECT_NE(log.find("quits after 5 frames"), std::string::npos) << log;
    fs::remove_all(dir);
}

TEST(GameApp, SceneOptionStartsThereAfterTheStartUpManagers) {
    const fs::path dir = FreshFolder("scene");
    AppOptions o = Headless(dir, 30);
    o.scene = "EngineDemo";
    ASSERT_EQ(RunGame(o), ExitCode::Ok);
    const std::string log = ReadFile(dir / "twofold.log");
    EXPECT_NE(log.find("Scene 'EngineDemo' loaded (build index 4)"), std::string::npos) << log;
    // The chosen scene takes the menu's place, so the menu must not be loaded during these 30
    // frames.
    EXPECT_EQ(log.find("Scene 'Menu' loaded"), std::string::npos);
    fs::remove_all(dir);
}

TEST(GameApp, UnknownSceneIsAnError) {
    const fs::path dir = FreshFolder("unknown");
    AppOptions o = Headless(dir, 5);
    o.scene = "Nowhere";
    // Any status other than Ok will do; the test does not fix which one.
    EXPECT_NE(RunGame(o), ExitCode::Ok);
    fs::remove_all(dir);
}

TEST(GameApp, UnwritableDataFolderStopsWithAClearStatus) {
    const fs::path file = FreshFolder("file");
    // FreshFolder leaves its path free, so a plain file can take it. The temporary stream closes
    // at the end of the statement, before the game starts.
    std::ofstream(file.string()) << "a file, not a folder";
    // Covers a folder below a plain file, then the file itself as the folder. Neither relies on
    // permission bits, so the result is the same for a privileged user.
    EXPECT_EQ(RunGame(Headless(file / "inside", 5)), ExitCode::DataFolder);
    EXPECT_EQ(RunGame(Headless(file, 5)), ExitCode::DataFolder);
    fs::remove_all(file);
}

// Settings next to a signing-secret file with `mode`, in a fresh folder.
fs::path SettingsFolder(const std::string& name, const std::string& baseUrl, fs::perms mode) {
    const fs::path dir = FreshFolder(name);
    fs::create_directories(dir);
    std::ofstream(dir / "signing.secret") << "0123456789abcdef0123456789abcdef";
    // Replace sets exactly `mode`, whatever the umask gave the new file.
    fs::permissions(dir / "signing.secret", mode, fs::perm_options::replace);
    std::ofstream(dir / "settings.json") << "{\"baseUrl\": \"" << baseUrl << "\", \"signingSecretFile\": \"signing.secret\"}";
    return dir;
}

TEST(GameApp, ABaseAddressWithUserInfoStopsWithTheSettingsStatus) {
    // A loopback-looking user name in front of another host: the tokens would go to that host in clear.
    for (const char* url : {"http://127.0.0.1:1@example.test:8080", "https://user:pw@example.test"}) {
        // Owner-only access keeps the file-mode warning out of this test and leaves the address as
        // the thing to refuse.
        const fs::path dir = SettingsFolder("userinfo", url, fs::perms::owner_read | fs::perms::owner_write);
        AppOptions o = Headless(dir / "data", 5);
        o.settingsFile = (dir / "settings.json").string();
        // The second address uses https and must be refused as well: encryption does not excuse
        // user info.
        EXPECT_EQ(RunGame(o), ExitCode::BadSettings) << url;
        fs::remove_all(dir);
    }
}

TEST(GameApp, ASigningSecretOthersMayReadIsWarnedAboutOnceAndNeverLogged) {
    // The mode is 0644: read and write for the owner, and read for group and others, which is what
    // the warning is about. The run must still end with Ok.
    const fs::path dir =
        SettingsFolder("secretmode", "http://127.0.0.1:9",
                       fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    AppOptions o = Headless(dir / "data", 120);
    o.settingsFile = (dir / "settings.json").string();
    EXPECT_EQ(RunGame(o), ExitCode::Ok);
    const std::string log = ReadFile(dir / "data" / "twofold.log");
    const std::string warning = "can be read by other users";
    const size_t first = log.find(warning);
    EXPECT_NE(first, std::string::npos) << log;
    // If the first search found nothing, first + 1 wraps round to 0, and this search covers the
    // whole log again without going out of range.
    EXPECT_EQ(log.find(warning, first + 1), std::string::npos) << "warned more than once";
    // Looks for the first half of the secret, which repeats the same sixteen characters, so a
    // shortened copy in the log is caught too.
    EXPECT_EQ(log.find("0123456789abcdef"), std::string::npos) << "the secret reached the log";
    fs::remove_all(dir);
}

TEST(GameApp, BadSettingsFileStopsWithItsOwnStatus) {
    const fs::path dir = FreshFolder("settings");
    fs::create_directories(dir);
    // This is valid JSON with a number where an address belongs, so the test covers a value of the
    // wrong kind, not a syntax error.
    std::ofstream(dir / "settings.json") << "{\"baseUrl\": 5}";
    AppOptions o = Headless(dir / "data", 5);
    o.settingsFile = (dir / "settings.json").string();
    EXPECT_EQ(RunGame(o), ExitCode::BadSettings);
    fs::remove_all(dir);
}
