/*
 * Feeds argument lists to ParseAppOptions and checks both the fields it fills and what it returns:
 * an empty optional when the arguments are accepted, an exit code when they are refused. Parse
 * turns each test's list into the argc and argv pair that the parser takes.
 */
#include "app/app_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::optional<int> Parse(std::vector<std::string> args, AppOptions& out) {
    // Index 0 of argv conventionally holds the program name, so the options under test start at
    // index 1.
    args.insert(args.begin(), "twofold");
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so they are collected only after the insert,
    // which may move those strings. Taking args by value gives the writable characters that char*
    // needs.
    for (auto& a : args) argv.push_back(a.data());
    return ParseAppOptions(static_cast<int>(argv.size()), argv.data(), out);
}
}  // namespace

TEST(AppOptions, ReadsEveryOption) {
    AppOptions o;
    // ASSERT_FALSE passes on an empty optional; an exit code ends the test before the fields are
    // compared.
    ASSERT_FALSE(Parse({"--headless",
                        "--unpaced",
                        "--frames",
                        "120",
                        "--dt",
                        "0.02",
                        "--data-dir",
                        "/tmp/x",
                        "--seed",
                        "9",
                        "--scene",
                        "Gameplay",
                        "--log-level",
                        "warning",
                        "--screenshot",
                        "a.png",
                        "--screenshot-frame",
                        "30",
                        "--settings",
                        "s.json",
                        "--deep-link",
                        "twofold://open?access_token=t",
                        "--autoplay",
                        "--frame-times",
                        "times.txt"},
                       o));
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.unpaced);
    EXPECT_EQ(o.frames, 120);
    EXPECT_FLOAT_EQ(o.frameTime, 0.02f);
    EXPECT_TRUE(o.frameTimeGiven);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_TRUE(o.seedGiven);
    EXPECT_EQ(o.seed, 9u);
    EXPECT_EQ(o.scene, "Gameplay");
    EXPECT_EQ(o.logLevel, "warning");
    EXPECT_EQ(o.screenshotFile, "a.png");
    EXPECT_EQ(o.screenshotFrame, 30);
    EXPECT_EQ(o.settingsFile, "s.json");
    EXPECT_EQ(o.deepLink, "twofold://open?access_token=t");
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.frameTimesFile, "times.txt");
}

TEST(AppOptions, WithoutDtWindowedFramesAreMeasured) {
    AppOptions o;
    ASSERT_FALSE(Parse({"--offscreen"}, o));
    // frameTime holds 1/60 even without --dt, so only this flag tells a given frame time from the
    // default.
    EXPECT_FALSE(o.frameTimeGiven);
    EXPECT_FLOAT_EQ(o.frameTime, 1.0f / 60.0f);
}

TEST(AppOptions, RefusesBadValues) {
    // The first list names its type so that the loop can deduce it for the others.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--frames", "-3"},
                                         {"--dt", "0"},
                                         {"--log-level", "loud"},
                                         {"--screenshot-frame", "0"},
                                         {"--no-such-option"}}) {
        AppOptions o;
        auto code = Parse(bad, o);
        // Checked before the dereference below, since reading an empty optional is undefined. The
        // code must also be nonzero, as zero would tell the shell that the run succeeded.
        ASSERT_TRUE(code.has_value()) << bad[0];
        EXPECT_NE(*code, 0) << bad[0];
    }
}
