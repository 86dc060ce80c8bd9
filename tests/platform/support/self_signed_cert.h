#pragma once
// Throw-away TLS certificates for loopback HTTPS tests.
#include <filesystem>
#include <string>

namespace testsupport {

struct CertFiles {
    std::filesystem::path certificate;  // PEM, also usable as the client's CA file
    std::filesystem::path privateKey;   // PEM, unencrypted
};

// A fresh P-256 key and a self-signed certificate, valid for an hour, whose only
// subjectAltName is IP:`ipAddress`. Files are written into `folder`, named after `stem`.
CertFiles MakeSelfSignedCert(const std::filesystem::path& folder, const std::string& stem, const std::string& ipAddress);

// A new empty folder under the system's temporary folder; removed by the destructor.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

}  // namespace testsupport
