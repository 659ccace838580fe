/*
 * Turns a mangled type name into readable text, giving back the mangled name itself when
 * demangling fails.
 */
#include "data/stats/StatType.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace stompix::detail {

std::string DemangledName(const char* mangledName) {
    int status = 0;
    // The buffer comes from malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangledName, nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangledName);
}

} // namespace stompix::detail
