/*
 * Checks the leaderboard table's climb: how many ranks the player gains, how long the movement
 * takes, how the rows end up and when a league is left for the next. A test usually replaces the
 * leagues, stores a league and rank on the player record, calls UpdateLeaderboard to work out the
 * climb, and then plays the animation and reads the rows by their position on screen. Giving a
 * league equal minimum and maximum progress makes the otherwise variable climb exact. The last
 * test covers the country flag lookup on its own, without the screens.
 */
#include "ScreenFixture.h"
#include "screens/GameOverPanel.h"
#include "screens/elements/LeaderboardTableElement.h"

#include <algorithm>

namespace screentest {
namespace {

class LeaderboardTest : public ScreenTest {
protected:
    // Activates the table and its panel directly instead of opening the panel through the
    // navigation, so each test decides when the leaderboard is updated and when it moves.
    LeaderboardTest() {
        BuildNavigation();
        auto* panel =
            dynamic_cast<GameOverPanel*>(Nav::Panel()->GetPanelView(GameContentTypes::GameOverPanel));
        table = panel->GetLeaderboardTableElement();
        table->gameObject().SetActive(true);
        panel->gameObject().SetActive(true);
    }
    /// Replaces the leagues (the frame, cups and label stay).
    void Leagues(std::vector<LeagueData> leagues) {
        table->Bind(table->Frame(), {}, nullptr, std::move(leagues));
    }
    void Stored(int league, int rank) {
        player.SetLeaderboardLeagueIndex(league);
        player.SetLeaderboardPosition(rank);
    }
    /// Plays the climb to its end; whether the callback came.
    bool Play() {
        bool done = false;
        table->PlayUpdateAnimation([&] { done = true; });
        // Four seconds is well above the longest movement time of 2 s, so false means that the
        // callback did not come, not that it was late.
        engine.Advance(4.0f);
        return done;
    }
    /// The rows from the top of the window down: (rank, is the player).
    std::vector<std::pair<int, bool>> RowsTopDown() const {
        std::vector<const LeaderboardCompetitorElement*> rows;
        for (const auto& r : table->Frame()->CompetitorElements()) {
            rows.push_back(r.Get());
        }
        // A larger y is higher on screen. The frame's own array order cannot be relied on after a
        // climb, as the rows scroll past the player.
        std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) {
            return a->SelfRect()->AnchoredPosition().y > b->SelfRect()->AnchoredPosition().y;
        });
        std::vector<std::pair<int, bool>> out;
        for (auto* r : rows) {
            out.emplace_back(r->Position(), r->IsPlayer());
        }
        return out;
    }
    LeaderboardTableElement* table = nullptr;
};

TEST_F(LeaderboardTest, ClimbStopsAtRankOne) {
    // League A always gives a climb of 10, but from rank 5 only 4 ranks are left, so the climb is
    // cut to 4.
    Leagues({{"A", 50, 10, 10}, {"B", 80, 5, 5}});
    Stored(0, 5);
    table->UpdateLeaderboard();
    EXPECT_EQ(table->ProgressAmount(), 4);
    EXPECT_EQ(table->Frame()->PlayerNewPosition(), 1);
    // The player normally ends in the third row, with two ranks above. At rank 1 that would put
    // rank -1 on top, so the player takes the second row and the window runs from 0 to 4.
    EXPECT_EQ(table->Frame()->PlayerArrayPosition(), 1);
    EXPECT_TRUE(table->Frame()->CompetitorElements()[1]->IsPlayer());
    EXPECT_TRUE(Play());
    EXPECT_EQ(player.LeaderboardPosition(), 1);
    const auto rows = RowsTopDown();
    const std::vector<std::pair<int, bool>> expected = {
        {0, false}, {1, true}, {2, false}, {3, false}, {4, false}};
    EXPECT_EQ(rows, expected);

    // The next showing promotes to league B at its entry rank, and climbs there.
    table->UpdateLeaderboard();
    EXPECT_EQ(player.LeaderboardLeagueIndex(), 1);
    EXPECT_EQ(table->PlayerCurrentPosition(), 80);
    EXPECT_EQ(table->ProgressAmount(), 5);
}

TEST_F(LeaderboardTest, RankOneOfTheLastLeagueIsTheEnd) {
    Leagues({{"A", 50, 10, 10}, {"B", 80, 5, 9}});
    Stored(1, 1);
    ASSERT_TRUE(table->IsLeaderboardCompleted());
    table->UpdateLeaderboard();
    EXPECT_EQ(table->ProgressAmount(), 0);
    EXPECT_FLOAT_EQ(table->GetMovementTime(), 0.5f);
    bool done = false;
    table->PlayUpdateAnimation([&] { done = true; });
    // Checked without advancing the engine: with nothing to climb, the callback runs inside the
    // call.
    EXPECT_TRUE(done); // at once
    EXPECT_EQ(player.LeaderboardPosition(), 1);
    EXPECT_EQ(player.LeaderboardLeagueIndex(), 1);
}

