/*
 * Reads design bands from JSON and measures a balance run against them. Loading goes from the file
 * to FromJson, which reads the bands one by one and gives up at the first problem, so a set of
 * bands is either complete or absent. Check then picks one of three ways by metric: level by
 * level, over the stop levels of the games, or over the pooled deaths. Each way fills a BandResult
 * with the measured text and one miss per value outside the limits, and a band with nothing to
 * measure gets a miss as well.
 */
#include "balance/DesignBands.h"

#include "platform/json/Json.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

namespace stompix::balance {

namespace {

using nlohmann::json;

// The one table for both directions: ReadBand turns a name into a metric with it and
// BandMetricName does the reverse. Its order is also the order of the names listed in the unknown
// metric error. A new metric needs a row here and a larger array size, or band files cannot use
// it.
constexpr std::array<std::pair<BandMetric, const char*>, 11> kMetrics{{
    {BandMetric::WinRate, "winRate"},
    {BandMetric::FirstTryWinRate, "firstTryWinRate"},
    {BandMetric::MedianClockSeconds, "medianClockSeconds"},
    {BandMetric::MaxGameSeconds, "maxGameSeconds"},
    {BandMetric::MedianWinnerHits, "medianWinnerHits"},
    {BandMetric::MedianRetries, "medianRetries"},
    {BandMetric::MaxRetries, "maxRetries"},
    {BandMetric::WinRateRise, "winRateRise"},
    {BandMetric::StopLevel, "stopLevel"},
    {BandMetric::DeathShare, "deathShare"},
    {BandMetric::Deaths, "deaths"},
}};

// Rates are fractions in the figures and in band files, and only Format turns them into
// percentages. WinRateRise belongs here because it is a difference of two fractions.
bool IsRate(BandMetric m) {
    return m == BandMetric::WinRate || m == BandMetric::FirstTryWinRate || m == BandMetric::WinRateRise ||
           m == BandMetric::DeathShare;
}

// 0.35 as a win rate becomes "35 %", 6.84 as a clock time "6.8 s" and 3 retries "3". The text is
// rounded while Outside compares the unrounded value, so a value of 7.98 against a minimum of 8 is
// a miss that reads "8.0 s, below 8.0 s".
std::string Format(BandMetric m, double v) {
    char text[32];
    if (IsRate(m)) {
        std::snprintf(text, sizeof text, "%.0f %%", v * 100);
    } else if (m == BandMetric::MedianClockSeconds || m == BandMetric::MaxGameSeconds) {
        std::snprintf(text, sizeof text, "%.1f s", v);
    } else {
        std::snprintf(text, sizeof text, "%g", v);
    }
    return text;
}

// "below 8 s" or "above 20 s" when `v` is outside the band, else empty.
std::string Outside(const Band& band, double v) {
    // Rates are compared as the whole percentages they are written with.
    const double eps = 1e-9;
    // The limits themselves are inside the band. The slack absorbs floating point noise: 0.8 - 0.6
    // comes out slightly above 0.2 and must not miss a maximum of 0.2.
    if (band.min && v < *band.min - eps) {
        return "below " + Format(band.metric, *band.min);
    }
    if (band.max && v > *band.max + eps) {
        return "above " + Format(band.metric, *band.max);
    }
    return {};
}

// The value of one level, or nothing when the level has no data for the metric. Callers must keep
// that apart from 0: a level without samples is skipped, while a median of 0 retries is a real
// value to check.
std::optional<double> LevelValue(BandMetric m, const PlayerFigures& player, const LevelFigures& f) {
    auto median = [](const Spread& s) {
        return s.count > 0 ? std::optional<double>(s.median) : std::nullopt;
    };
    switch (m) {
    case BandMetric::WinRate:
        return f.WinRate();
    case BandMetric::FirstTryWinRate:
        return f.FirstTryWinRate();
    case BandMetric::MedianClockSeconds:
        return median(f.clockSeconds);
    case BandMetric::MaxGameSeconds:
        return f.gameSeconds.count > 0 ? std::optional<double>(f.gameSeconds.max) : std::nullopt;
    case BandMetric::MedianWinnerHits:
        return median(f.winnerHits);
    case BandMetric::MedianRetries:
        return median(f.retries);
    case BandMetric::MaxRetries:
        return f.retries.count > 0 ? std::optional<double>(f.retries.max) : std::nullopt;
    case BandMetric::WinRateRise: {
        // A level that was 0.40 and is followed by one at 0.55 gives the later level a rise of
        // 0.15; a harder level gives a negative rise. Without a previous level, or without a win
        // rate on either side, there is nothing to compare.
        const LevelFigures* before = player.Level(f.level - 1);
        const auto now = f.WinRate();
        const auto then = before ? before->WinRate() : std::nullopt;
        return now && then ? std::optional<double>(*now - *then) : std::nullopt;
    }
    // The stop level and death metrics have no value per level; Check sends them elsewhere.
    default:
        return std::nullopt;
    }
}

// Checks every level in the band's range that has a value and collects the lowest and highest on
// the way. With a minimum of 8 s and medians of 6.8 s at level 4 and 9.1 s at level 5, the
// measured text is "6.8 s to 9.1 s over levels 4-5" and the only miss is "level 4: 6.8 s, below
// 8.0 s".
void CheckLevels(const Band& band, const PlayerFigures& player, BandResult& result) {
    std::optional<double> low, high;
    int from = 0, to = 0;
    for (const LevelFigures& f : player.levels) {
        if (f.level < band.fromLevel || f.level > band.toLevel) {
            continue;
        }
        const auto v = LevelValue(band.metric, player, f);
        if (!v) {
            continue;
        }
        low = low ? std::min(*low, *v) : *v;
        high = high ? std::max(*high, *v) : *v;
        // 0 stands for "not set yet", which works because level numbers in a band file start at 1.
        // The last level seen becomes the end of the range, so the text relies on player.levels
        // being in ascending order.
        from = from ? from : f.level;
        to = f.level;
        if (std::string why = Outside(band, *v); !why.empty()) {
            result.misses.push_back("level " + std::to_string(f.level) + ": " + Format(band.metric, *v) +
                                    ", " + why);
        }
    }
    // Silence would count as a met band, since Met only looks for misses.
    if (!low) {
        result.misses.push_back("no level of the band was played");
        return;
    }
    result.measured = Format(band.metric, *low) + " to " + Format(band.metric, *high) + " over levels " +
                      std::to_string(from) + "-" + std::to_string(to);
}

void CheckStopLevels(const Band& band, const PlayerFigures& player, BandResult& result) {
    if (player.stopLevels.empty()) {
        result.misses.push_back("no game was played");
        return;
    }
    // Sorted in a copy, as the figures are const. The ends then give the range, and the misses
    // come out from the lowest level up, one per game even when several stopped at the same level.
    std::vector<int> sorted = player.stopLevels;
    std::sort(sorted.begin(), sorted.end());
    std::vector<double> values(sorted.begin(), sorted.end());
    const Spread s = Spread::Of(values);
    result.measured = "levels " + std::to_string(sorted.front()) + " to " + std::to_string(sorted.back()) +
                      ", median " + Format(band.metric, s.median);
    for (int level : sorted) {
        if (std::string why = Outside(band, level); !why.empty()) {
            result.misses.push_back("a game stopped at level " + std::to_string(level) + ", " + why);
        }
    }
}

void CheckDeaths(const Band& band, const PlayerFigures& player, BandResult& result) {
    int matching = 0;
    for (DeathCause c : band.causes) {
        matching += player.deaths[c];
    }
    const int total = player.deaths.Total();
    // A share of no deaths would divide by zero, so it is a miss. A count of 0 is still a valid
    // measurement and goes on to the limits.
    if (band.metric == BandMetric::DeathShare && total == 0) {
        result.misses.push_back("no fight was played");
        return;
    }
    // The cast makes this a floating point division: 3 matching deaths of 12 give 0.25, shown as
    // "25 % (3 of 12 deaths)", where whole numbers would give 0.
    const double v = band.metric == BandMetric::DeathShare ? static_cast<double>(matching) / total : matching;
    result.measured = Format(band.metric, v) + " (" + std::to_string(matching) + " of " +
                      std::to_string(total) + " deaths)";
    if (std::string why = Outside(band, v); !why.empty()) {
        result.misses.push_back(Format(band.metric, v) + ", " + why);
    }
}

// A small reader that keeps the first problem as "<file>: <path>: <what>".
struct Reader {
    std::string file;
    std::string error;

