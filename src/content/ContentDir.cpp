#include "content/ContentDir.h"

#include <system_error>

namespace stompix {

std::filesystem::path ContentDir::BesideProgram(const std::filesystem::path& program) {
    return program.parent_path().parent_path() / "share" / "stompix";
}

std::filesystem::path ContentDir::Default() {
    // The program's own file, whatever folder it was started from or through which link.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error || program.empty() ? std::filesystem::path() : BesideProgram(program);
}

} // namespace stompix
