#pragma once
// SHA-256 of a byte string, for deriving identifiers.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::detail {

std::array<uint8_t, 32> Sha256(std::string_view data);
/// Lower-case hex of the digest.
std::string Sha256Hex(std::string_view data);

} // namespace platform::detail
