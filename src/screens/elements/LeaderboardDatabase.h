#pragma once
// Names and flags for the leaderboard rows: the player is "YOU" with the "row" flag, everybody
// else a random name (repeats allowed) with a random country's flag.
#include "platform/scene/Component.h"
#include "screens/elements/CountryFlagsContainer.h"

#include <array>
#include <memory>
#include <string>

namespace stompix {

class LeaderboardDatabase : public platform::Component {
public:
    static inline const std::array<std::string, 20> names = {
        "Luke",   "Marianna", "Wilson",     "Annabel", "Marshall", "Dawson",   "Anderson",
        "Jake",   "Ainsley",  "Jacqueline", "Pierre",  "Princess", "Ireland",  "Sam",
        "Maximo", "David",    "Hannah",     "Kristin", "Lia",      "Christine"};

    void SetFlags(std::shared_ptr<const CountryFlagsContainer> flags) {
        _countryFlagsContainer = std::move(flags);
    }

    std::string GetName(bool isPlayer) const;
    /// The default flag (or nullptr) when no flags are set.
    platform::SpritePtr GetFlag(bool isPlayer) const;

private:
    std::shared_ptr<const CountryFlagsContainer> _countryFlagsContainer;
};

} // namespace stompix
