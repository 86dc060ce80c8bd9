#include "engine/render/gl/library_code.h"

#include <cstdint>
#include <cstdio>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace engine::gl {

size_t ReleaseLibraryCode(std::string_view nameContains) {
#if defined(__linux__)
    if (nameContains.empty()) return 0;
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return 0;
    size_t released = 0;
    char line[4096];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long start = 0, end = 0;
        char perms[8] = {};
        int pathAt = 0;
        if (std::sscanf(line, "%lx-%lx %7s %*s %*s %*s %n", &start, &end, perms, &pathAt) < 3 || pathAt == 0) continue;
        const std::string_view path(line + pathAt);
        // Only pages that can run and not be written: the loader writes relocations into some read-only
        // pages, which then exist nowhere but in memory; it never writes into code.
        if (path.find(nameContains) == std::string_view::npos || std::string_view(perms).substr(0, 3) != "r-x") continue;
        if (madvise(reinterpret_cast<void*>(static_cast<uintptr_t>(start)), end - start, MADV_DONTNEED) == 0)
            released += end - start;
    }
    std::fclose(maps);
    return released;
#else
    (void)nameContains;
    return 0;
#endif
}

}  // namespace engine::gl