    // The JSON helper's error without the path it starts with.
    static std::string Detail(const std::string& e) {
        // The caller puts its own path in front, so keeping the helper's would name it twice. Text
        // without ": " is passed on whole.
        const size_t colon = e.find(": ");
        return colon == std::string::npos ? e : e.substr(colon + 2);
    }

    // Returns false so that a reader can report and leave in one statement.
    bool Fail(const std::string& path, const std::string& what) {
        if (error.empty()) {
            error = file + ": " + path + ": " + what;
        }
        return false;
    }
};

// Fills `band` from one array entry, with `at` as its path in errors, such as "bands[2]". Keys
// that are left out keep the defaults of Band. On false the band may be half filled and must be
// dropped.
bool ReadBand(Reader& r, const json& j, const std::string& at, Band& band) {
    if (!j.is_object()) {
        return r.Fail(at, std::string("expected object, found ") + platform::Json::KindName(j));
    }
    // Refusing unknown keys turns a misspelt optional key, such as "level" for "levels", into an
    // error instead of a band that silently covers every level.
    for (auto it = j.begin(); it != j.end(); ++it) {
        static const std::array<const char*, 7> known{"name", "metric", "player", "levels",
                                                      "min",  "max",    "causes"};
        if (std::find_if(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }) ==
            known.end()) {
            return r.Fail(at + "." + it.key(),
                          "unknown key (expected name, metric, player, levels, min, max or causes)");
        }
    }
    auto name = platform::Json::GetString(j, "name");
    auto metric = platform::Json::GetString(j, "metric");
    if (!name || name->empty()) {
        return r.Fail(at + ".name", name ? "expected a non-empty string" : Reader::Detail(name.Error()));
    }
    band.name = *name;
    if (!metric) {
        return r.Fail(at + ".metric", Reader::Detail(metric.Error()));
    }
    const auto found =
        std::find_if(kMetrics.begin(), kMetrics.end(), [&](const auto& m) { return *metric == m.second; });
    if (found == kMetrics.end()) {
        std::string names;
        for (const auto& m : kMetrics) {
            names += (names.empty() ? "" : ", ") + std::string(m.second);
        }
        return r.Fail(at + ".metric", "unknown metric \"" + *metric + "\" (expected one of " + names + ")");
    }
    band.metric = found->first;
    if (j.contains("player")) {
        auto player = platform::Json::GetString(j, "player");
        if (!player || (*player != "steady" && *player != "upgrading" && *player != "all")) {
            return r.Fail(at + ".player", "expected \"steady\", \"upgrading\" or \"all\"");
        }
        band.player = *player;
    }
    if (j.contains("levels")) {
        const json& levels = j["levels"];
        // The order matters: the array and its size are checked before its elements are indexed,
        // and their type before they are converted. 3.0 is refused, as JSON reads it as a floating
        // point number. The upper bound keeps the casts to int below in range.
        if (!levels.is_array() || levels.size() != 2 || !levels[0].is_number_integer() ||
            !levels[1].is_number_integer() || levels[0].get<int64_t>() < 1 ||
            levels[1].get<int64_t>() < levels[0].get<int64_t>() || levels[1].get<int64_t>() > 1000000) {
            return r.Fail(at + ".levels",
                          "expected [first, last]: two whole level numbers, first at least 1 and "
                          "last not below first");
        }
        band.fromLevel = static_cast<int>(levels[0].get<int64_t>());
        band.toLevel = static_cast<int>(levels[1].get<int64_t>());
    }
    for (const char* key : {"min", "max"}) {
        if (!j.contains(key)) {
            continue;
        }
        if (!j[key].is_number()) {
            return r.Fail(at + "." + key,
                          std::string("expected a number, found ") + platform::Json::KindName(j[key]));
        }
        (std::string(key) == "min" ? band.min : band.max) = j[key].get<double>();
    }
    if (!band.min && !band.max) {
        return r.Fail(at, "expected min, max or both");
    }
    // Equal limits are allowed and ask for exactly one value.
    if (band.min && band.max && *band.min > *band.max) {
        return r.Fail(at + ".min", "is above max");
    }
    const bool deathMetric = band.metric == BandMetric::DeathShare || band.metric == BandMetric::Deaths;
    // One comparison catches both mistakes: a death metric without causes, and causes on a metric
    // that would ignore them.
    if (deathMetric != j.contains("causes")) {
        return r.Fail(at + ".causes", deathMetric
                                          ? "missing (deathShare and deaths count the deaths of these causes)"
                                          : "only deathShare and deaths take causes");
    }
    if (deathMetric) {
        const json& causes = j["causes"];
        if (!causes.is_array() || causes.empty()) {
            return r.Fail(at + ".causes", "expected a non-empty array of causes");
        }
        for (size_t i = 0; i < causes.size(); ++i) {
            const auto cause =
                causes[i].is_string() ? ParseDeathCause(causes[i].get<std::string>()) : std::nullopt;
            if (!cause) {
                return r.Fail(at + ".causes[" + std::to_string(i) + "]",
                              "expected \"health\", \"legs\", \"head\" or \"torso\"");
            }
            band.causes.push_back(*cause);
        }
    }
    return true;
}

} // namespace

