#pragma once
// std::bit_cast where the standard library has it; a copy of the bytes otherwise (the browser
// build's library lacks it). Same contract: same size, trivially copyable types.
#include <bit>
#include <cstring>
#include <type_traits>

namespace compat {

template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) To bit_cast(const From& from)
noexcept {
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    static_assert(std::is_trivially_default_constructible_v<To>);
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
#endif
}

} // namespace compat
