/*
 * Looks up flags by country code, ignoring case, and picks random codes from the same dictionary.
 */
#include "screens/elements/CountryFlagsContainer.h"

#include "platform/log/Log.h"
#include "platform/time/Random.h"

#include <algorithm>
#include <cctype>

namespace stompix {

platform::SpritePtr CountryFlagsContainer::GetFlag(const std::string& countryCode) const {
    std::string code = countryCode;
    if (code.empty()) {
        platform::Log::Error("Country Code is NULL or EMPTY!!!");
        // Lower-cased below like any other code, so the key actually looked up is "nan".
        code = "NaN";
    }
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    platform::SpritePtr flag;
    // A known code whose sprite is null also falls through to the default flag.
    if (_flags.TryGetValue(code, flag) && flag) {
        return flag;
    }
    return _defaultFlag;
}

std::string CountryFlagsContainer::GetRandomCountryCode() const {
    std::vector<std::string> codes = _flags.Keys();
    if (codes.empty()) {
        return "";
    }
    // Sorted, so one seed picks the same codes on every platform.
    std::sort(codes.begin(), codes.end());
    return codes[static_cast<size_t>(platform::Random::Index(codes.size()))];
}

} // namespace stompix