const char* BandMetricName(BandMetric metric) {
    for (const auto& [m, name] : kMetrics) {
        if (m == metric) {
            return name;
        }
    }
    return "";
}

// Errors name the file without its directory.
std::optional<DesignBands> DesignBands::Load(const std::filesystem::path& file, std::string& error) {
    auto root = platform::Json::ReadObjectFile(file, error);
    if (!root) {
        return std::nullopt;
    }
    return FromJson(*root, file.filename().string(), error);
}

std::optional<DesignBands> DesignBands::FromJson(const json& root, const std::string& file,
                                                 std::string& error) {
    Reader r{file, {}};
    DesignBands out;
    const json* bands = root.is_object() ? platform::Json::Find(root, "bands") : nullptr;
    if (!bands || !bands->is_array() || bands->empty()) {
        r.Fail("bands", "expected a non-empty array of bands");
    } else {
        for (size_t i = 0; i < bands->size(); ++i) {
            Band band;
            if (!ReadBand(r, (*bands)[i], "bands[" + std::to_string(i) + "]", band)) {
                break;
            }
            out._bands.push_back(std::move(band));
        }
    }
    // Also clears an error text left over from an earlier call when reading succeeded.
    error = r.error;
    if (!error.empty()) {
        return std::nullopt;
    }
    return out;
}

// The results point into this object's bands, so it must outlive them and stay unchanged while
// they are in use.
std::vector<BandResult> DesignBands::Check(const BalanceFigures& figures) const {
    std::vector<BandResult> results;
    for (const Band& band : _bands) {
        BandResult result;
        result.band = &band;
        const PlayerFigures* player = figures.Player(band.player);
        switch (band.metric) {
        case BandMetric::StopLevel:
            CheckStopLevels(band, *player, result);
            break;
        case BandMetric::DeathShare:
        case BandMetric::Deaths:
            CheckDeaths(band, *player, result);
            break;
        default:
            CheckLevels(band, *player, result);
            break;
        }
        results.push_back(std::move(result));
    }
    return results;
}

} // namespace stompix::balance
