// The game played by the bot over several seeds on the manual clock: what a player must see of
// the fights and the level cycle, on the real content.
#include "GameFixture.h"
#include "bodies/BodyBehaviour.h"
#include "bodies/BodyPartBehaviour.h"
#include "bodies/VoxelBehaviour.h"
#include "fighters/EnemyController.h"
#include "fighters/PlayerController.h"
#include "fighters/ProximityDetector.h"
#include "flow/TimeBehaviour.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Prefs.h"
#include "platform/time/Time.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

using namespace platform;
using namespace stompix;
using gametest::Game;

// Some tests pick single entries by index and rely on how that fight goes, so changing a value or
// the order changes what they see.
constexpr uint64_t kSeeds[] = {1, 2, 3, 4};

// Every fighter of the running match.
std::vector<CharacterController*> Fighters(Game& game) {
    // The player comes first, then the enemies. The list is empty while no match exists.
    std::vector<CharacterController*> out;
    if (MatchController* match = game.Match()) {
        if (match->Player()) {
            out.push_back(match->Player());
        }
        for (const auto& enemy : match->Enemies()) {
            out.push_back(enemy.Get());
        }
    }
    return out;
}

bool Fighting(Game& game) {
    // An initialized match is not enough, as it already is one during the face-off; the player's
    // detector being initialized marks the fight itself. The result is false both before the fight
    // and after it, so callers waiting for the end must first have seen it true.
    MatchController* match = game.Match();
    return match && match->IsInitialized() && !match->MatchEnded() && match->Player() &&
           match->Player()->Detector() && match->Player()->Detector()->IsInitialized();
}

TEST(HeadlessPlay, LevelsEndInTimeWonLevelsAdvanceAndLostOnesReplay) {
    // Counted over all seeds together, since a single seed may well give only wins or only losses.
    int won = 0, lost = 0;
    for (uint64_t seed : kSeeds) {
        testsupport::TempDir dir;
        Game game(dir.Path(), seed);
        game.Start();
        ASSERT_TRUE(game.PlayLevels(4)) << "seed " << seed;
        const auto& reports = game.bot->Reports();
        for (size_t i = 0; i < reports.size(); ++i) {
            EXPECT_LE(reports[i].gameSeconds, 120.0) << "seed " << seed << " level " << reports[i].level;
            won += reports[i].won ? 1 : 0;
            lost += reports[i].won ? 0 : 1;
            if (i + 1 < reports.size()) {
                // A win on level 1 is followed by level 2, a loss by level 1 again. The last
                // report has no successor to compare with.
                EXPECT_EQ(reports[i + 1].level, reports[i].level + (reports[i].won ? 1 : 0))
                    << "seed " << seed;
            }
        }
        EXPECT_EQ(reports.front().level, 1);
    }
    // Both outcomes must occur among the 16 levels, or the check above would have covered only
    // advancing or only replaying.
    EXPECT_GT(won, 0);
    EXPECT_GT(lost, 0);
}

// The record a level is played with: the level number and the power and speed upgrades.
void Prepare(const std::filesystem::path& dir, int level, int upgradeLevel) {
    // Never started: it opens the store, changes the record and saves. Its destructor closes the
    // store on return, so call this before creating the game that is to play from the folder. The
    // seed has no effect on that game, which sets its own.
    Game setup(dir, 99);
    PlayerData& record = PlayerData::Instance();
    record.SetPlayerLevel(level);
    record.SetPowerUpgradeLevel(upgradeLevel);
    record.SetSpeedUpgradeLevel(upgradeLevel);
    record.SetFirstLevelCompleted(true);
    PlayerStats::SaveDirtyStats();
}

TEST(HeadlessPlay, AMaxedPlayerWinsMoreOftenThanANewOne) {
    int newWins = 0, maxedWins = 0;
    for (uint64_t seed : kSeeds) {
        // Both upgrade levels play the same seed, each from a new folder, so neither run inherits
        // the other's record.
        for (int upgrade : {1, 20}) {
            testsupport::TempDir dir;
            Prepare(dir.Path(), 8, upgrade);
            Game game(dir.Path(), seed);
            game.Start();
            ASSERT_TRUE(game.PlayLevels(1));
            const LevelReport& r = game.bot->Reports().front();
            EXPECT_EQ(r.level, 8);
            (upgrade == 1 ? newWins : maxedWins) += r.won ? 1 : 0;
        }
    }
    // Strictly more out of four fights each, so the new player has to lose at least one for this
    // to hold.
    EXPECT_GT(maxedWins, newWins);
}

