/*
 * Turns the played games into per-level statistics. BalanceFigures::From sorts the games without
 * an error by player and passes the steady, upgrading and pooled lists to Collect, which walks the
 * reports, gathers raw samples per level and condenses them with Spread::Of. The pooled figures
 * are computed from the games again, because medians and quartiles of two groups can't be combined
 * afterwards. Level n sits at index n - 1 throughout.
 */
#include "balance/BalanceFigures.h"

#include <algorithm>
#include <cmath>

namespace stompix::balance {

namespace {

// Needs a sorted, non-empty vector, as size() - 1 would wrap around on an empty one; Spread::Of
// returns before that. For {1, 2, 3, 4} and q = 0.25 the position is 0.75, so the result is 1 + (2
// - 1) * 0.75 = 1.75. With one value both neighbours are index 0.
double Quantile(const std::vector<double>& sorted, double q) {
    const double at = q * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<size_t>(std::floor(at));
    const size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (at - static_cast<double>(below));
}

// The samples of one level while the games are walked.
struct LevelSamples {
    std::vector<double> clock, game, winnerHits, dealt, taken, retries, coins, power;
};

PlayerFigures Collect(const std::string& name, const std::vector<const GameResult*>& games, int levels) {
    PlayerFigures out;
    out.name = name;
    out.games = static_cast<int>(games.size());
    out.levels.resize(static_cast<size_t>(levels));
    std::vector<LevelSamples> samples(static_cast<size_t>(levels));
    for (int i = 0; i < levels; ++i) {
        out.levels[static_cast<size_t>(i)].level = i + 1;
    }
    for (const GameResult* game : games) {
        out.stopLevels.push_back(game->StopLevel());
        // Per level of this game: fights lost there and coins after its last fight there.
        std::vector<int> lost(static_cast<size_t>(levels), 0);
        // -1 marks a level this game has not played yet, which is how the first try is recognised
        // below. A game that loses level 3 twice and then wins it, holding 10, 12 and 40 coins,
        // adds 1 to reached, 3 to fights, 1 to wins and nothing to firstTryWins; its samples are 2
        // retries and 40 coins.
        std::vector<int> coins(static_cast<size_t>(levels), -1);
        for (const LevelReport& r : game->reports) {
            if (r.level < 1 || r.level > levels) {
                continue;
            }
            const auto i = static_cast<size_t>(r.level - 1);
            LevelFigures& f = out.levels[i];
            LevelSamples& s = samples[i];
            if (coins[i] < 0) {
                ++f.reached;
                ++f.firstTries;
                f.firstTryWins += r.won ? 1 : 0;
            }
            ++f.fights;
            f.wins += r.won ? 1 : 0;
            lost[i] += r.won ? 0 : 1;
            coins[i] = r.coinsHeld;
            ++f.deaths[r.death];
            s.clock.push_back(r.clockSeconds);
            s.game.push_back(r.gameSeconds);
            // The winner's hits are those the player dealt after a win and those the player took
            // after a loss.
            s.winnerHits.push_back(r.won ? r.hitsDealt : r.hitsTaken);
            s.dealt.push_back(r.hitsDealt);
            s.taken.push_back(r.hitsTaken);
            s.power.push_back(r.powerLevel);
        }
        for (size_t i = 0; i < lost.size(); ++i) {
            if (coins[i] >= 0) {
                // Levels this game never reached add no sample, so they don't pull the medians
                // towards 0.
                samples[i].retries.push_back(lost[i]);
                samples[i].coins.push_back(coins[i]);
            }
        }
        if (game->gaveUp) {
            const int at = game->StopLevel();
            if (at >= 1 && at <= levels) {
                ++out.levels[static_cast<size_t>(at - 1)].gaveUp;
            }
        }
    }
    for (size_t i = 0; i < out.levels.size(); ++i) {
        LevelFigures& f = out.levels[i];
        const LevelSamples& s = samples[i];
        f.clockSeconds = Spread::Of(s.clock);
        f.gameSeconds = Spread::Of(s.game);
        f.winnerHits = Spread::Of(s.winnerHits);
        f.hitsDealt = Spread::Of(s.dealt);
        f.hitsTaken = Spread::Of(s.taken);
        f.retries = Spread::Of(s.retries);
        f.coinsHeld = Spread::Of(s.coins);
        f.powerLevel = Spread::Of(s.power);
        out.deaths.Add(f.deaths);
    }
    return out;
}

} // namespace

// Takes a copy because it sorts. An empty sample leaves everything at 0, so readers have to test
// count before using the other values.
Spread Spread::Of(std::vector<double> values) {
    Spread s;
    if (values.empty()) {
        return s;
    }
    std::sort(values.begin(), values.end());
    s.count = static_cast<int>(values.size());
    s.min = values.front();
    s.max = values.back();
    s.q1 = Quantile(values, 0.25);
    s.median = Quantile(values, 0.5);
    s.q3 = Quantile(values, 0.75);
    return s;
}

int DeathCounts::Total() const {
    int n = 0;
    for (int c : byCause) {
        n += c;
    }
    return n;
}

void DeathCounts::Add(const DeathCounts& other) {
    for (size_t i = 0; i < byCause.size(); ++i) {
        byCause[i] += other.byCause[i];
    }
}

// No value means no fights here, which differs from 0, where the fights were all lost.
std::optional<double> LevelFigures::WinRate() const {
    if (fights == 0) {
        return std::nullopt;
    }
    return static_cast<double>(wins) / fights;
}

std::optional<double> LevelFigures::FirstTryWinRate() const {
    if (firstTries == 0) {
        return std::nullopt;
    }
    return static_cast<double>(firstTryWins) / firstTries;
}

// The pointer leads into `levels` and is valid as long as that vector is neither resized nor
// destroyed.
const LevelFigures* PlayerFigures::Level(int level) const {
    if (level < 1 || level > static_cast<int>(levels.size())) {
        return nullptr;
    }
    return &levels[static_cast<size_t>(level - 1)];
}

BalanceFigures BalanceFigures::From(const std::vector<GameResult>& games, int seeds, int levels,
                                    int giveUpAfter) {
    BalanceFigures out;
    out.seeds = seeds;
    out.levels = levels;
    out.giveUpAfter = giveUpAfter;
    // These pointers refer to elements of `games` and are used during this call only; the figures
    // returned keep none of them.
    std::vector<const GameResult*> steady, upgrading, all;
    for (const GameResult& game : games) {
        if (!game.error.empty()) {
            continue;
        }
        (game.plan.player == PlayerKind::Upgrading ? upgrading : steady).push_back(&game);
        all.push_back(&game);
    }
    out.steady = Collect(PlayerKindName(PlayerKind::Steady), steady, levels);
    out.upgrading = Collect(PlayerKindName(PlayerKind::Upgrading), upgrading, levels);
    out.all = Collect("all", all, levels);
    return out;
}

const PlayerFigures* BalanceFigures::Player(const std::string& name) const {
    if (name == steady.name) {
        return &steady;
    }
    if (name == upgrading.name) {
        return &upgrading;
    }
    return name == all.name ? &all : nullptr;
}

} // namespace stompix::balance
