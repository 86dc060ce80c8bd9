// HTTPS with a certificate and key: a self-signed certificate for 127.0.0.1 is made in the test with OpenSSL.
#include "test_server.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>

namespace twofold_server {
namespace {

// Makes a P-256 key and a certificate signed with that same key, and writes both as PEM. A failing
// ASSERT returns from this function only, so the calling test is marked as failed but goes on.
void WriteSelfSigned(const std::filesystem::path& cert_path, const std::filesystem::path& key_path) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    ASSERT_NE(key, nullptr);
    X509* cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from one minute ago until one hour from now, so the certificate already counts as
    // valid when the client checks it.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same name, which lets the certificate serve as its own CA.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    // A TLS client that connects by address looks for that address among the IP entries of the
    // subject alternative name.
    X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
    X509_add_ext(cert, san, -1);
    // X509_add_ext stores a copy, so this extension is still owned here.
    X509_EXTENSION_free(san);
    ASSERT_GT(X509_sign(cert, key, EVP_sha256()), 0);
    FILE* f = std::fopen(cert_path.c_str(), "w");
    PEM_write_X509(f, cert);
    std::fclose(f);
    f = std::fopen(key_path.c_str(), "w");
    PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
    X509_free(cert);
    EVP_PKEY_free(key);
}

TEST(server_https, ServesTheApiOverTlsAndCutsTlsConnections) {
    auto tmp = testing::MakeTempDir();
    WriteSelfSigned(tmp / "cert.pem", tmp / "key.pem");
    testing::TestServer server([&](ServerOptions& o) {
        o.cert_file = tmp / "cert.pem";
        o.key_file = tmp / "key.pem";
    });
    EXPECT_EQ(server.Server().Url(), "https://127.0.0.1:" + std::to_string(server.Port()));
    const std::string token = server.AddPlayer("ada", 7);

    httplib::SSLClient client("127.0.0.1", server.Port());
    // The test's certificate is the client's CA, so with verification on the handshake depends on
    // the server presenting it.
    client.set_ca_cert_path((tmp / "cert.pem").c_str());
    client.enable_server_certificate_verification(true);
    auto me = testing::ToAnswer(client.Get("/authenticate/me?1", {{"Authorization", "Bearer " + token}}));
    ASSERT_EQ(me.status, 200) << me.text;
    EXPECT_EQ(me.body.at("user").at("coin"), "7");

    // The rule is good for one hit: the first /health is cut, which shows as status 0 because no
    // answer came, and the second is answered normally.
    server.Server().DevFaults().Set(FaultRule{0, FaultAction::Cut, "/health", 1});
    EXPECT_EQ(testing::ToAnswer(client.Get("/health")).status, 0);
    EXPECT_EQ(testing::ToAnswer(client.Get("/health")).status, 200);
    std::filesystem::remove_all(tmp);
}

TEST(server_https, CertificateWithoutKeyIsRefused) {
    auto tmp = testing::MakeTempDir();
    ServerOptions options;
    options.data_dir = tmp / "data";
    options.cert_file = tmp / "missing.pem";
    // The refusal has to come from the constructor, not from a later call.
    EXPECT_THROW(PlatformServer server(options), std::runtime_error);
    std::filesystem::remove_all(tmp);
}

}  // namespace
}  // namespace twofold_server