TEST(HeadlessPlay, LivingFightersStayUprightAndKeepTheirVoxelsUntilHit) {
    for (uint64_t seed : {kSeeds[0], kSeeds[1]}) {
        testsupport::TempDir dir;
        Game game(dir.Path(), seed);
        game.Start();
        std::set<const VoxelBehaviour*> hitOff;
        // The pointers serve only as keys and are not followed, so an entry may stay after its
        // voxel has gone.
        std::map<const VoxelBehaviour*, Vec3> offsets; // from the voxel's bone, while riding
        int checkedFrames = 0;
        // The condition doubles as a visitor called before each frame. It returns false to keep
        // going and true once the first level has been reported, with a limit of 12000 frames, or
        // 200 seconds.
        game.RunUntil(
            [&] {
                if (!Fighting(game)) {
                    return !game.bot->Reports().empty();
                }
                for (CharacterController* f : Fighters(game)) {
                    BodyBehaviour* body = f->Body();
                    // Only living bodies are held to standing upright.
                    if (!body || !body->IsAlive()) {
                        continue;
                    }
                    EXPECT_GT(body->Head()->Position().y, body->RagDoll()->Position().y + 0.3f)
                        << "seed " << seed;
                    for (const auto& v : body->Voxels()) {
                        // A voxel that has been knocked off is no longer active and moves freely,
                        // so its offset means nothing.
                        if (!v || !v->IsActive()) {
                            continue;
                        }
                        const Transform* bone = &v->transform();
                        // The search starts at the voxel's own object, so it stops there at once
                        // if that carries a rigid body.
                        while (bone && !bone->gameObject().GetComponent<Rigidbody>()) {
                            bone = bone->Parent();
                        }
                        // The voxel's own rigid body rides on the bone above it.
                        bone = bone ? bone->Parent() : nullptr;
                        while (bone && !bone->gameObject().GetComponent<Rigidbody>()) {
                            bone = bone->Parent();
                        }
                        if (!bone) {
                            continue;
                        }
                        // Expressed in the bone's space, the position stays constant however the
                        // bone moves or turns, as long as the voxel rides along.
                        const Vec3 local = bone->InverseTransformPoint(v->transform().Position());
                        // The first offset stays stored and later frames are compared with it, so
                        // a slow drift adds up and fails too, which comparing neighbouring frames
                        // would miss.
                        auto [it, added] = offsets.emplace(v.Get(), local);
                        if (!added) {
                            EXPECT_LT(glm::length(it->second - local), 1e-3f) << "seed " << seed;
                        }
                    }
                }
                ++checkedFrames;
                return false;
            },
            60 * 200);
        // Guards against a run that never reached a fight and so checked nothing, as the result of
        // the loop is not tested.
        EXPECT_GT(checkedFrames, 30);
    }
}

TEST(HeadlessPlay, HitsKnockVoxelsOffThatFlyAndVanishAfterTwoRealSeconds) {
    testsupport::TempDir dir;
    Game game(dir.Path(), kSeeds[0]);
    game.Start();
    // A voxel struck off by a hit: where and when it left the body.
    struct Flight {
        Ref<VoxelBehaviour> voxel;
        Vec3 from;
        double at;
    };
    std::vector<Flight> flights;
    // Each token is kept with a checked reference, because a voxel may be destroyed before the
    // handlers are removed.
    std::vector<std::pair<Ref<VoxelBehaviour>, EventToken>> tokens;
    ASSERT_TRUE(game.RunUntil([&] { return Fighting(game); }, 60 * 30));
    for (CharacterController* f : Fighters(game)) {
        for (const auto& v : f->Body()->Voxels()) {
            VoxelBehaviour* voxel = v.Get();
            tokens.emplace_back(voxel, voxel->Destructed.Subscribe([&flights](VoxelBehaviour* off) {
                // Stamped in real time, as hits can slow the game clock and the voxel's two
                // seconds do not stretch with it.
                flights.push_back({off, off->transform().Position(), Time::RealtimeD()});
            }));
        }
    }
    ASSERT_TRUE(game.RunUntil([&] { return flights.size() >= 5; }, 60 * 60));
    // A copy, since later hits can add to the vector and move its elements while the frames below
    // run.
    const Flight first = flights.front();
    EXPECT_FALSE(first.voxel->IsActive());
    game.RunUntil([&] { return Time::RealtimeD() >= first.at + 1.9; }, 60 * 5);
    EXPECT_TRUE(first.voxel->gameObject().ActiveSelf());
    EXPECT_GT(glm::distance(first.voxel->transform().Position(), first.from), 0.05f); // it flew
    // Together with the check at 1.9 s this brackets the two seconds within 0.15 s, or nine
    // frames.
    game.RunUntil([&] { return Time::RealtimeD() >= first.at + 2.05; }, 60 * 5);
    EXPECT_FALSE(first.voxel->gameObject().ActiveSelf());
    // The handlers write to a local list that is destroyed before the game, so they must be gone
    // before the test returns.
    for (auto& [voxel, token] : tokens) {
        if (voxel) {
            voxel->Destructed.Unsubscribe(token);
        }
    }
}

