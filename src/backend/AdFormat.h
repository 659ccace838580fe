#pragma once
// The ad formats the game's ad code reports.
#include <cstdint>
#include <string>

namespace vantor {

enum class AdFormat : int32_t {
    None = 0,
    Banner = 1,
    Interstitial = 2,
    RewardedVideo = 3,
    Native = 4,
};

/// The format's name ("Banner", ...); the number in decimal for a value outside the enumeration.
std::string ToString(AdFormat format);

} // namespace vantor
