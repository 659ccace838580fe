#pragma once
// What every fuzz target shares. A target is one source file that defines the entry point
// libFuzzer calls with each input; the fuzz build (scripts/fuzz.sh) links it with libFuzzer, the
// other builds link it with Replay.cpp, which calls it over every file of the target's seed
// corpus as a test. A target must hand any input to the code it tests as that code would meet it
// from outside, and stop the run (FUZZ_EXPECT) only where the code breaks a promise its header
// makes; a crash, a sanitizer report or an uncaught exception is a fault of the code under test.
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

/// The input as text (any bytes, embedded NULs included).
inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// Keeps the engine log off the console: hostile input makes the readers complain on every run.
void QuietLog();

/// Writes "fuzz check failed at FILE:LINE: MESSAGE (CONDITION)" to stderr and aborts.
[[noreturn]] void CheckFailed(const char* file, int line, const char* condition, std::string_view message);

} // namespace fuzz

#define FUZZ_EXPECT(condition, message)                                                                      \
    ((condition) ? static_cast<void>(0) : ::fuzz::CheckFailed(__FILE__, __LINE__, #condition, (message)))
