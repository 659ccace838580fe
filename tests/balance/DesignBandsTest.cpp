// The figures of a balance run and the design bands checked against them, on games written out
// by hand.
#include "balance/DesignBands.h"

#include "balance/BalanceFigures.h"
#include "platform/json/Json.h"

#include <gtest/gtest.h>

namespace {

using namespace stompix;
using namespace stompix::balance;

// One fight written by hand. The defaults let a test name just the level and the result; the rest
// is then a 10 s fight ending by Health with 6 hits dealt and 4 taken.
struct Fight {
    int level;
    bool won;
    double clock = 10;
    DeathCause death = DeathCause::Health;
    int dealt = 6;
    int taken = 4;
};

// Builds a result from a list of fights. The fights also pass through a StopRule, so completed and
// gaveUp follow from the list instead of being stated by the test; three losses in a row end a
// game.
GameResult Game(PlayerKind player, uint64_t seed, int levels, const std::vector<Fight>& fights) {
    GameResult game;
    game.plan = {seed, player, levels, 3};
    StopRule rule(game.plan);
    for (const Fight& f : fights) {
        LevelReport r;
        r.level = f.level;
        r.won = f.won;
        r.clockSeconds = f.clock;
        // Game time is half the clock time, so a metric that mixed up the two would give a
        // different figure: the 30 s fight lasts 15 s in the game.
        r.gameSeconds = f.clock / 2;
        r.death = f.death;
        r.hitsDealt = f.dealt;
        r.hitsTaken = f.taken;
        // The size is read before the report is added, so the first fight holds 100 coins, the
        // second 200 and so on.
        r.coinsHeld = 100 * static_cast<int>(game.reports.size() + 1);
        game.reports.push_back(r);
        // The return value is ignored, so nothing here stops a list that runs on after its game is
        // over; the lists have to end where the game would.
        rule.Add(f.level, f.won);
    }
    game.completed = rule.Completed();
    game.gaveUp = rule.GaveUp();
    return game;
}

TEST(StopRule, AGameEndsWithItsLastLevelWonOrALevelLostTooOftenInARow) {
    struct Case {
        std::vector<std::pair<int, bool>> played;
        bool over, completed, gaveUp;
    };
    const Case cases[] = {
        {{{1, true}, {2, true}}, false, false, false},
        {{{1, true}, {2, true}, {3, true}}, true, true, false},
        {{{1, false}, {1, false}, {1, true}}, false, false, false},
        {{{1, true}, {2, false}, {2, false}, {2, false}}, true, false, true},
        // Losses at another level do not add up.
        {{{1, false}, {1, false}, {1, true}, {2, false}, {2, false}}, false, false, false},
    };
    for (const Case& c : cases) {
        // The plan has three levels and a limit of three losses in a row. Winning level 3
        // therefore completes the game, and the third loss at one level gives it up.
        StopRule rule({1, PlayerKind::Steady, 3, 3});
        bool over = false;
        for (auto [level, won] : c.played) {
            // Checked before each fight is added, so a rule that ends the game too early fails
            // even if its final answer is right.
            EXPECT_FALSE(over);
            over = rule.Add(level, won);
        }
        EXPECT_EQ(over, c.over);
        EXPECT_EQ(rule.Completed(), c.completed);
        EXPECT_EQ(rule.GaveUp(), c.gaveUp);
    }
}

class Bands : public ::testing::Test {
protected:
    // Four games with 4, 4, 5 and 3 fights, 16 in all. The first steady game gives up at level 2
    // after three losses; the other three win level 3. The expected figures in the tests below are
    // worked out from these lists, so changing a fight changes them.
    void SetUp() override {
        games = {
            Game(PlayerKind::Steady, 1, 3,
                 {{1, true, 9}, {2, false, 12, DeathCause::Legs}, {2, false, 30}, {2, false, 4}}),
            Game(PlayerKind::Steady, 2, 3,
                 {{1, true, 11}, {2, true}, {3, false, 10, DeathCause::Head}, {3, true}}),
            Game(PlayerKind::Upgrading, 1, 3,
                 {{1, false, 8, DeathCause::Torso, 2, 6}, {1, true}, {2, true}, {3, false}, {3, true}}),
            Game(PlayerKind::Upgrading, 2, 3, {{1, true}, {2, true}, {3, true}}),
        };
        figures = BalanceFigures::From(games, 2, 3, 3);
    }
    // The bands of this document checked against the games.
    std::vector<BandResult> Check(const std::string& text) {
        auto doc = platform::Json::Parse(text);
        std::string error;
        auto bands = doc ? DesignBands::FromJson(*doc, "bands.json", error) : std::nullopt;
        EXPECT_TRUE(bands) << error;
        // The bands are stored in the fixture, so they still exist while the test reads the
        // results. A failed parse leaves an empty set, because a fatal assertion cannot be used in
        // a function that returns a value.
        kept = bands ? *bands : DesignBands();
        return kept.Check(figures);
    }
    std::vector<GameResult> games;
    BalanceFigures figures;
    DesignBands kept;
};

TEST_F(Bands, FiguresFollowEachPlayersGamesLevelByLevel) {
    const LevelFigures& steady2 = *figures.steady.Level(2);
    EXPECT_EQ(steady2.reached, 2);
    // Three losses by the first steady game and one win by the second.
    EXPECT_EQ(steady2.fights, 4);
    EXPECT_EQ(steady2.wins, 1);
    EXPECT_EQ(steady2.firstTryWins, 1);
    EXPECT_DOUBLE_EQ(steady2.retries.max, 3); // the game that gave up on it
    EXPECT_EQ(steady2.gaveUp, 1);
    // The clock times are 12, 30, 4 and 10 s. Sorted they are 4, 10, 12, 30, and an even count
    // takes the mean of the middle two: (10 + 12) / 2 = 11.
    EXPECT_DOUBLE_EQ(steady2.clockSeconds.median, 11);
    // A game that gave up stops at the level it was stuck on. A completed one counts as one past
    // its last level, so winning all three gives 4.
    EXPECT_EQ(figures.steady.stopLevels, (std::vector<int>{2, 4}));
    const LevelFigures& all1 = *figures.all.Level(1);
    // Level 1 was fought once by each of the four games and once more by the upgrading game that
    // lost its first try, which also leaves 3 wins at the first try.
    EXPECT_EQ(all1.fights, 5);
    EXPECT_EQ(all1.firstTries, 4);
    EXPECT_EQ(all1.firstTryWins, 3);
    // A lost fight's winner is the enemy, who landed the player's hits taken.
    EXPECT_DOUBLE_EQ(figures.upgrading.Level(1)->winnerHits.min, 6);
    EXPECT_EQ(figures.all.deaths[DeathCause::Head], 1);
    EXPECT_EQ(figures.all.deaths[DeathCause::Legs], 1);
    EXPECT_EQ(figures.all.deaths.Total(), 16);
}

TEST_F(Bands, EachMetricIsCheckedWhereItApplies) {
    struct Case {
        const char* band;
        size_t misses;
    };
    // A metric taken per level adds one miss for each level out of bounds. For the steady player,
    // the win rate rises from 1 of 4 at level 2 to 1 of 2 at level 3, so 0.25 exceeds 0.2. The
    // retries at level 2 are 3 and 0, and their median of 1.5 exceeds 1. Head and torso make 2 of
    // 16 deaths, 0.125, which lies between the two limits tried.
    const Case cases[] = {
        {R"({"metric": "medianClockSeconds", "min": 8, "max": 20})", 0},
        {R"({"metric": "medianClockSeconds", "player": "steady", "levels": [2, 2], "min": 12})", 1},
        {R"({"metric": "maxGameSeconds", "max": 10})", 1},                      // the 30 s fight at level 2
        {R"({"metric": "winRate", "player": "upgrading", "min": 0.7})", 2},     // levels 1 and 3: 67 %
        {R"({"metric": "firstTryWinRate", "levels": [1, 1], "min": 0.75})", 0}, // 3 of 4
        {R"({"metric": "winRateRise", "player": "steady", "levels": [2, 3], "max": 0.2})", 1},
        {R"({"metric": "medianRetries", "player": "steady", "max": 1})", 1},
        {R"({"metric": "maxRetries", "player": "upgrading", "max": 1})", 0},
        {R"({"metric": "stopLevel", "player": "steady", "min": 3, "max": 4})", 1}, // the game stopped at 2
        {R"({"metric": "medianWinnerHits", "min": 5})", 0},
        {R"({"metric": "deathShare", "causes": ["head", "torso"], "min": 0.1})", 0}, // 2 of 16
        {R"({"metric": "deathShare", "causes": ["head", "torso"], "min": 0.2})", 1},
        {R"({"metric": "deaths", "causes": ["legs"], "min": 2})", 1},
        // Nothing played in range: nothing shows the band is met.
        {R"({"metric": "winRate", "levels": [5, 9], "min": 0})", 1},
    };
    for (const Case& c : cases) {
        std::string band = c.band;
        // Position 1 is just after the opening brace, so {"metric": ...} becomes {"name": "b",
        // "metric": ...}. A band without a name would be rejected before any metric is checked.
        band.insert(1, R"("name": "b", )");
        const auto results = Check(R"({"bands": [)" + band + "]}");
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].misses.size(), c.misses)
            << c.band << ": " << results[0].measured
            << (results[0].misses.empty() ? "" : ": " + results[0].misses[0]);
    }
}

