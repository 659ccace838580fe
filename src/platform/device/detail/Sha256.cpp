/*
 * Hashes bytes with OpenSSL's one-shot digest call and spells the 32-byte result as 64 hex digits.
 */
#include "platform/device/detail/Sha256.h"

#include <openssl/evp.h>

namespace platform::detail {

std::array<uint8_t, 32> Sha256(std::string_view data) {
    std::array<uint8_t, 32> digest{};
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha256(), nullptr);
    return digest;
}

std::string Sha256Hex(std::string_view data) {
    static constexpr char kHex[] = "0123456789abcdef";
    const auto digest = Sha256(data);
    std::string out;
    out.reserve(64);
    for (uint8_t b : digest) {
        // The high half goes first, so the byte 0x4f becomes "4f".
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 15]);
    }
    return out;
}

} // namespace platform::detail