TEST(HeadlessPlay, EveryFourthHitOfTheFightSlowsTheGame) {
    testsupport::TempDir dir;
    Prepare(dir.Path(), 8, 1); // a long fight
    Game game(dir.Path(), kSeeds[2]);
    game.Start();
    ASSERT_TRUE(game.RunUntil([&] { return Fighting(game); }, 60 * 30));
    TimeBehaviour* time = TimeBehaviour::Instance();
    ASSERT_NE(time, nullptr);
    // One count for all fighters together: the slowdown goes by the hits of the fight and not by
    // those of one body.
    int hits = 0, slowedAtFourth = 0;
    std::vector<std::pair<Ref<BodyBehaviour>, EventToken>> tokens;
    for (CharacterController* f : Fighters(game)) {
        BodyBehaviour* body = f->Body();
        tokens.emplace_back(body, body->Hit.Subscribe([&](const HitData&) {
            ++hits;
            // Hits 1 to 3 must land at normal speed. After the fourth a slowdown may still be
            // running, so hits such as the fifth or sixth are not checked.
            if (hits % 4 == 0 && Time::TimeScale() == 0.05f) {
                ++slowedAtFourth;
            } else if (hits % 4 != 0 && hits < 4) {
                EXPECT_EQ(Time::TimeScale(), 1.0f);
            }
        }));
    }
    game.RunUntil([&] { return !Fighting(game); }, 60 * 200);
    // The counter goes up with each hit, including those that do not slow the game.
    EXPECT_EQ(time->SlowMotionCount(), hits);
    ASSERT_GE(hits, 4);
    EXPECT_GE(slowedAtFourth, 1);
    for (auto& [body, token] : tokens) {
        if (body) {
            body->Hit.Unsubscribe(token);
        }
    }
}

TEST(HeadlessPlay, TheGameOverScreenPaysCoinsThatReachTheStoredRecord) {
    testsupport::TempDir dir;
    int held = 0;
    {
        Game game(dir.Path(), kSeeds[1]);
        game.Start();
        ASSERT_TRUE(game.PlayLevels(2));
        const auto& reports = game.bot->Reports();
        for (const LevelReport& r : reports) {
            // The reward band of a record without income upgrades.
            EXPECT_GE(r.coinsEarned, 100);
            EXPECT_LE(r.coinsEarned, 199);
        }
        held = reports.back().coinsHeld;
        // The sum matches because the record starts without coins and the bot buys no upgrades by
        // default.
        EXPECT_EQ(held, reports[0].coinsEarned + reports[1].coinsEarned);
    }
    // Opened only after the first game has closed, and never started, so the values below come
    // from the stored record.
    Game again(dir.Path(), 5);
    EXPECT_EQ(PlayerData::Instance().CurrencyAmount(), held);
    EXPECT_TRUE(PlayerData::Instance().FirstLevelCompleted());
}

TEST(HeadlessPlay, OneSeedPlaysTheSameLevels) {
    std::vector<std::string> lines[2];
    for (auto& run : lines) {
        // A new folder for each run; with a shared one the second run would carry on from the
        // first one's record despite the equal seed.
        testsupport::TempDir dir;
        Game game(dir.Path(), 42);
        game.Start();
        ASSERT_TRUE(game.PlayLevels(2));
        for (const LevelReport& r : game.bot->Reports()) {
            run.push_back(r.Line());
        }
    }
    // Compares the full report lines, so a difference in anything they print fails, not just in
    // who won.
    EXPECT_EQ(lines[0], lines[1]);
}

} // namespace
