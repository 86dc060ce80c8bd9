// Returning a library's code to the system: the pages leave memory, the mapping keeps working, and
// nothing the process wrote is lost.
#include "engine/render/gl/library_code.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screenshot.h"
#include "engine/testing/test_harness.h"
#include "engine/window/window.h"
#include "render_scene.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {
// Resident kilobytes of every mapping that `chosen` picks from its start address, permissions and the
// whole header line of /proc/self/smaps; -1 when it picks none.
long ResidentKb(const std::function<bool(uintptr_t start, const std::string& perms, const std::string& line)>& chosen) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false, found = false;
    long total = 0;
    while (std::getline(smaps, line)) {
        unsigned long from = 0, to = 0;
        char perms[8] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %7s ", &from, &to, perms) == 3 && line.find(' ') < line.find(':')) {
            inside = chosen(from, perms, line);
            found = found || inside;
            continue;
        }
        long kb = 0;
        if (inside && std::sscanf(line.c_str(), "Rss: %ld kB", &kb) == 1) total += kb;
    }
    return found ? total : -1;
}

// Resident kilobytes of the mapping that starts at `start`; -1 when there is none.
long ResidentKb(const void* start) {
    return ResidentKb(
        [&](uintptr_t from, const std::string&, const std::string&) { return from == reinterpret_cast<uintptr_t>(start); });
}

// Resident kilobytes of the code of every loaded library whose path holds `name`; -1 when none is loaded.
long ResidentCodeKb(const std::string& name) {
    return ResidentKb([&](uintptr_t, const std::string& perms, const std::string& line) {
        return line.find(name) != std::string::npos && perms.substr(0, 3) == "r-x";
    });
}

// A file of pages that each hold their own byte, mapped three ways as a library is: code (read and run),
// constants (read only) and data (read and written, a private copy).
class MappedFile : public ::testing::Test {
protected:
    static constexpr size_t kPages = 16;
    void SetUp() override {
        page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        size = kPages * page;
        // Some systems forbid running code from the temporary folder; the working folder then.
        for (const std::filesystem::path& dir : {std::filesystem::temp_directory_path(), std::filesystem::current_path()}) {
            path = dir / ("twofold-library-code-" + std::to_string(getpid()) + ".so");
            std::vector<char> bytes(size);
            for (size_t i = 0; i < size; ++i) bytes[i] = PageByte(i / page);
            std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
            fd = open(path.c_str(), O_RDONLY);
            ASSERT_GE(fd, 0);
            code = Map(PROT_READ | PROT_EXEC);
            if (code) break;
            close(fd);
            fd = -1;
            std::filesystem::remove(path);
        }
        if (!code) GTEST_SKIP() << "no folder here lets a file be mapped as code";
        constants = Map(PROT_READ);
        data = Map(PROT_READ | PROT_WRITE);
        ASSERT_TRUE(constants && data);
        for (size_t p = 0; p < kPages; ++p) {
            (void)*static_cast<volatile const char*>(code + p * page);
            (void)*static_cast<volatile const char*>(constants + p * page);
            data[p * page] = 'w';
        }
    }
    void TearDown() override {
        for (char* m : {code, constants, data})
            if (m) munmap(m, size);
        if (fd >= 0) close(fd);
        std::filesystem::remove(path);
    }
    static char PageByte(size_t p) { return static_cast<char>('a' + p); }
    char* Map(int protection) const {
        // Data is mapped writable from a read-only descriptor as a private copy, as the loader does.
        void* m = mmap(nullptr, size, protection, MAP_PRIVATE, fd, 0);
        return m == MAP_FAILED ? nullptr : static_cast<char*>(m);
    }
    size_t page = 0, size = 0;
    std::filesystem::path path;
    int fd = -1;
    char *code = nullptr, *constants = nullptr, *data = nullptr;
};
}  // namespace

TEST_F(MappedFile, TheCodeLeavesMemoryAndReadsBackTheSameWhileConstantsAndWrittenDataStay) {
    ASSERT_EQ(ResidentKb(code), static_cast<long>(size / 1024));
    EXPECT_EQ(gl::ReleaseLibraryCode(path.filename().string()), size);
    EXPECT_EQ(ResidentKb(code), 0);
    EXPECT_EQ(ResidentKb(constants), static_cast<long>(size / 1024));
    for (size_t p = 0; p < kPages; ++p) {
        EXPECT_EQ(code[p * page + 1], PageByte(p)) << "page " << p;
        EXPECT_EQ(data[p * page], 'w') << "page " << p;
        EXPECT_EQ(data[p * page + 1], PageByte(p)) << "page " << p;
    }
    EXPECT_EQ(ResidentKb(code), static_cast<long>(size / 1024)) << "read back from the file";
}

TEST_F(MappedFile, ANameThatMatchesNothingOrNoNameReleasesNothing) {
    for (const char* name : {"", "twofold-no-such-library"}) {
        EXPECT_EQ(gl::ReleaseLibraryCode(name), 0u) << name;
        EXPECT_EQ(ResidentKb(code), static_cast<long>(size / 1024)) << name;
    }
}

// The renderer returns the code of the driver's compiler once it has built its programs and once the
// camera's first frame has readied every way of drawing, and the frames after it still draw.
TEST(DriverCompilerCode, IsReleasedAfterTheBuildsAndTheFramesStillDraw) {
    // The software driver here builds its code with this library; another driver has nothing to release.
    const std::string compiler = "libLLVM";
    const struct {
        const char* setting;
        bool released;
    } cases[] = {{"", false}, {"libLLVM", true}};
    for (const auto& c : cases) {
        engine::testing::Harness h;
        Screenshot::Reset();
        WindowSettings settings;
        settings.surface = WindowSurface::Offscreen;
        settings.driverCompilerLibrary = c.setting;
        ASSERT_TRUE(Window::Install(h.GetEngine(), settings));
        const long afterStart = ResidentCodeKb(compiler);
        if (afterStart < 0) GTEST_SKIP() << "the driver here does not build code with " << compiler;
        Camera* camera = testscene::AddCamera();
        testscene::AddLight();
        auto* box = GameObject::Create("Box");
        box->AddComponent<MeshRenderer>(Mesh::Box({1, 1, 1}, 0.1f, 2), Material::Create(ShaderKind::Lit, testscene::kBoxColor));
        box->GetTransform().SetPosition(camera->GetTransform().Position() + camera->GetTransform().Forward() * 5.0f);
        h.Frame();
        const long afterFirstFrame = ResidentCodeKb(compiler);
        // Building the programs alone runs megabytes of the compiler's code.
        if (c.released) {
            EXPECT_LT(afterStart, 1024) << "after the programs were built";
            EXPECT_LT(afterFirstFrame, 1024) << "after the first frame";
        } else {
            EXPECT_GT(afterStart, 4096);
            EXPECT_GE(afterFirstFrame, afterStart);
        }
        box->GetTransform().SetPosition(box->GetTransform().Position() + Vec3(0.01f, 0, 0));
        Screenshot::RequestCapture();
        h.Frame();
        const auto frame = Screenshot::TakeCapture();
        ASSERT_TRUE(frame);
        const Color centre = frame->Pixel(frame->width / 2, frame->height / 2);
        EXPECT_GT(centre.r, centre.g + 0.2f) << c.setting << ": the box is drawn after the release";
    }
}
