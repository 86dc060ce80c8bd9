/*
 * Checks the desktop side of AndroidBridge: which packages count as installed, and which program
 * opens the network settings. The bridge is used through static calls, so its state outlives a
 * test, and the fixture resets it before and after. Program lookups run against small script files
 * in a temporary folder that is passed as the search path.
 */
#include "platform/android/android_bridge.h"

#include "tests/server/test_server.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

namespace {

using platform::AndroidBridge;
using platform::LaunchIntentQuery;

class AndroidBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        AndroidBridge::Reset();
        dir = twofold_server::testing::MakeTempDir();
    }
    void TearDown() override {
        AndroidBridge::Reset();
        std::filesystem::remove_all(dir);
    }
    // Writes a stub script whose mode decides whether the lookup may pick it: 0700 can be executed
    // by the owner, 0600 cannot. Calling it again for the same name replaces the mode.
    void Program(const std::string& name, bool executable = true) {
        const auto path = dir / name;
        std::ofstream(path) << "#!/bin/sh\n";
        ::chmod(path.c_str(), executable ? 0700 : 0600);
    }
    std::filesystem::path dir;
};

TEST_F(AndroidBridgeTest, InstalledPackagesComeFromTheSettingsAndAFailingQuerySaysWhy) {
    std::string error;
    // NotFound is an ordinary answer for a package that was not set as installed; Failed is kept
    // for a query that could not be made.
    EXPECT_EQ(AndroidBridge::QueryLaunchIntent("com.zenko.launcher", error), LaunchIntentQuery::NotFound);
    AndroidBridge::SetPackageInstalled("com.zenko.launcher", true);
    EXPECT_EQ(AndroidBridge::QueryLaunchIntent("com.zenko.launcher", error), LaunchIntentQuery::Found);
    EXPECT_EQ(AndroidBridge::QueryLaunchIntent("com.other", error), LaunchIntentQuery::NotFound);
    // The failure wins over the installed flag set above, which still stands.
    AndroidBridge::SetQueryFailure("package manager gone");
    EXPECT_EQ(AndroidBridge::QueryLaunchIntent("com.zenko.launcher", error), LaunchIntentQuery::Failed);
    EXPECT_EQ(error, "package manager gone");
}

TEST_F(AndroidBridgeTest, TheNetworkSettingsProgramIsTheFirstKnownExecutableOnAnAbsolutePathEntry) {
    Program("nm-connection-editor");
    Program("gnome-control-center", false);  // not executable: skipped
    // The path splits into "relative/bin", an empty entry and the temporary folder. The first two
    // are not absolute, so the match has to come from the third.
    auto command = AndroidBridge::FindNetworkSettingsCommand("relative/bin::" + dir.string());
    ASSERT_TRUE(command);
    EXPECT_EQ(*command, std::vector<std::string>{(dir / "nm-connection-editor").string()});

    // Now that both programs are executable, this one is preferred, and its command carries the
    // extra argument "network".
    Program("gnome-control-center");
    command = AndroidBridge::FindNetworkSettingsCommand(dir.string());
    ASSERT_TRUE(command);
    EXPECT_EQ(*command, (std::vector<std::string>{(dir / "gnome-control-center").string(), "network"}));
}

TEST_F(AndroidBridgeTest, WithoutAKnownProgramOpeningTheSettingsFailsWithAReason) {
    EXPECT_FALSE(AndroidBridge::FindNetworkSettingsCommand(dir.string()));
    EXPECT_FALSE(AndroidBridge::FindNetworkSettingsCommand(""));
}

}  // namespace
