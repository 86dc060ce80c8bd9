/*
 * Checks that opening a data directory creates a private folder with private secret files on first
 * use, hands back the same secret on later use, and throws when the stored secret is malformed.
 * Each test works in a temporary directory of its own and removes it as its last step.
 */
#include "data_dir.h"

#include "test_server.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

namespace twofold_server {
namespace {

// The zeroed struct gives mode 0 for a path that stat cannot read, which matches none of the
// expected modes. The mask drops the file type bits.
mode_t ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

TEST(server_data_dir, FirstUseCreatesPrivateFolderAndSecret) {
    auto tmp = testing::MakeTempDir();
    DataDir dir = OpenDataDir(tmp / "data");
    EXPECT_EQ(ModeOf(tmp / "data"), 0700u);
    EXPECT_EQ(ModeOf(tmp / "data" / "signing-secret"), 0600u);
    EXPECT_EQ(ModeOf(tmp / "data" / "token-key"), 0600u);
    EXPECT_EQ(dir.signing_secret.size(), 32u);
    EXPECT_EQ(dir.signing_secret.find_first_not_of("0123456789abcdef"), std::string::npos);
    std::ifstream in(tmp / "data" / "signing-secret");
    std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stored, dir.signing_secret);
    std::filesystem::remove_all(tmp);
}

TEST(server_data_dir, LaterUseKeepsTheSecret) {
    auto tmp = testing::MakeTempDir();
    std::string first = OpenDataDir(tmp / "data").signing_secret;
    EXPECT_EQ(OpenDataDir(tmp / "data").signing_secret, first);
    std::filesystem::remove_all(tmp);
}

TEST(server_data_dir, MalformedSecretIsRefused) {
    auto tmp = testing::MakeTempDir();
    std::filesystem::create_directory(tmp / "data");
    std::ofstream(tmp / "data" / "signing-secret") << "not hex at all";
    EXPECT_THROW(OpenDataDir(tmp / "data"), std::runtime_error);
    std::filesystem::remove_all(tmp);
}

}  // namespace
}  // namespace twofold_server
