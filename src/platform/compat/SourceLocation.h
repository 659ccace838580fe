#pragma once
// Where code was called from: std::source_location, or, with a standard library that lacks it
// (the browser build's), the same interface over the compiler's builtins. Those name the
// function without its class or signature ("Wave", not "Routine Spawner::Wave(int)"); readers
// that need the class take it from the file name (see Routine::DefiningClass).
#if __has_include(<source_location>)
#include <source_location>
#else
#include <cstdint>
#endif

namespace compat {

#if __has_include(<source_location>)
using source_location = std::source_location;
inline constexpr bool kFullFunctionNames = true;
#else
struct source_location {
    // Default arguments are evaluated where the outermost call is written, as for the standard's.
    static constexpr source_location current(const char* file = __builtin_FILE(),
                                             const char* function = __builtin_FUNCTION(),
                                             uint_least32_t line = __builtin_LINE()) noexcept {
        source_location site;
        site._file = file;
        site._function = function;
        site._line = line;
        return site;
    }
    constexpr const char* file_name() const noexcept { return _file; }
    constexpr const char* function_name() const noexcept { return _function; }
    constexpr uint_least32_t line() const noexcept { return _line; }
    constexpr uint_least32_t column() const noexcept { return 0; }

private:
    const char* _file = "";
    const char* _function = "";
    uint_least32_t _line = 0;
};
inline constexpr bool kFullFunctionNames = false;
#endif

} // namespace compat