TEST(BandFile, AWrongBandIsNamedWithItsPath) {
    // Each document is valid JSON with one mistake, so the parse result can be dereferenced below
    // and the message can come only from the band checks. Metric names are case-sensitive:
    // "winrate" is unknown.
    const std::pair<const char*, const char*> cases[] = {
        {R"({})", "bands: expected a non-empty array"},
        {R"({"bands": [{"metric": "winRate", "min": 0.5}]})", "bands[0].name: missing"},
        {R"({"bands": [{"name": "a", "metric": "winrate", "min": 0.5}]})",
         "bands[0].metric: unknown metric \"winrate\""},
        {R"({"bands": [{"name": "a", "metric": "winRate"}]})", "bands[0]: expected min, max or both"},
        {R"({"bands": [{"name": "a", "metric": "winRate", "min": 0.6, "max": 0.5}]})",
         "bands[0].min: is above max"},
        {R"({"bands": [{"name": "a", "metric": "winRate", "min": "5"}]})", "bands[0].min: expected a number"},
        {R"({"bands": [{"name": "a", "metric": "winRate", "min": 0, "player": "bot"}]})", "bands[0].player"},
        {R"({"bands": [{"name": "a", "metric": "winRate", "min": 0, "levels": [3, 2]}]})", "bands[0].levels"},
        {R"({"bands": [{"name": "a", "metric": "deaths", "min": 1}]})", "bands[0].causes: missing"},
        {R"({"bands": [{"name": "a", "metric": "deaths", "min": 1, "causes": ["arm"]}]})",
         "bands[0].causes[0]"},
        {R"({"bands": [{"name": "a", "metric": "winRate", "min": 1, "causes": ["legs"]}]})",
         "bands[0].causes: only"},
        {R"({"bands": [{"name": "a", "metric": "winRate", "min": 1, "mni": 2}]})",
         "bands[0].mni: unknown key"},
    };
    for (const auto& [text, expected] : cases) {
        std::string error;
        EXPECT_FALSE(DesignBands::FromJson(*platform::Json::Parse(text), "bands.json", error)) << text;
        // The text is searched for, not compared whole, so a case may give just the path, such as
        // "bands[0].player", and leave the rest of the wording free.
        EXPECT_NE(error.find(std::string("bands.json: ") + expected), std::string::npos)
            << text << " -> " << error;
    }
}

TEST(BandFile, TheContentsBandsRead) {
    std::string error;
    const auto bands =
        DesignBands::Load(std::filesystem::path(STOMPIX_SOURCE_DIR) / "content" / "levels" / "bands.json", error);
    ASSERT_TRUE(bands) << error;
    // A lower limit instead of an exact count lets bands be added to the content without touching
    // this test.
    EXPECT_GE(bands->Bands().size(), 10u);
}

} // namespace
