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
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Prefs.h"
#include "platform/time/Time.h"
#include "screens/GameOverPanel.h"

#include <gtest/gtest.h>
#include <limits>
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

// A voxel riding on its body: active, its object shown, inside the body's hierarchy and carried
// (kinematic).
bool OnBody(const BodyBehaviour& body, const VoxelBehaviour& voxel) {
    const Rigidbody* rb = voxel.Rigidbody();
    return voxel.IsActive() && voxel.gameObject().ActiveSelf() &&
           voxel.transform().IsChildOf(body.transform()) && rb && rb->IsKinematic();
}

TEST(HeadlessPlay, LivingFightersStayUprightAndLoseCubesOnlyThroughAcceptedHits) {
    for (uint64_t seed : {kSeeds[0], kSeeds[1]}) {
        testsupport::TempDir dir;
        Game game(dir.Path(), seed);
        game.Start();
        // Per body: the hits it had accepted and the cubes it carried at the last look.
        struct Seen {
            int hits = 0;
            std::set<const VoxelBehaviour*> riding;
        };
        std::map<const BodyBehaviour*, Seen> seen;
        int checkedFrames = 0, cubesLost = 0;
        game.RunUntil(
            [&] {
                if (!Fighting(game)) {
                    return !game.bot->Reports().empty();
                }
                for (CharacterController* f : Fighters(game)) {
                    BodyBehaviour* body = f->Body();
                    if (!body) {
                        continue;
                    }
                    Seen now{body->AcceptedHits(), {}};
                    for (const auto& v : body->Voxels()) {
                        if (v && OnBody(*body, *v)) {
                            now.riding.insert(v.Get());
                        }
                    }
                    auto [it, first] = seen.emplace(body, now);
                    if (!first) {
                        for (const VoxelBehaviour* v : it->second.riding) {
                            if (now.riding.count(v) == 0) {
                                ++cubesLost;
                                EXPECT_GT(now.hits, it->second.hits)
                                    << "seed " << seed << ": a cube left a body that accepted no hit";
                            }
                        }
                        // A cube that has left never rides again.
                        for (const VoxelBehaviour* v : now.riding) {
                            EXPECT_EQ(it->second.riding.count(v), 1u) << "seed " << seed;
                        }
                        it->second = std::move(now);
                    }
                    if (body->IsAlive()) {
                        EXPECT_GT(body->Head()->Position().y, body->RagDoll()->Position().y + 0.3f)
                            << "seed " << seed;
                    }
                }
                ++checkedFrames;
                return false;
            },
            60 * 200);
        EXPECT_GT(checkedFrames, 30);
        EXPECT_GT(cubesLost, 0) << "seed " << seed; // the hits were seen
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

TEST(HeadlessPlay, EveryFourthHitSlowsTheGame) {
    testsupport::TempDir dir;
    Prepare(dir.Path(), 8, 1); // long fights
    Game game(dir.Path(), kSeeds[2]);
    game.Start();
    TimeBehaviour* time = TimeBehaviour::Instance();
    ASSERT_NE(time, nullptr);
    // Whether a slow motion ran before a hit: hits land in physics steps, and a slow motion ends
    // only between them, in a frame's update.
    bool slowBefore = false;
    int hits = 0, started = 0;
    auto onHit = [&](const HitData&) {
        ++hits;
        // The count runs over the whole game, both fighters, every level.
        const int n = time->SlowMotionCount();
        const bool slow = time->IsSlow();
        if (n % 4 == 0) {
            EXPECT_TRUE(slow) << "hit " << n; // a multiple of four starts one unless one runs
            started += slowBefore ? 0 : 1;
        } else {
            EXPECT_EQ(slow, slowBefore) << "hit " << n;
        }
        if (slow) {
            EXPECT_EQ(Time::TimeScale(), 0.05f);
            EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.001f);
        }
        slowBefore = slow;
    };
    for (int fight = 0; fight < 6 && (hits < 12 || started < 3); ++fight) {
        ASSERT_TRUE(game.RunUntil([&] { return Fighting(game); }, 60 * 60));
        const int countBefore = time->SlowMotionCount();
        const int hitsBefore = hits;
        std::vector<std::pair<Ref<BodyBehaviour>, EventToken>> tokens;
        for (CharacterController* f : Fighters(game)) {
            tokens.emplace_back(f->Body(), f->Body()->Hit.Subscribe(onHit));
        }
        game.RunUntil(
            [&] {
                slowBefore = time->IsSlow();
                if (!slowBefore) {
                    EXPECT_EQ(Time::TimeScale(), 1.0f);
                    EXPECT_EQ(Time::FixedDeltaTime(), 0.02f);
                }
                return !Fighting(game);
            },
            60 * 200);
        // Every hit a body took counted once.
        EXPECT_EQ(time->SlowMotionCount() - countBefore, hits - hitsBefore);
        for (auto& [body, token] : tokens) {
            if (body) {
                body->Hit.Unsubscribe(token);
            }
        }
    }
    EXPECT_GE(hits, 12);
    EXPECT_GE(started, 3);
}

TEST(HeadlessPlay, AFightEndedByLostLegsCountsItsLastHit) {
    testsupport::TempDir dir;
    Game game(dir.Path(), kSeeds[0]);
    game.Start();
    ASSERT_TRUE(game.RunUntil([&] { return Fighting(game); }, 60 * 30));
    // Neither fighter can lose its head or torso or run out of health; the enemy has lost one leg
    // and has a cube per group left on the other, so the first hit that knocks one of those off
    // kills it inside that hit, before the hit's own event.
    CharacterController* enemy = game.Match()->Enemies()[0].Get();
    for (CharacterController* fighter : Fighters(game)) {
        fighter->Data()->SetHealth(200);
        for (const auto& part : fighter->Body()->BodyParts()) {
            if (part->Type() == BodyPart::Head || part->Type() == BodyPart::Body) {
                for (const auto& v : part->Voxels()) {
                    v->SetDestructible(false);
                }
            }
            if (fighter == enemy && part->Type() == BodyPart::LeftLeg) {
                part->Destruct();
            }
            if (fighter == enemy && part->Type() == BodyPart::RightLeg) {
                for (const auto& group : part->VoxelGroups()) {
                    for (size_t i = 1; i < group->Voxels().size(); ++i) {
                        VoxelBehaviour* v = group->Voxels()[i].Get();
                        v->GetHit(HitData(nullptr, v, Vec3(0, 1, 0)));
                    }
                }
            }
        }
    }
    TimeBehaviour* time = TimeBehaviour::Instance();
    const int before = time->SlowMotionCount(); // one count per accepted hit
    int atEnd = -1;
    EventToken ended = MatchController::Ended.Subscribe(
        [&](bool, CharacterController*) { atEnd = time->SlowMotionCount(); });
    ASSERT_TRUE(game.PlayLevels(1));
    MatchController::Ended.Unsubscribe(ended);
    const LevelReport& report = game.bot->Reports().front();
    EXPECT_TRUE(report.won);
    EXPECT_EQ(report.death, DeathCause::Legs);
    EXPECT_GE(report.hitsDealt, 1);
    EXPECT_EQ(report.hitsDealt + report.hitsTaken, atEnd - before);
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

TEST(HeadlessPlay, ARecordAtTheEndsOfItsRangesPlaysOnWithoutWrapping) {
    // Stored by hand or by an older build: values at or past the ends of their ranges.
    constexpr int kMax = std::numeric_limits<int32_t>::max();
    const struct {
        const char* key;
        int value;
    } cases[] = {
        {"CurrencyAmount", kMax - 10},  {"PlayerLevel", kMax},          {"PowerUpgradeLevel", kMax},
        {"SpeedUpgradeLevel", 1000},    {"IncomeUpgradeLevel", kMax},   {"IncomeUpgradeLevel", -1000},
        {"PowerUpgradeLevel", -5},      {"LeaderboardPosition", kMax},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        testsupport::TempDir dir;
        {
            Game first(dir.Path(), kSeeds[0]); // writes the defaults
        }
        PrefsStore::Open(dir.Path() / PrefsStore::FileName)->SetInt(c.key, c.value);
        Game game(dir.Path(), kSeeds[0]);
        const int levelBefore = PlayerData::Instance().PlayerLevel();
        const bool coins = std::string(c.key) == "CurrencyAmount";
        game.Start(true, !coins); // the bot buys what it can, except where the balance is watched
        ASSERT_TRUE(game.PlayLevels(1));
        const LevelReport& report = game.bot->Reports().front();
        const PlayerData& record = PlayerData::Instance();
        EXPECT_GE(record.CurrencyAmount(), 0);
        EXPECT_GE(report.coinsEarned, 0);
        EXPECT_GE(record.PlayerLevel(), levelBefore) << "a level never goes back";
        if (coins) {
            EXPECT_EQ(record.CurrencyAmount(), kMax) << "the reward fills the balance up to its cap";
        }
        EXPECT_GE(record.LeaderboardPosition(), 1);
    }
}

// Once a fight is decided and the game-over screen hides the whole arena, physics stands still:
// the fighters lie and stand as the last frame before the screen showed them. The next level's
// fighters are simulated from its first frame.
TEST(HeadlessPlay, PhysicsStandsStillWhileTheGameOverScreenHidesADecidedLevel) {
    testsupport::TempDir dir;
    Game game(dir.Path(), kSeeds[0]);
    game.Start();
    auto* panel = game.engine.Scenes().FindObjectOfType<GameOverPanel>(true);
    ASSERT_NE(panel, nullptr);
    const auto shown = [&] { return panel->gameObject().ActiveInHierarchy(); };
    ASSERT_TRUE(game.RunUntil(shown, 60 * 200));
    MatchController* match = game.Match();
    ASSERT_TRUE(match && match->MatchEnded());
    PhysicsWorld& world = PhysicsWorld::Current();
    EXPECT_TRUE(world.IsPaused());
    std::vector<std::pair<Rigidbody*, Vec3>> bones;
    for (CharacterController* fighter : Fighters(game)) {
        for (const auto& bone : fighter->Body()->Rigidbodies()) {
            bones.emplace_back(bone.Get(), bone->Position());
        }
    }
    ASSERT_FALSE(bones.empty());
    const int64_t steps = world.StepCount();
    const size_t reported = game.bot->Reports().size();
    int frames = 0;
    for (; shown() && game.Match() == match && frames < 60 * 30; ++frames) {
        game.engine.Frame(Game::Frame);
        ASSERT_EQ(world.StepCount(), steps);
        if (game.Match() == match) {
            for (const auto& [bone, at] : bones) {
                ASSERT_EQ(bone->Position(), at) << bone->gameObject().name();
            }
        }
    }
    EXPECT_GT(frames, 60); // the screen's animations and the coins take seconds
    EXPECT_EQ(game.bot->Reports().size(), reported + 1);

    ASSERT_TRUE(game.WaitForFaceOff());
    EXPECT_NE(game.Match(), match);
    EXPECT_FALSE(world.IsPaused());
    game.engine.Frame(Game::Frame);
    EXPECT_GT(world.StepCount(), steps);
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
