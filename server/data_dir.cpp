#include "data_dir.h"

#include "crypto.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace twofold_server {
namespace {

std::runtime_error SystemError(const std::string& what, const std::filesystem::path& path) {
    return std::runtime_error(what + " " + path.string() + ": " + std::strerror(errno));
}

bool IsLowerHex(const std::string& text, std::size_t length) {
    if (text.size() != length) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// Writes a new secret atomically: a private temporary file is filled and then hard-linked to its name, so a
// concurrent process either sees no file or the complete one. When another process won the race, its secret stays.
void CreateSecretFile(const std::filesystem::path& path, std::size_t hex_length) {
    std::string tmpl = (path.parent_path() / ".secret-XXXXXX").string();
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) throw SystemError("cannot create a temporary file in", path.parent_path());
    std::string secret = RandomHex(hex_length / 2);
    bool ok = ::fchmod(fd, 0600) == 0 && ::write(fd, secret.data(), secret.size()) == static_cast<ssize_t>(secret.size()) &&
              ::fsync(fd) == 0;
    ::close(fd);
    if (ok && ::link(tmpl.c_str(), path.c_str()) != 0 && errno != EEXIST) ok = false;
    int saved = errno;
    ::unlink(tmpl.c_str());
    errno = saved;
    if (!ok) throw SystemError("cannot write", path);
}

std::string ReadOrCreateSecret(const std::filesystem::path& path, std::size_t hex_length) {
    if (!std::filesystem::exists(path)) CreateSecretFile(path, hex_length);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SystemError("cannot read", path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    // A trailing newline (someone edited the file by hand) is tolerated; nothing else is.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (!IsLowerHex(text, hex_length)) {
        throw std::runtime_error(path.string() + " must hold exactly " + std::to_string(hex_length) +
                                 " lowercase hexadecimal characters");
    }
    return text;
}

}  // namespace

DataDir OpenDataDir(const std::filesystem::path& root) {
    if (root.empty()) throw std::runtime_error("the data folder must be given (--data-dir)");
    if (::mkdir(root.c_str(), 0700) != 0 && errno != EEXIST) throw SystemError("cannot create the data folder", root);
    struct stat st {};
    if (::stat(root.c_str(), &st) != 0) throw SystemError("cannot inspect", root);
    if (!S_ISDIR(st.st_mode)) throw std::runtime_error(root.string() + " is not a folder");
    // The folder holds secrets: keep it private even when it was created by someone else's umask.
    if ((st.st_mode & 0777) != 0700 && ::chmod(root.c_str(), 0700) != 0) throw SystemError("cannot restrict", root);

    DataDir dir;
    dir.root = root;
    dir.signing_secret = ReadOrCreateSecret(root / "signing-secret", 32);
    dir.token_key = ReadOrCreateSecret(root / "token-key", 64);
    return dir;
}

}  // namespace twofold_server
