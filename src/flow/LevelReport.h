#pragma once
// What the headless bot saw of one level, as the headless game prints it and as the balance
// report reads it.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace stompix {

/// How the fighter who lost a fight died.
enum class DeathCause {
    /// Its health reached 0.
    Health,
    /// Both legs were destroyed.
    Legs,
    /// The head was destroyed (and took the whole body apart).
    Head,
    /// The torso was destroyed (and took the whole body apart).
    Torso,
};

/// "health", "legs", "head" or "torso".
const char* DeathCauseName(DeathCause cause);
/// The cause of that name, or nothing.
std::optional<DeathCause> ParseDeathCause(const std::string& name);

struct LevelReport {
    int level = 0;
    bool won = false;
    /// Game seconds from the challenge to the end of the fight.
    double gameSeconds = 0;
    /// Real seconds over the same span: the player's clock, slow motion stretching it.
    double clockSeconds = 0;
    /// Hits the player dealt and took, counted as the struck bodies accepted them.
    int hitsDealt = 0;
    int hitsTaken = 0;
    /// Voxels the opponents lost, and the player's own.
    int voxelsKnockedOff = 0;
    int voxelsLost = 0;
    /// Parts the opponents lost, and the player's own.
    int partsDestroyed = 0;
    int partsLost = 0;
    /// How the fight's loser died.
    DeathCause death = DeathCause::Health;
    int coinsEarned = 0;
    int coinsHeld = 0;
    /// Upgrades bought at this level's face-off.
    int upgradesBought = 0;
    /// The player's upgrade levels during the fight.
    int powerLevel = 1;
    int speedLevel = 1;
    int incomeLevel = 1;

    /// The one-line form printed by the headless game.
    std::string Line() const;
    /// Every field as one JSON object (keys as the fields are named, the cause by name).
    nlohmann::json ToJson() const;
    /// The report a ToJson object holds; nothing, with `error` naming the first wrong key, for
    /// anything else.
    static std::optional<LevelReport> FromJson(const nlohmann::json& value, std::string& error);
};

} // namespace stompix