TEST_F(LeaderboardTest, MovementTimeGrowsWithTheClimb) {
    struct Case {
        int climb;
        float seconds;
    };
    // The time rises evenly from 0.5 s for one rank to 2 s for 20 and stays there, so 35 also
    // takes 2 s. A climb of 10 takes 9 * 1.5 / 19 + 0.5, about 1.21 s.
    for (const Case c : {Case{1, 0.5f}, Case{20, 2.0f}, Case{35, 2.0f}, Case{10, 9 * 1.5f / 19 + 0.5f}}) {
        Leagues({{"A", 500, c.climb, c.climb}});
        // Rank 400 leaves room for the longest climb, so rank 1 never shortens it.
        Stored(0, 400);
        table->UpdateLeaderboard();
        EXPECT_NEAR(table->GetMovementTime(), c.seconds, 1e-5f) << c.climb;
        EXPECT_NEAR(table->Frame()->ReorderingTime(), c.seconds, 1e-5f) << c.climb;
    }
}

TEST_F(LeaderboardTest, RowsScrollPastThePlayerAndStayConsecutive) {
    for (const int climb : {1, 3, 7, 12}) {
        Leagues({{"A", 500, climb, climb}});
        Stored(0, 30);
        table->Reset();
        table->UpdateLeaderboard();
        EXPECT_TRUE(Play()) << climb;
        EXPECT_EQ(player.LeaderboardPosition(), 30 - climb);
        const auto rows = RowsTopDown();
        for (size_t i = 0; i < rows.size(); ++i) {
            // For a climb of 7 the player ends at rank 23 and the rows read 21 to 25 from the top,
            // with the player at index 2.
            EXPECT_EQ(rows[i].first, 30 - climb - 2 + static_cast<int>(i))
                << "climb " << climb << " row " << i;
            EXPECT_EQ(rows[i].second, i == 2) << "climb " << climb << " row " << i;
        }
    }
}

TEST_F(LeaderboardTest, FirstShowingEntersTheFirstLeague) {
    // A league index of -1 means that the player has not entered a league yet.
    ASSERT_EQ(player.LeaderboardLeagueIndex(), -1);
    ASSERT_EQ(player.LeaderboardPosition(), 1);
    table->UpdateLeaderboard();
    const LeagueData& first = content->Leagues().front();
    EXPECT_EQ(player.LeaderboardLeagueIndex(), 0);
    // A league is entered at its last rank, which equals its player count.
    EXPECT_EQ(table->PlayerCurrentPosition(), first.PlayerCount);
    EXPECT_GE(table->ProgressAmount(), first.MINProgressAmount);
    EXPECT_LE(table->ProgressAmount(), first.MAXProgressAmount);
    // The player is "YOU" with the "row" flag; the name label shows the league.
    const auto* playerRow = table->Frame()->PlayerElement();
    ASSERT_NE(playerRow, nullptr);
    const Transform* name = playerRow->transform().Find("name");
    EXPECT_EQ(name->gameObject().GetComponent<Label>()->Text(), "YOU");
    EXPECT_EQ(playerRow->transform().Find("flag")->gameObject().GetComponent<Image>()->SpriteName(),
              "flag_row");
    EXPECT_EQ(table->transform().Find("name")->gameObject().GetComponent<Label>()->Text(),
              first.LeagueName + " LEAGUE");
}

TEST(CountryFlags, UnknownAndEmptyCodesFallBack) {
    testsupport::LogCapture logs;
    CountryFlagsContainer flags;
    auto named = [](const char* name) {
        Sprite s;
        s.name = name;
        return std::make_shared<const Sprite>(s);
    };
    auto fallback = named("default");
    auto de = named("de");
    flags.SetDefaultFlag(fallback);
    flags.Flags()["de"] = de;
    // The flag is stored under a lower-case key, so this passes only if the lookup ignores case.
    EXPECT_EQ(flags.GetFlag("DE"), de);
    EXPECT_EQ(flags.GetFlag("xx"), fallback);
    EXPECT_EQ(flags.GetFlag(""), fallback);
    EXPECT_TRUE(logs.Contains("Country Code is NULL or EMPTY!!!"));
    // With a single stored code the random choice has one possible result. The default flag is not
    // among the codes to draw from.
    EXPECT_EQ(flags.GetRandomCountryCode(), "de");
}

} // namespace
} // namespace screentest
