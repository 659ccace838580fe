#pragma once
// Floating-point std::to_chars / std::from_chars, with the standard's contracts: the C locale,
// shortest round-trip output when no precision is given, no leading whitespace or '+' accepted.
// Standard libraries without the floating-point overloads (the browser build's has only the
// integer ones) get an implementation over the C library's printf and strtod here; everywhere
// else these are the standard's own. Integer overloads are always the standard's.
#include <charconv>
#include <system_error>

namespace compat {

using std::from_chars;
using std::to_chars;

/// The implementation over printf and strtod, built on every platform so that it is tested
/// against the standard's where both exist.
namespace printf_based {
std::to_chars_result to_chars(char* first, char* last, double value);
std::to_chars_result to_chars(char* first, char* last, float value);
std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format format, int precision);
std::from_chars_result from_chars(const char* first, const char* last, double& value,
                                  std::chars_format format = std::chars_format::general);
std::from_chars_result from_chars(const char* first, const char* last, float& value,
                                  std::chars_format format = std::chars_format::general);
} // namespace printf_based

#if !defined(__cpp_lib_to_chars)
using printf_based::from_chars;
using printf_based::to_chars;
#endif

} // namespace compat
