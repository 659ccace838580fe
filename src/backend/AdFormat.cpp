/*
 * Names an ad format through a switch without a default, so a number cast from outside the
 * enumeration falls through to the decimal text: 7 gives "7".
 */
#include "backend/AdFormat.h"

namespace vantor {

std::string ToString(AdFormat format) {
    switch (format) {
    case AdFormat::None:
        return "None";
    case AdFormat::Banner:
        return "Banner";
    case AdFormat::Interstitial:
        return "Interstitial";
    case AdFormat::RewardedVideo:
        return "RewardedVideo";
    case AdFormat::Native:
        return "Native";
    }
    return std::to_string(static_cast<int32_t>(format));
}

} // namespace vantor
