/*
 * Exercises a typed key-value store first in memory alone, then backed by a file. A store works
 * without being opened; Open ties it to a path and reports failure through its result and an error
 * text. The file tests read back through a second store on the same path, since the writing store
 * sees its own values even before they reach the file. The last test kills a writing process to
 * check what is left on disk.
 */
#include "engine/core/key_value_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

using engine::KeyValueStore;
namespace fs = std::filesystem;

namespace {
// The process id keeps test runs going on at the same time apart, and leftovers under the same
// name are removed. The folder itself is not created, so opening the store has to do that.
fs::path FreshFolder(const std::string& name) {
    fs::path p = fs::temp_directory_path() / ("twofold-kv-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(p);
    return p;
}
}  // namespace

TEST(KeyValueStore, KeepsEachKindAndAnswersTheFallbackOtherwise) {
    KeyValueStore s;
    s.SetInt("stage", 3);
    s.SetFloat("fov", 60.25f);
    s.SetString("name", "Ada");
    EXPECT_EQ(s.GetInt("stage", 0), 3);
    EXPECT_EQ(s.GetFloat("fov", 0), 60.25f);
    EXPECT_EQ(s.GetString("name", ""), "Ada");
    EXPECT_EQ(s.GetInt("missing", 128), 128);
    EXPECT_EQ(s.GetInt("name", 7), 7) << "a key of another kind reads as missing";
    s.SetString("stage", "now text");
    // Writing text under the key replaced the number along with its kind, so the integer read gets
    // its fallback although the key exists.
    EXPECT_EQ(s.GetInt("stage", -1), -1);
    EXPECT_TRUE(s.HasKey("stage"));
}

TEST(KeyValueStore, DeleteOneAndDeleteAll) {
    KeyValueStore s;
    s.SetInt("a", 1);
    s.SetInt("b", 2);
    s.DeleteKey("a");
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_TRUE(s.HasKey("b"));
    s.DeleteAll();
    EXPECT_TRUE(s.Keys().empty());
}

TEST(KeyValueStore, ValuesSurviveReopeningAndTheFilesAreTheOwnersAlone) {
    const fs::path dir = FreshFolder("reopen");
    const std::string file = (dir / "store.sqlite").string();
    std::string error;
    {
        KeyValueStore s;
        ASSERT_TRUE(s.Open(file, error)) << error;
        s.SetString("access_token", "secret-token");
        s.SetFloat("x", 0.1f);
    }
    // The mask drops special bits such as set-group-ID, leaving the nine access bits: 0700 for the
    // folder and 0600 for the file.
    EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    KeyValueStore again;
    ASSERT_TRUE(again.Open(file, error)) << error;
    EXPECT_EQ(again.GetString("access_token", ""), "secret-token");
    EXPECT_EQ(again.GetFloat("x", 0), 0.1f);
    fs::remove_all(dir);
}

TEST(KeyValueStore, WritesOfABatchReachTheFileTogetherWhenTheOutermostBatchEnds) {
    const fs::path dir = FreshFolder("batch");
    const std::string file = (dir / "store.sqlite").string();
    std::string error;
    KeyValueStore s;
    ASSERT_TRUE(s.Open(file, error)) << error;
    // Opened before the batch begins and not reopened later, so the values it finds at the end
    // show that it keeps up with the file.
    KeyValueStore reader;
    ASSERT_TRUE(reader.Open(file, error)) << error;
    s.BeginBatch();
    s.SetString("cubes", "board");
    s.BeginBatch();
    s.SetInt("stage", 2);
    // Ends the inner batch only; the outer one is still open, so neither value may reach the file
    // yet.
    s.EndBatch();
    EXPECT_EQ(s.GetInt("stage", 0), 2) << "the writer sees its own writes";
    EXPECT_FALSE(reader.HasKey("cubes")) << "nobody else sees half a batch";
    s.EndBatch();
    EXPECT_EQ(reader.GetString("cubes", ""), "board");
    EXPECT_EQ(reader.GetInt("stage", 0), 2);
    fs::remove_all(dir);
}

TEST(KeyValueStore, UnwritableFolderIsReportedNotFatal) {
    std::string error;
    KeyValueStore s;
    EXPECT_FALSE(s.Open("/proc/twofold/store.sqlite", error));
    EXPECT_FALSE(error.empty());
    s.SetInt("still", 1);  // carries on in memory
    EXPECT_EQ(s.GetInt("still", 0), 1);
}

// A child process writes as fast as it can and is killed in the middle; every value it wrote before the
// kill is readable and the store opens cleanly.
TEST(KeyValueStore, SurvivesAProcessKilledWhileWriting) {
    const fs::path dir = FreshFolder("kill");
    const std::string file = (dir / "store.sqlite").string();
    // Later rounds reuse the file, so they also start from a store whose last writer was killed.
    for (int round = 0; round < 3; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            KeyValueStore s;
            std::string error;
            // Leaves by _exit so that the child does not run the test program's own exit handlers
            // or flush its copied output buffers.
            if (!s.Open(file, error)) _exit(2);
            for (int i = 0;; ++i) {
                s.SetString("blob", std::string(4096, static_cast<char>('a' + i % 26)));
                s.SetInt("counter", i);
                // Sent after counter 50 was stored, which is why the parent may demand at least 50
                // below.
                if (i == 50) (void)!write(pipeFds[1], "x", 1);  // tell the parent that writes are under way
            }
        }
        // With the parent's copy of the write end closed, a child that dies early makes the read
        // return 0 instead of blocking for ever.
        close(pipeFds[1]);
        char c;
        ASSERT_EQ(read(pipeFds[0], &c, 1), 1);
        close(pipeFds[0]);
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so that it no longer holds the file when the
        // parent opens it.
        waitpid(child, &status, 0);

        KeyValueStore s;
        std::string error;
        ASSERT_TRUE(s.Open(file, error)) << error;
        const int counter = s.GetInt("counter", -1);
        EXPECT_GE(counter, 50);
        const std::string blob = s.GetString("blob", "");
        ASSERT_EQ(blob.size(), 4096u) << "no half-written value";
        // Each blob repeats one letter, so a second letter would reveal a mix of two writes. Blob
        // and counter are stored separately and may be one step apart, so they are not compared.
        EXPECT_EQ(blob.find_first_not_of(blob[0]), std::string::npos);
    }
    fs::remove_all(dir);
}
