/*
 * Checks how DeploymentSettings loads its JSON file and the signing secret that file points to.
 * Each fixture test writes both into a temporary folder, calls LoadFromFile and looks at the
 * result, which carries an ok flag, the settings, an error text and a list of warnings. Accepted
 * files are checked member by member and through the HTTP settings made from them. The table of
 * rejected files requires an error that names the problem and the settings file, and leaves the
 * secret empty.
 */
#include "sdk/api/deployment_settings.h"

#include "tests/platform/support/self_signed_cert.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;
using ZenkoSDK::DeploymentSettings;

// Exactly 32 lowercase hexadecimal digits, the only form the loader accepts; several rejected
// secrets below are small changes to it.
constexpr const char* kSecret = "0123456789abcdef0123456789abcdef";

// The temporary stream closes at the end of the statement, so the file is complete before anything
// reads it. Binary mode keeps line ends as written.
void Write(const std::filesystem::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class DeploymentSettingsTest : public ::testing::Test {
protected:
    // Writes the file and returns its path, so it can stand directly in the LoadFromFile call.
    // Calling it again replaces the earlier text, which the loops below rely on.
    std::filesystem::path Settings(const std::string& jsonText) {
        const auto path = folder.Path() / "deployment.json";
        Write(path, jsonText);
        return path;
    }
    testsupport::TempFolder folder;
};

TEST_F(DeploymentSettingsTest, ReadsEveryMemberAndResolvesFilesNextToTheSettings) {
    // The spaces and the line end must be trimmed off, as the loaded secret is compared with the
    // bare value.
    Write(folder.Path() / "signing.secret", std::string("  ") + kSecret + "\n");
    // Only a header line and no real certificate: loading needs the file to be there but does not
    // parse it.
    Write(folder.Path() / "ca.pem", "-----BEGIN CERTIFICATE-----\n");
    const auto result = DeploymentSettings::LoadFromFile(Settings(R"({
        "baseUrl": "https://api.twofold.test/v1/", "signingSecretFile": "signing.secret", "caFile": "ca.pem",
        "connectTimeoutSeconds": 2.5, "timeoutSeconds": 12, "launcherInstalled": true,
        "presetAccessToken": "dev-token", "comment": "unknown keys are ignored"})"));

    ASSERT_TRUE(result.ok) << result.error;
    const DeploymentSettings& s = result.settings;
    // The slash at the end of the configured address is gone after loading.
    EXPECT_EQ(s.baseUrl, "https://api.twofold.test/v1");
    EXPECT_EQ(s.secret, kSecret);
    EXPECT_EQ(s.caFile, (folder.Path() / "ca.pem").string());
    EXPECT_TRUE(s.launcherInstalled);
    EXPECT_EQ(s.presetAccessToken, "dev-token");

    const auto http = s.MakeHttpSettings();
    // Seconds may be fractional: 2.5 becomes 2500 ms.
    EXPECT_EQ(http.connectTimeout, 2500ms);
    EXPECT_EQ(http.totalTimeout, 12000ms);
    EXPECT_EQ(http.caFile, s.caFile);
}

TEST_F(DeploymentSettingsTest, OptionalMembersDefaultWhenAbsent) {
    // An absolute path must be used as it stands, in contrast to the bare file name in the
    // previous test.
    const auto secretPath = folder.Path() / "abs.secret";
    Write(secretPath, kSecret);
    const auto result = DeploymentSettings::LoadFromFile(
        Settings(R"({"baseUrl":"http://127.0.0.1:8443","signingSecretFile":")" + secretPath.string() + R"("})"));
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.settings.baseUrl, "http://127.0.0.1:8443");
    EXPECT_TRUE(result.settings.caFile.empty());
    EXPECT_FALSE(result.settings.launcherInstalled);
    EXPECT_TRUE(result.settings.presetAccessToken.empty());
    // Compares with a fresh HttpSettings instead of fixed numbers, so the test keeps holding if
    // the defaults change.
    const platform::HttpSettings defaults;
    EXPECT_EQ(result.settings.MakeHttpSettings().connectTimeout, defaults.connectTimeout);
    EXPECT_EQ(result.settings.MakeHttpSettings().totalTimeout, defaults.totalTimeout);
}

TEST_F(DeploymentSettingsTest, LoopbackAddressesMayUsePlainHttpAndEveryOtherHostNeedsHttps) {
    Write(folder.Path() / "signing.secret", kSecret);
    // Covers the IPv4, IPv6 and named forms of loopback. The upper-case entry shows that neither
    // scheme nor host depends on case, and the last one that loopback may use HTTPS too.
    for (const char* url : {"http://127.0.0.1:8443", "http://localhost:9/api", "http://[::1]:8443", "HTTP://LOCALHOST:9",
                            "https://api.twofold.test/v1", "https://127.0.0.1"}) {
        const auto result = DeploymentSettings::LoadFromFile(
            Settings(std::string(R"({"baseUrl":")") + url + R"(","signingSecretFile":"signing.secret"})"));
        EXPECT_TRUE(result.ok) << url << ": " << result.error;
    }
}

TEST_F(DeploymentSettingsTest, ASecretFileOthersMayReadIsUsedWithOneWarningThatDoesNotQuoteTheSecret) {
    struct Case {
        std::filesystem::perms mode;
        bool warned;
    };
    using P = std::filesystem::perms;
    // In octal the modes are 600, 400, 640, 644 and 404. Read access for group or others is what
    // brings the warning; the owner's own bits do not.
    for (const Case& c : {Case{P::owner_read | P::owner_write, false}, Case{P::owner_read, false},
                          Case{P::owner_read | P::owner_write | P::group_read, true},
                          Case{P::owner_read | P::owner_write | P::group_read | P::others_read, true},
                          Case{P::owner_read | P::others_read, true}}) {
        const auto secretFile = folder.Path() / "signing.secret";
        // The file is removed first because a round may leave it read-only, as mode 400 does, and
        // the next write could then fail to open it.
        std::filesystem::remove(secretFile);
        Write(secretFile, kSecret);
        // Replaces the whole mode, so the umask in force when the file was created has no
        // influence.
        std::filesystem::permissions(secretFile, c.mode, std::filesystem::perm_options::replace);
        const auto result = DeploymentSettings::LoadFromFile(
            Settings("{" + std::string(R"("baseUrl":"https://api.twofold.test",)") + R"("signingSecretFile":"signing.secret"})"));
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.settings.secret, kSecret);
        // One warning is expected even for 644, where both group and others may read. It is an
        // ASSERT because the first warning is indexed below.
        ASSERT_EQ(result.warnings.size(), c.warned ? 1u : 0u) << static_cast<unsigned>(c.mode);
        if (!c.warned) continue;
        EXPECT_THAT(result.warnings[0], HasSubstr(secretFile.string()));
        EXPECT_THAT(result.warnings[0], HasSubstr("chmod 600"));
        // Looks for the first eight characters, so quoting just the beginning of the secret fails
        // as well.
        EXPECT_THAT(result.warnings[0], Not(HasSubstr(std::string(kSecret).substr(0, 8))));
    }
}

struct BadCase {
    const char* name;
    std::string settings;    // JSON text; the secret file is "signing.secret" next to it
    std::string secretFile;  // its content
    const char* errorMentions;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class DeploymentSettingsRejects : public DeploymentSettingsTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(DeploymentSettingsRejects, WithAClearErrorThatDoesNotQuoteTheSecret) {
    const BadCase& c = GetParam();
    Write(folder.Path() / "signing.secret", c.secretFile);
    const auto result = DeploymentSettings::LoadFromFile(Settings(c.settings));
    EXPECT_FALSE(result.ok);
    EXPECT_THAT(result.error, HasSubstr(c.errorMentions));
    EXPECT_THAT(result.error, HasSubstr("deployment.json"));
    // Shorter contents are skipped because a fragment of them could occur in an error by chance;
    // the blank secret has only two characters.
    if (c.secretFile.size() >= 8) {
        EXPECT_THAT(result.error, Not(HasSubstr(c.secretFile.substr(0, 8))));
    }
    // Holds for rows with a valid secret too, such as a zero timeout: a failed load must not hand
    // the secret out.
    EXPECT_TRUE(result.settings.secret.empty());
}

// Has no braces, so a row can append a member before closing the object, as in "{" + kGood +
// ",...}".
const std::string kGood = R"("baseUrl":"https://api.twofold.test","signingSecretFile":"signing.secret")";

// The address rows turn on what counts as the host. Text before an @ is user information, so a
// loopback address placed there does not make the host local, and even an empty user part is
// refused. A name that merely starts with "localhost." is a remote host. Secret lengths are
// counted after trimming, so a space and a line end give 0 characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeploymentSettingsRejects,
    ::testing::Values(
        BadCase{"NotJson", "{baseUrl:", kSecret, "not a JSON object"},
        BadCase{"MissingBaseUrl", R"({"signingSecretFile":"signing.secret"})", kSecret, "\"baseUrl\""},
        BadCase{"PlainHttpToARemoteHost", R"({"baseUrl":"http://api.twofold.test","signingSecretFile":"signing.secret"})",
                kSecret, "https"},
        BadCase{"NotAWebAddress", R"({"baseUrl":"ftp://api.twofold.test","signingSecretFile":"signing.secret"})", kSecret,
                "https"},
        BadCase{"LoopbackUserInfoBeforeARemoteHost",
                R"({"baseUrl":"http://127.0.0.1:1@api.twofold.test:8080","signingSecretFile":"signing.secret"})", kSecret,
                "user name or password"},
        BadCase{"UserInfoOnHttps", R"({"baseUrl":"https://ada:pw@api.twofold.test","signingSecretFile":"signing.secret"})",
                kSecret, "user name or password"},
        BadCase{"EmptyUserInfo", R"({"baseUrl":"http://@127.0.0.1:8443","signingSecretFile":"signing.secret"})", kSecret,
                "user name or password"},
        BadCase{"LoopbackNameAsASubdomain",
                R"({"baseUrl":"http://localhost.api.twofold.test","signingSecretFile":"signing.secret"})", kSecret, "https"},
        BadCase{"NoHost", R"({"baseUrl":"https://","signingSecretFile":"signing.secret"})", kSecret, "https"},
        BadCase{"MissingSecretFileKey", R"({"baseUrl":"https://api.twofold.test"})", kSecret, "\"signingSecretFile\""},
        BadCase{"SecretFileAbsent", R"({"baseUrl":"https://api.twofold.test","signingSecretFile":"nope.secret"})", kSecret,
                "cannot read"},
        BadCase{"SecretUppercase", "{" + kGood + "}", "0123456789ABCDEF0123456789ABCDEF", "32 lowercase hexadecimal"},
        BadCase{"SecretTooShort", "{" + kGood + "}", "0123456789abcdef0123456789abcde", "found 31 characters"},
        BadCase{"SecretTooLong", "{" + kGood + "}", std::string(kSecret) + "0", "found 33 characters"},
        BadCase{"SecretNotHex", "{" + kGood + "}", "0123456789abcdef0123456789abcdeg", "not all lowercase hex"},
        BadCase{"SecretEmpty", "{" + kGood + "}", " \n", "found 0 characters"},
        BadCase{"TimeoutNotPositive", "{" + kGood + R"(,"timeoutSeconds":0})", kSecret, "\"timeoutSeconds\""},
        BadCase{"ConnectTimeoutText", "{" + kGood + R"(,"connectTimeoutSeconds":"10"})", kSecret, "\"connectTimeoutSeconds\""},
        BadCase{"LauncherFlagText", "{" + kGood + R"(,"launcherInstalled":"yes"})", kSecret, "\"launcherInstalled\""},
        BadCase{"CaFileAbsent", "{" + kGood + R"(,"caFile":"missing.pem"})", kSecret, "\"caFile\""}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing settings file must come back as a failed result with a message, not as an exception.
TEST(DeploymentSettingsFile, MissingSettingsFileIsAnError) {
    const auto result = DeploymentSettings::LoadFromFile("/nonexistent/twofold/deployment.json");
    EXPECT_FALSE(result.ok);
    EXPECT_THAT(result.error, HasSubstr("cannot read"));
}

}  // namespace
