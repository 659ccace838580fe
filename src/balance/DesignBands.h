#pragma once
// The design bands a balance run is checked against: the targets whoever tunes the content
// keeps beside it (content/levels/bands.json).
#include "balance/BalanceFigures.h"

#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace stompix::balance {

enum class BandMetric {
    // Per level: checked at every level of the band's range that has fights.
    WinRate,
    FirstTryWinRate,
    MedianClockSeconds,
    MaxGameSeconds,
    MedianWinnerHits,
    MedianRetries,
    MaxRetries,
    /// How much easier a level is than the one before: its win rate minus the previous one's.
    WinRateRise,
    // Per game: every game's stop level.
    StopLevel,
    // Over every fight of the player: deaths of the band's causes, as a share or a count.
    DeathShare,
    Deaths,
};

struct Band {
    std::string name;
    BandMetric metric = BandMetric::WinRate;
    /// "steady", "upgrading" or "all" (both pooled).
    std::string player = "all";
    int fromLevel = 1;
    int toLevel = 1 << 30;
    std::optional<double> min;
    std::optional<double> max;
    std::vector<DeathCause> causes;
};

struct BandResult {
    const Band* band = nullptr;
    /// What was measured: the range of the values checked.
    std::string measured;
    /// One entry per value outside the band ("level 4: 6.8 s, below 8 s").
    std::vector<std::string> misses;

    bool Met() const { return misses.empty(); }
};

class DesignBands {
public:
    /// Reads a band file; nothing, with `error` naming the file, the JSON path and what was
    /// expected, when it is wrong.
    static std::optional<DesignBands> Load(const std::filesystem::path& file, std::string& error);
    /// The same from a parsed document; `file` names it in errors.
    static std::optional<DesignBands> FromJson(const nlohmann::json& root, const std::string& file,
                                               std::string& error);

    const std::vector<Band>& Bands() const { return _bands; }
    /// Every band checked against `figures`, in file order. A band none of whose levels or games
    /// was played is missed too (nothing shows it is met).
    std::vector<BandResult> Check(const BalanceFigures& figures) const;

private:
    std::vector<Band> _bands;
};

/// The metric's name in band files ("winRate", ...).
const char* BandMetricName(BandMetric metric);

} // namespace stompix::balance
