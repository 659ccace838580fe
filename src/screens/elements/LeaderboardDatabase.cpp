/*
 * Supplies the name and flag of one row per call; nothing is remembered between calls, so a row
 * that asks again may turn into somebody else.
 */
#include "screens/elements/LeaderboardDatabase.h"

#include "platform/time/Random.h"

namespace stompix {

std::string LeaderboardDatabase::GetName(bool isPlayer) const {
    if (isPlayer) {
        return "YOU";
    }
    return names[static_cast<size_t>(platform::Random::Index(names.size()))];
}

platform::SpritePtr LeaderboardDatabase::GetFlag(bool isPlayer) const {
    // Without a flags container the player's row gets no sprite either.
    if (!_countryFlagsContainer) {
        return nullptr;
    }
    if (isPlayer) {
        return _countryFlagsContainer->GetFlag("row");
    }
    return _countryFlagsContainer->GetFlag(_countryFlagsContainer->GetRandomCountryCode());
}

} // namespace stompix
