/*
 * Renders one set of figures as a web page, JSON, CSV, SVG charts and a console table. Write is
 * the entry point for the files: it creates the directory, then builds and stores the page, the
 * summary, the CSV and the charts, stopping at the first failure. Html embeds the output of Charts
 * and Table, so a change to either shows up in the page as well. The methods are const and work
 * from the figures, band results and failures given to the constructor. Where a level has no
 * samples, each format has its own mark: "-" in text, null or a bare count in JSON, an empty cell
 * in CSV.
 */
#include "balance/BalanceReport.h"

#include "balance/SvgChart.h"
#include "platform/json/Json.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <tuple>

namespace stompix::balance {

namespace {

using nlohmann::json;

// Shared by the charts that compare the two players, so a player keeps one colour from chart to
// chart.
constexpr const char* kSteadyColor = "#e76f51";
constexpr const char* kUpgradingColor = "#264653";
// Runs parallel to kDeathCauses: Charts uses one index for both, so a new cause needs a colour
// here at the same position.
constexpr const char* kCauseColors[] = {"#8d99ae", "#f4a261", "#e63946", "#6a4c93"};

// snprintf ends the text within the 32 bytes and cuts off what doesn't fit. Fixed(12.5, 2) gives
// "12.50".
std::string Fixed(double v, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// Takes a fraction, so 0.75 becomes "75 %". A missing rate becomes "-" and can't be mistaken for
// "0 %".
std::string Percent(const std::optional<double>& v) {
    return v ? Fixed(*v * 100, 0) + " %" : "-";
}

// An empty sample is written as its count alone, because its zeros were never measured. Readers of
// the JSON have to check count before asking for the median or the quartiles.
json SpreadJson(const Spread& s) {
    if (s.count == 0) {
        return json{{"count", 0}};
    }
    return json{{"count", s.count},   {"min", s.min}, {"q1", s.q1},
                {"median", s.median}, {"q3", s.q3},   {"max", s.max}};
}

// Causes with no deaths are written too, as 0, so the same four causes are listed for each level.
json DeathsJson(const DeathCounts& d) {
    json out = json::object();
    for (DeathCause c : kDeathCauses) {
        out[DeathCauseName(c)] = d[c];
    }
    return out;
}

// A missing rate becomes null, which keeps the key present and the value distinct from 0.
json Optional(const std::optional<double>& v) {
    return v ? json(*v) : json(nullptr);
}

// Levels nobody reached still get an entry, with zero counts and null rates, so the array has the
// run's full length and level n stays at index n - 1.
json PlayerJson(const PlayerFigures& p) {
    json levels = json::array();
    for (const LevelFigures& f : p.levels) {
        levels.push_back({{"level", f.level},
                          {"reached", f.reached},
                          {"fights", f.fights},
                          {"wins", f.wins},
                          {"winRate", Optional(f.WinRate())},
                          {"firstTryWinRate", Optional(f.FirstTryWinRate())},
                          {"clockSeconds", SpreadJson(f.clockSeconds)},
                          {"gameSeconds", SpreadJson(f.gameSeconds)},
                          {"winnerHits", SpreadJson(f.winnerHits)},
                          {"hitsDealt", SpreadJson(f.hitsDealt)},
                          {"hitsTaken", SpreadJson(f.hitsTaken)},
                          {"retries", SpreadJson(f.retries)},
                          {"coinsHeld", SpreadJson(f.coinsHeld)},
                          {"powerLevel", SpreadJson(f.powerLevel)},
                          {"deaths", DeathsJson(f.deaths)},
                          {"gaveUp", f.gaveUp}});
    }
    return {{"games", p.games},
            {"stopLevels", p.stopLevels},
            {"deaths", DeathsJson(p.deaths)},
            {"levels", levels}};
}

// A value per level of `p`, missing where `get` has none.
template <class Get>
std::vector<std::optional<double>> PerLevel(const PlayerFigures& p, Get get) {
    std::vector<std::optional<double>> out;
    for (const LevelFigures& f : p.levels) {
        // Missing values are pushed as well, since the position in the vector is what ties a value
        // to its level.
        out.push_back(get(f));
    }
    return out;
}

// Turns the 0 median of an empty sample into no value, so a line doesn't treat an unplayed level
// as a measured 0.
std::optional<double> MedianOf(const Spread& s) {
    return s.count > 0 ? std::optional<double>(s.median) : std::nullopt;
}

// The shaded range of the first band on `metric` for `player` (or pooled), if one was checked.
const Band* BandFor(const std::vector<BandResult>& bands, BandMetric metric) {
    for (const BandResult& r : bands) {
        if (r.band->metric == metric) {
            return r.band;
        }
    }
    return nullptr;
}

// A box per level of `member` for each player.
void AddBoxesPerPlayer(SvgChart& chart, const BalanceFigures& figures, Spread LevelFigures::*member) {
    for (const auto& [player, name, color] :
         {std::tuple{&figures.steady, "never upgrades", kSteadyColor},
          std::tuple{&figures.upgrading, "buys upgrades", kUpgradingColor}}) {
        std::vector<Spread> boxes;
        for (const LevelFigures& f : player->levels) {
            // Empty spreads are kept, so that box i still belongs to level i + 1.
            boxes.push_back(f.*member);
        }
        chart.AddBoxes(name, color, boxes);
    }
}

// A line per player through the value `get` gives at each level.
template <class Get>
void AddLinePerPlayer(SvgChart& chart, const BalanceFigures& figures, Get get) {
    chart.AddLine("never upgrades", kSteadyColor, PerLevel(figures.steady, get));
    chart.AddLine("buys upgrades", kUpgradingColor, PerLevel(figures.upgrading, get));
}

// Draws nothing without a band. An open end is filled in: a band with a minimum of 0.6 and no
// maximum is shaded from 0.6 to fallbackHigh, and one without a minimum starts at 0.
void Shade(SvgChart& chart, const Band* band, double fallbackHigh) {
    if (band) {
        chart.ShadeBand(band->min.value_or(0), band->max.value_or(fallbackHigh), "design band");
    }
}

} // namespace

// Bands, failures and command are taken by value and then moved. RunBalance passes its own vectors
// as copies, which it needs, as it still counts the misses and prints the failures afterwards.
BalanceReport::BalanceReport(const BalanceFigures& figures, std::vector<BandResult> bands,
                             std::vector<std::string> failures, std::string command, double seconds)
    : _figures(figures), _bands(std::move(bands)), _failures(std::move(failures)),
      _command(std::move(command)), _seconds(seconds) {}

// Returns pairs of a stem and the SVG text. Html uses the stem as an element id and Write as the
// file name before ".svg", so stems have to be unique and valid in both places. Write causes two
// calls, one through Html and one of its own.
std::vector<std::pair<std::string, std::string>> BalanceReport::Charts() const {
    const int levels = _figures.levels;
    const PlayerFigures& steady = _figures.steady;
    const PlayerFigures& upgrading = _figures.upgrading;
    std::vector<std::pair<std::string, std::string>> out;

    SvgChart win("Win rate per level", "fights won", levels);
    win.SetScale(SvgChart::Scale::Percent);
    // Win rates are fractions, so the axis is fixed to 0 to 1, and the shading below uses 1 as the
    // top of an open-ended band.
    win.SetRange(0, 1);
    Shade(win, BandFor(_bands, BandMetric::WinRate), 1);
    AddLinePerPlayer(win, _figures, [](const LevelFigures& f) { return f.WinRate(); });
    out.emplace_back("win-rate", win.Svg());

    SvgChart length("Fight length per level, on the player's clock", "seconds", levels);
    // 60 seconds is the top of the shading when the band sets no maximum.
    Shade(length, BandFor(_bands, BandMetric::MedianClockSeconds), 60);
    AddBoxesPerPlayer(length, _figures, &LevelFigures::clockSeconds);
    out.emplace_back("fight-length", length.Svg());

    SvgChart hits("Accepted hits per fight (median)", "hits", levels);
    hits.AddLine("dealt, never upgrades", kSteadyColor,
                 PerLevel(steady, [](const LevelFigures& f) { return MedianOf(f.hitsDealt); }));
    // Dealt and taken share the player's colour; the final true is what sets the taken line apart.
    hits.AddLine("taken, never upgrades", kSteadyColor,
                 PerLevel(steady, [](const LevelFigures& f) { return MedianOf(f.hitsTaken); }), true);
    hits.AddLine("dealt, buys upgrades", kUpgradingColor,
                 PerLevel(upgrading, [](const LevelFigures& f) { return MedianOf(f.hitsDealt); }));
    hits.AddLine("taken, buys upgrades", kUpgradingColor,
                 PerLevel(upgrading, [](const LevelFigures& f) { return MedianOf(f.hitsTaken); }), true);
    out.emplace_back("hits", hits.Svg());

    SvgChart retries("Fights lost before a level is won, per game", "retries", levels);
    // A game that gave up on a level counts here too, with the fights it lost there.
    AddBoxesPerPlayer(retries, _figures, &LevelFigures::retries);
    out.emplace_back("retries", retries.Svg());

    SvgChart coins("Coins held after each level (median)", "coins", levels);
    AddLinePerPlayer(coins, _figures, [](const LevelFigures& f) { return MedianOf(f.coinsHeld); });
    out.emplace_back("coins", coins.Svg());

    SvgChart deaths("How the losers died (both players)", "deaths", levels);
    // Adds one stack per cause, holding that cause's count at each level. The pooled figures are
    // used, so the stacks at a level add up to its fights by both players, as each fight is
    // counted under one cause.
    for (size_t c = 0; c < kDeathCauses.size(); ++c) {
        std::vector<double> values;
        for (const LevelFigures& f : _figures.all.levels) {
            values.push_back(f.deaths[kDeathCauses[c]]);
        }
        deaths.AddStack(DeathCauseName(kDeathCauses[c]), kCauseColors[c], values);
    }
    out.emplace_back("deaths", deaths.Svg());
    return out;
}

std::string BalanceReport::BandLines() const {
    std::string out;
    for (const BandResult& r : _bands) {
        // "met" is padded to the width of "MISSED " so that the band names line up; the reasons
        // for a miss follow on indented lines.
        out += (r.Met() ? "met    " : "MISSED ") + r.band->name + " (" + BandMetricName(r.band->metric) +
               ", " + r.band->player + "): " + (r.measured.empty() ? "nothing measured" : r.measured) + "\n";
        for (const std::string& miss : r.misses) {
            out += "         " + miss + "\n";
        }
    }
    return out;
}

// The columns draw on different groups: win rates come from each player, power and retries from
// the upgrading player, and clock, winner hits and deaths from both pooled.
std::string BalanceReport::Table() const {
    std::ostringstream out;
    out << "level  never upgrades  buys upgrades  power  retries  clock s  winner  deaths\n"
        << "       won (fights)    won (fights)   level  med/max  median   hits    health/legs/head/torso\n";
    auto median = [](const Spread& s, int decimals) {
        return s.count ? Fixed(s.median, decimals) : std::string("-");
    };
    for (int level = 1; level <= _figures.levels; ++level) {
        // Level returns nullptr outside the range, so these dereferences rely on each player
        // having _figures.levels entries. BalanceFigures::From ensures that by giving the same
        // number to Collect.
        const LevelFigures& s = *_figures.steady.Level(level);
        const LevelFigures& u = *_figures.upgrading.Level(level);
        const LevelFigures& a = *_figures.all.Level(level);
        // Shows median and maximum: "2/7" means half the games lost about two fights at this level
        // and the worst lost seven.
        const std::string retries =
            u.retries.count ? Fixed(u.retries.median, 0) + "/" + Fixed(u.retries.max, 0) : std::string("-");
        char line[256];
        // The temporary strings behind c_str() live until this whole call has ended, so the
        // pointers stay valid. The field widths match the two heading lines above and have to
        // change with them; snprintf cuts a row longer than the buffer.
        std::snprintf(line, sizeof line, "%5d  %5s (%4d)    %5s (%4d)   %5s  %-7s  %6s   %5s   %d/%d/%d/%d\n",
                      level, Percent(s.WinRate()).c_str(), s.fights, Percent(u.WinRate()).c_str(), u.fights,
                      median(u.powerLevel, 0).c_str(), retries.c_str(), median(a.clockSeconds, 1).c_str(),
                      median(a.winnerHits, 1).c_str(), a.deaths[DeathCause::Health],
                      a.deaths[DeathCause::Legs], a.deaths[DeathCause::Head], a.deaths[DeathCause::Torso]);
        out << line;
    }
    return out.str();
}

// Writes a row per player and level, the pooled games included: 30 levels give 90 rows below the
// heading. The heading is plain text, so a column added, moved or removed there needs the same
// change in the row below.
std::string BalanceReport::Csv() const {
    std::ostringstream out;
    out << "player,level,reached,fights,wins,win_rate,first_try_win_rate,clock_s_q1,clock_s_median,clock_s_"
           "q3,"
           "game_s_max,winner_hits_median,hits_dealt_median,hits_taken_median,retries_median,retries_max,"
           "coins_held_median,power_level_median,deaths_health,deaths_legs,deaths_head,deaths_torso,gave_"
           "up\n";
    // Missing values become empty cells, which keeps the number of commas the same in each row.
    // Rates stay fractions here, so 0.875 is written as 0.8750.
    auto opt = [](const std::optional<double>& v) { return v ? Fixed(*v, 4) : std::string(); };
    auto med = [](const Spread& s) { return s.count ? Fixed(s.median, 2) : std::string(); };
    for (const PlayerFigures* p : {&_figures.steady, &_figures.upgrading, &_figures.all}) {
        for (const LevelFigures& f : p->levels) {
            out << p->name << ',' << f.level << ',' << f.reached << ',' << f.fights << ',' << f.wins << ','
                << opt(f.WinRate()) << ',' << opt(f.FirstTryWinRate()) << ','
                << (f.clockSeconds.count ? Fixed(f.clockSeconds.q1, 2) : "") << ',' << med(f.clockSeconds)
                << ',' << (f.clockSeconds.count ? Fixed(f.clockSeconds.q3, 2) : "") << ','
                << (f.gameSeconds.count ? Fixed(f.gameSeconds.max, 2) : "") << ',' << med(f.winnerHits) << ','
                << med(f.hitsDealt) << ',' << med(f.hitsTaken) << ',' << med(f.retries) << ','
                << (f.retries.count ? Fixed(f.retries.max, 0) : "") << ',' << med(f.coinsHeld) << ','
                << med(f.powerLevel);
            // The death columns of the heading follow the order of kDeathCauses, so reordering
            // that array would put counts under the wrong names.
            for (DeathCause c : kDeathCauses) {
                out << ',' << f.deaths[c];
            }
            out << ',' << f.gaveUp << '\n';
        }
    }
    return out.str();
}

// nlohmann::json reads a braced list of pairs that start with a string as an object, which is what
// makes the nested braces below objects and not arrays. Without checked bands, "bands" is an empty
// array, so the key is there in either case.
json BalanceReport::Summary() const {
    json bands = json::array();
    for (const BandResult& r : _bands) {
        bands.push_back({{"name", r.band->name},
                         {"metric", BandMetricName(r.band->metric)},
                         {"player", r.band->player},
                         {"met", r.Met()},
                         {"measured", r.measured},
                         {"misses", r.misses}});
    }
    return {{"seeds", _figures.seeds},
            {"levels", _figures.levels},
            {"giveUpAfter", _figures.giveUpAfter},
            {"seconds", _seconds},
            {"failedGames", _failures},
            {"players",
             {{"steady", PlayerJson(_figures.steady)},
              {"upgrading", PlayerJson(_figures.upgrading)},
              {"all", PlayerJson(_figures.all)}}},
            {"bands", bands}};
}

// Styles and charts are placed inside the page, so it can be opened without the separate SVG
// files. Text from the command line, the bands and the failures goes through XmlEscape, because a
// "<" or "&" in it would otherwise be read as markup. The SVG is inserted as it is, since it has
// to act as markup.
std::string BalanceReport::Html() const {
    std::ostringstream html;
    html << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         << "<title>Stompix balance report</title>\n<style>\n"
         << "body{font-family:'DejaVu Sans',Verdana,sans-serif;margin:24px auto;max-width:800px;color:#222}\n"
         << "h1{font-size:22px}h2{font-size:17px;margin-top:28px}svg{display:block;margin:8px 0}\n"
         << "table{border-collapse:collapse;font-size:12px}td,th{border:1px solid #ccc;padding:2px 6px;"
         << "text-align:right}th{background:#f2f2f2}.missed{color:#b00020;font-weight:bold}.met{color:#"
            "1b7f3b}\n"
         << "pre{background:#f6f6f6;padding:8px;white-space:pre-wrap}\n</style>\n</head>\n<body>\n";
    html << "<h1>Stompix balance report</h1>\n<p>" << _figures.seeds << " seeds, levels 1 to "
         << _figures.levels
         << ", each seed played by a player who never upgrades and by one who buys what the face-off offers. "
            "A game "
         << "ends when its last level is won or after " << _figures.giveUpAfter
         << " lost fights in a row at one level. Ran in " << Fixed(_seconds, 0) << " s.</p>\n<pre>"
         << XmlEscape(_command) << "</pre>\n";
    // The sections for failures and bands are left out when there is nothing to list.
    if (!_failures.empty()) {
        html << "<h2 class=\"missed\">Games that could not be played</h2>\n<ul>\n";
        for (const std::string& f : _failures) {
            html << "<li>" << XmlEscape(f) << "</li>\n";
        }
        html << "</ul>\n";
    }
    if (!_bands.empty()) {
        html
            << "<h2>Design "
               "bands</h2>\n<table>\n<tr><th>band</th><th>player</th><th>measured</th><th>result</th></tr>\n";
        for (const BandResult& r : _bands) {
            // The result's class attribute is left open at the end of the next line; the "met" or
            // "missed" piece supplies the class name, closes the tag and writes the visible word.
            html << "<tr><td style=\"text-align:left\">" << XmlEscape(r.band->name) << "</td><td>"
                 << XmlEscape(r.band->player) << "</td><td>" << XmlEscape(r.measured) << "</td><td class=\""
                 << (r.Met() ? "met\">met" : "missed\">missed");
            for (const std::string& miss : r.misses) {
                html << "<br>" << XmlEscape(miss);
            }
            html << "</td></tr>\n";
        }
        html << "</table>\n";
    }
    for (const auto& [stem, svg] : Charts()) {
        html << "<div id=\"" << stem << "\">\n" << svg << "</div>\n";
    }
    // The table is aligned with spaces, which the pre element keeps.
    html << "<h2>Levels</h2>\n<pre>" << XmlEscape(Table()) << "</pre>\n</body>\n</html>\n";
    return html.str();
}

// On failure `error` names the path concerned, and files written before it stay on disk. A
// directory that already exists is not an error.
bool BalanceReport::Write(const std::filesystem::path& directory, std::string& error) const {
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (ec) {
        error = directory.string() + ": " + ec.message();
        return false;
    }
    auto write = [&](const std::string& name, const std::string& text) {
        const std::filesystem::path file = directory / name;
        // Replaces an earlier report's file; binary mode keeps line ends as "\n" on any platform.
        std::ofstream out(file, std::ios::out | std::ios::trunc | std::ios::binary);
        out << text;
        out.close();
        // Tested after close, because buffered text may reach the disk only then. A file that
        // couldn't be opened ends up here as well, since the stream is then already in a failed
        // state.
        if (!out) {
            error = file.string() + ": cannot be written";
            return false;
        }
        return true;
    };
    // The || chain stops at the first file that fails, so `error` describes that one and is not
    // overwritten by a later failure.
    if (!write("report.html", Html()) ||
        !write("summary.json", platform::Json::Serialize(Summary(), 2) + "\n") ||
        !write("levels.csv", Csv())) {
        return false;
    }
    for (const auto& [stem, svg] : Charts()) {
        if (!write(stem + ".svg", svg)) {
            return false;
        }
    }
    return true;
}

} // namespace stompix::balance
