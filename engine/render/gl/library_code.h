#pragma once
// Returning a shared library's code to the system once the process has no more use for it.
#include <cstddef>
#include <string_view>

namespace engine::gl {

// Drops this process's resident copy of the code of every loaded library whose path contains
// `nameContains`. The code stays mapped: the kernel reads a page back from the file when it runs
// again, so nothing breaks if the library is used later, it only costs that read. Other pages of the
// library (constants, data, pages the loader wrote into) are kept. Returns the size of the code mapped
// (resident or not); 0 for an empty name, when nothing matches, and where the system cannot do it.
size_t ReleaseLibraryCode(std::string_view nameContains);

}  // namespace engine::gl
