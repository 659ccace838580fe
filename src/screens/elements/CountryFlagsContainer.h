#pragma once
// The flags of the leaderboard rows by lower-case country code ("row" is the player's own, the
// rest of the world), with a default flag for unknown codes.
#include "screens/elements/CountryFlagsDictionary.h"

#include <string>

namespace stompix {

class CountryFlagsContainer {
public:
    void SetDefaultFlag(platform::SpritePtr flag) { _defaultFlag = std::move(flag); }
    const platform::SpritePtr& DefaultFlag() const { return _defaultFlag; }
    CountryFlagsDictionary& Flags() { return _flags; }
    const CountryFlagsDictionary& Flags() const { return _flags; }

    /// The flag of `countryCode` (any case). An empty code writes the error "Country Code is
    /// NULL or EMPTY!!!" and is looked up as "NaN"; an unknown code gives the default flag.
    platform::SpritePtr GetFlag(const std::string& countryCode) const;
    /// A uniformly random code of the dictionary ("" when it is empty).
    std::string GetRandomCountryCode() const;

private:
    platform::SpritePtr _defaultFlag;
    CountryFlagsDictionary _flags;
};

} // namespace stompix
