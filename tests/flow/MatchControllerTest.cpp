// The match on the real level content, driven by hand instead of the bot.
#include "GameFixture.h"
#include "bodies/BodyBehaviour.h"
#include "bodies/BodyFixture.h"
#include "content/levels/LevelContent.h"
#include "content/levels/LevelTemplates.h"
#include "data/format/KiloFormatter.h"
#include "fighters/EnemyController.h"
#include "fighters/InputController.h"
#include "fighters/PlayerController.h"
#include "flow/CameraController.h"
#include "flow/StompixLevelBehaviour.h"
#include "flow/TutorialBase.h"
#include "flow/TutorialController.h"
#include "platform/camera/GroupFraming.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/Puppet.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "screens/FaceOffPanel.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace platform;
using namespace stompix;
using gametest::Game;

// Runs one game, seeded with 5, on its own temporary directory and records every ending the match
// announces. SetUp only builds the game. Each test calls Start itself, so it can first change the
// player's record or the registered levels, and then moves on with StartFight and Frames.
class MatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<Game>(dir.Path(), 5);
        // Ended belongs to the class rather than to one match, so a single subscription made
        // before any level exists catches the endings of whichever match runs later.
        ended = MatchController::Ended.Subscribe([this](bool success, CharacterController* winner) {
            endings.push_back({success, winner});
        });
    }
    // The handler captures this fixture, so it is removed before the game goes. An ending raised
    // during teardown then cannot reach the list.
    void TearDown() override {
        MatchController::Ended.Unsubscribe(ended);
        game.reset();
    }
    // Needs Start to have been called. It leaves the match one frame past the accepted challenge,
    // and tests that count frames have to include that one.
    void StartFight() {
        ASSERT_TRUE(game->WaitForFaceOff());
        game->AcceptChallenge();
        game->engine.Frame(Game::Frame);
    }
    // Steps the engine by hand at 60 frames to the second, so Frames(90) is one and a half seconds
    // of play.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            game->engine.Frame(Game::Frame);
        }
    }

    // Declared before the game so that it is destroyed after it: the game works on files in this
    // directory.
    testsupport::TempDir dir;
    std::unique_ptr<Game> game;
    EventToken ended;
    // The winners are plain pointers, to be compared only while the match that raised them is
    // still there.
    std::vector<std::pair<bool, CharacterController*>> endings;
};

TEST_F(MatchTest, AcceptingTheChallengeCutsToTheFightShowsTheJoystickAndClearsTheStage) {
    game->Start(false);
    ASSERT_TRUE(game->WaitForFaceOff());
    MatchController* match = game->Match();
    CameraController* cameras = match->GetCameraController();
    EXPECT_TRUE(cameras->FaceOffCam()->gameObject().ActiveSelf());
    EXPECT_FALSE(cameras->MatchCam()->gameObject().ActiveSelf());
    Joystick* joystick = InputController::Instance()->Joystick();
    EXPECT_FALSE(joystick->gameObject().ActiveSelf());
    auto* level = match->gameObject().GetComponentInParent<StompixLevelBehaviour>();
    game->AcceptChallenge();
    // No frame runs between accepting and these checks, so the cut and the joystick have to happen
    // inside the acceptance itself, not in a later update.
    EXPECT_TRUE(cameras->MatchCam()->gameObject().ActiveSelf());
    EXPECT_FALSE(cameras->FaceOffCam()->gameObject().ActiveSelf());
    EXPECT_TRUE(joystick->gameObject().ActiveSelf());
    // The stage outlives the cut for a while: it is still there at 20 frames, a third of a second,
    // and gone at 35, five frames past the half second.
    Frames(20);
    EXPECT_TRUE(level->FaceOffObject()->ActiveSelf());
    Frames(15); // half a second
    EXPECT_FALSE(level->FaceOffObject()->ActiveSelf());
}

// Buying power or speed on the face-off shows the player's new values at once, and the coin
// counter there counts down to what is left.
TEST_F(MatchTest, APurchaseOnTheFaceOffShowsTheNewValuesAndTheCoinsLeft) {
    PlayerData::Instance().SetFirstLevelCompleted(true);
    // Set before Start so that the face-off opens with this balance. The two purchases below cost
    // 600 together, which leaves the 400 checked at the end.
    PlayerData::Instance().SetCurrencyAmount(1000);
    game->Start(false);
    ASSERT_TRUE(game->WaitForFaceOff());
    Frames(60); // the cover is gone
    auto* faceOff = game->engine.Scenes().FindObjectOfType<FaceOffPanel>();
    // Paths run from the panel's own transform and must end at an object that carries a Label.
    const auto text = [&](const std::string& path) {
        return faceOff->transform().Find(path)->gameObject().GetComponent<Label>()->Text();
    };
    EXPECT_EQ(text("content/player/power"), "10");
    EXPECT_EQ(text("content/currency/bar/amount"), KiloFormatter::KiloFormat(1000));
    for (const char* upgrade : {"upgrades/power", "upgrades/speed"}) {
        const Vec2 at = faceOff->transform()
                            .Find(upgrade)
                            ->gameObject()
                            .GetComponent<RectTransform>()
                            ->WorldRect()
                            .Center();
        // The tap is given a position, not a button, so the layout of the panel is tested along
        // with the purchase.
        EventSystem::Current().Tap(at);
    }
    // Still no frame since the taps: the record, both labels and the waiting fighter's own data
    // must change within the tap. One upgrade level takes power from 10 to 15.
    EXPECT_EQ(PlayerData::Instance().PowerUpgradeLevel(), 2);
    EXPECT_EQ(PlayerData::Instance().SpeedUpgradeLevel(), 2);
    EXPECT_EQ(text("content/player/power"), "15");
    EXPECT_EQ(text("content/player/speed"), "15");
    EXPECT_EQ(game->Match()->Player()->Data()->Power(), 15);
    // Only the coin label lags behind, because it counts down over time. 90 frames leave half a
    // second to spare after its second of counting.
    Frames(90); // the counter counts for a second
    EXPECT_EQ(PlayerData::Instance().CurrencyAmount(), 400);
    EXPECT_EQ(text("content/currency/bar/amount"), KiloFormatter::KiloFormat(400));
}

// Past the end of the list its repeated part comes round with every enemy grown by the
// content's step per pass; the face-off names the same enemy and shows the grown stats.
TEST(MatchRepeats, EachPassThroughTheRepeatedLevelsGrowsTheirEnemiesByOneStep) {
    const LevelContent& content = *gametest::SharedContent().levels;
    const FighterGrowth& growth = content.repeatGrowth;
    // With no growth every pass would expect the authored stats, and the test would pass without
    // showing anything.
    ASSERT_FALSE(growth.IsNone());
    const LevelDefinition& first = content.levels[static_cast<size_t>(content.repeatFrom)];
    // repeatFrom is an index from zero while player levels count from one. With 10 levels and
    // repeatFrom 6, the repeated part starts at level 7 and is 4 long, so the three passes play
    // levels 7, 11 and 15.
    const int firstLevel = content.repeatFrom + 1;
    const int passLength = static_cast<int>(content.levels.size()) - content.repeatFrom;
    const FighterData& authored = *content.Enemy(first.enemies.front())->data;
    // Pass 0 is the authored level itself, with nothing added. Each pass gets a new directory and
    // game, so no record carries over to the next.
    for (int pass : {0, 1, 2}) {
        testsupport::TempDir dir;
        Game game(dir.Path(), 3);
        PlayerData::Instance().SetPlayerLevel(firstLevel + pass * passLength);
        game.Start(false);
        ASSERT_TRUE(game.WaitForFaceOff());
        const CharData& enemy = *game.Match()->Enemies().front()->Data();
        EXPECT_EQ(enemy.Name, authored.Name()) << pass;
        // Growth is added, not compounded, and stops at the cap. An authored power of 40 with a
        // step of 10 gives 40, 50 and 60, unless MaxPower is lower. Speed and health follow the
        // same rule with their own steps and caps.
        EXPECT_EQ(enemy.Power(), std::min(authored.Power() + pass * growth.power, CharData::MaxPower))
            << pass;
        EXPECT_EQ(enemy.Speed(), std::min(authored.Speed() + pass * growth.speed, CharData::MaxSpeed))
            << pass;
        EXPECT_EQ(enemy.Health(), std::min(authored.Health() + pass * growth.health, CharData::MaxHealth))
            << pass;
        auto* faceOff = game.engine.Scenes().FindObjectOfType<FaceOffPanel>();
        const auto text = [&](const std::string& path) {
            return faceOff->transform().Find(path)->gameObject().GetComponent<Label>()->Text();
        };
        EXPECT_EQ(text("content/enemy/name"), authored.Name()) << pass;
        // Compared with the live enemy's data rather than the formula, so a capped stat must be
        // shown capped as well.
        EXPECT_EQ(text("content/enemy/power"), std::to_string(enemy.Power())) << pass;
    }
}

// The fighters stand still in the face-off: once settled, their animation holds them instead of
// the simulation, until the challenge is accepted.
TEST_F(MatchTest, TheFaceOffHoldsTheSettledFightersAndTheChallengeLetsThemGo) {
    game->Start(false);
    ASSERT_TRUE(game->WaitForFaceOff());
    MatchController* match = game->Match();
    std::vector<Puppet*> puppets{match->Player()->Body()->PuppetController()};
    for (const auto& enemy : match->Enemies()) {
        puppets.push_back(enemy->Body()->PuppetController());
    }
    EXPECT_FALSE(puppets.front()->IsHeld()); // still settling
    Frames(60);
    for (Puppet* puppet : puppets) {
        EXPECT_TRUE(puppet->IsHeld());
    }
    // The release is checked before another frame runs: every muscle's bone must be back in the
    // simulation as soon as the challenge is accepted.
    game->AcceptChallenge();
    for (Puppet* puppet : puppets) {
        EXPECT_FALSE(puppet->IsHeld());
        for (const auto& m : puppet->Muscles()) {
            EXPECT_TRUE(m.bone->IsSimulated());
        }
    }
    // A second into the fight the hold must not have come back, even though that was long enough
    // for the fighters to settle in the face-off.
    Frames(60);
    EXPECT_FALSE(puppets.front()->IsHeld());
}

// Both deaths fall between two frames, the player's first. The result is one ending, a loss
// credited to the enemy although it is dead too. The second frame gives a repeated ending the
// chance to show up.
TEST_F(MatchTest, BothFightersDyingInOneFrameEndTheMatchOnce) {
    game->Start(false);
    StartFight();
    MatchController* match = game->Match();
    match->Player()->Body()->Kill();
    match->Enemies()[0]->Body()->Kill();
    Frames(2);
    ASSERT_EQ(endings.size(), 1u);
    EXPECT_FALSE(endings[0].first);
    EXPECT_EQ(endings[0].second, match->Enemies()[0].Get());
    EXPECT_FALSE(InputController::Instance()->Joystick()->gameObject().ActiveSelf());
}

TEST_F(MatchTest, WithTwoEnemiesOnlyTheLastDeathEndsTheMatchAndThePlayerWins) {
    // A copy, because the shared content serves other tests too and must keep its own levels.
    auto content = std::make_shared<LevelContent>(*gametest::SharedContent().levels);
    LevelDefinition two = content->levels.front();
    two.name = "Two";
    two.enemies = {"rex", "sam"};
    content->levels = {two};
    // Registered before Start, so the template exists by the time the level list names it. The
    // name "Two" is what ties the list entry to this definition.
    LevelTemplates::Register(game->engine.GetTemplates(), content, gametest::SharedContent().fighter);
    game->Start(false);
    InGameController::Instance()->SetLevels({"Two"});
    StartFight();
    MatchController* match = game->Match();
    ASSERT_EQ(match->Enemies().size(), 2u);
    // One enemy is still standing, so after this death no ending may be announced.
    match->Enemies()[0]->Body()->Kill();
    Frames(2);
    EXPECT_TRUE(endings.empty());
    match->Enemies()[1]->Body()->Kill();
    Frames(2);
    ASSERT_EQ(endings.size(), 1u);
    EXPECT_TRUE(endings[0].first);
    EXPECT_EQ(endings[0].second, match->Player());
}

// Both level cameras keep every standing fighter in frame; a knocked-out one is let go.
TEST_F(MatchTest, TheCamerasFrameTheFightersUntilOneIsKnockedOut) {
    game->Start(false);
    StartFight();
    MatchController* match = game->Match();
    CameraController* cameras = match->GetCameraController();
    // Counts the camera's framing boxes that belong to a fighter by walking from each box's object
    // up to the root. A transform occurs only once on that path, so a box adds at most one.
    const auto boxesOf = [](const VirtualCamera* camera, const Component* fighter) {
        int n = 0;
        for (const GroupFraming::Box& box : camera->GetComponent<GroupFraming>()->Boxes()) {
            for (const Transform* t = &box.object->transform(); t; t = t->Parent()) {
                n += t == &fighter->transform() ? 1 : 0;
            }
        }
        return n;
    };
    const Component* player = match->Player();
    const Component* enemy = match->Enemies()[0].Get();
    for (const VirtualCamera* camera : {cameras->MatchCam(), cameras->FaceOffCam()}) {
        EXPECT_GT(boxesOf(camera, player), 10) << "every bone and the health bar";
        // Equal counts mean the enemy is framed in as much detail as the player, on both cameras.
        EXPECT_EQ(boxesOf(camera, enemy), boxesOf(camera, player));
    }
    // The knocked-out enemy must lose all its boxes, while the player's stay and keep the camera
    // on the one still standing.
    match->Enemies()[0]->Body()->Kill();
    Frames(2);
    EXPECT_EQ(boxesOf(cameras->MatchCam(), enemy), 0);
    EXPECT_GT(boxesOf(cameras->MatchCam(), player), 10);
}

TEST_F(MatchTest, TheDragHintShowsUntilALevelHasEndedAndGoesAfterThreeSeconds) {
    game->Start(false);
    StartFight();
    TutorialController* tutorials = TutorialController::Instance();
    ASSERT_NE(tutorials->ActiveTutorial(), nullptr);
    // A hint without a label reads as empty text here, so the test fails with a readable mismatch
    // instead of dereferencing null.
    EXPECT_EQ(tutorials->ActiveTutorial()->Text() ? tutorials->ActiveTutorial()->Text()->Text() : "",
              "Use joystick to attack");
    // StartFight has already run one frame, so this looks at frame 171 of the 180 in three
    // seconds, and the next look comes at frame 191.
    Frames(60 * 3 - 10);
    EXPECT_NE(tutorials->ActiveTutorial(), nullptr);
    Frames(20);
    EXPECT_EQ(tutorials->ActiveTutorial(), nullptr);
}

TEST_F(MatchTest, NoDragHintOnceALevelHasEnded) {
    game->Start(false);
    // Set after Start but before the fight, so the choice to show the hint has to follow the
    // record as it stands when the fight begins.
    PlayerData::Instance().SetFirstLevelCompleted(true);
    StartFight();
    EXPECT_EQ(TutorialController::Instance()->ActiveTutorial(), nullptr);
}

// The camera side on two small bodies whose roots are moved by hand.
class MatchSides : public testsupport::BodyTest {
protected:
    // There is no Game here, so the player's record is set up by hand, in order: the store is
    // opened and bound to the prefs, the stats are added to the dictionary, and only then is that
    // dictionary initialized.
    void SetUp() override {
        BodyTest::SetUp();
        store = PrefsStore::Open(dir.Path() / PrefsStore::FileName);
        Prefs::Bind(store.get());
        PlayerData::AddStats(stats);
        PlayerStats::Initialize(stats);
    }
    // Undone in reverse: the stats shut down while the prefs are still bound, and the prefs let go
    // of the store before its owner destroys it.
    void TearDown() override {
        PlayerStats::Shutdown();
        Prefs::Bind(nullptr);
    }
    testsupport::TempDir dir;
    std::unique_ptr<PrefsStore> store;
    StatDictionary stats;

    // Builds the least a fighter needs to have a side: a controller on the root and a body below
    // it, with hips, model and mover all starting at the given x.
    template <class Controller>
    Controller* Fighter(Transform& parent, float x) {
        auto* root = GameObject::Create("Fighter", &parent);
        auto* controller = root->AddComponent<Controller>();
        controller->SetFighterData(std::make_shared<const FighterData>("F", nullptr, 100, 25, 25));
        auto* bodyObject = GameObject::Create("Body", &root->transform());
        auto* body = bodyObject->AddComponent<BodyBehaviour>();
        auto* hips = GameObject::Create("Hips", &bodyObject->transform());
        hips->transform().SetPosition({x, 1, 0});
        auto* rb = hips->AddComponent<Rigidbody>();
        // Kinematic, so gravity and contacts cannot move the hips while the test runs its frames.
        rb->SetIsKinematic(true);
        hips->AddComponent<BoxCollider>()->SetSize(Vec3(0.3f));
        body->SetRagDoll(rb);
        auto* model = GameObject::Create("Model", &bodyObject->transform());
        model->transform().SetPosition({x, 0, 0});
        // This is the transform the test moves by hand to change a fighter's side.
        body->SetRoot(&model->transform());
        auto* mover = GameObject::Create("Mover", &bodyObject->transform());
        mover->transform().SetPosition({x, 0, 0});
        body->SetMover(&mover->transform());
        return controller;
    }
};

TEST_F(MatchSides, TheRigTurnsWhenThePlayerChangesSidesAndOnlyThen) {
    auto* matchObject = GameObject::Create("Match");
    // Kept inactive until fighters, cameras and match are all wired together, so the hierarchy
    // comes alive complete. Initialize follows the activation.
    matchObject->SetActive(false);
    PlayerController* player = Fighter<PlayerController>(matchObject->transform(), -2);
    EnemyController* enemy = Fighter<EnemyController>(matchObject->transform(), 2);
    auto* rig = GameObject::Create("Rig");
    // Starts at the yaw expected for a player on the left. The first 40 frames, with the player at
    // -2 and the enemy at 2, therefore show that the rig does not turn without a change of side.
    rig->transform().SetLocalRotation(math::Euler(0, 30, 0));
    auto* cameras = matchObject->AddComponent<CameraController>();
    cameras->SetFollowTarget(&rig->transform());
    auto* match = matchObject->AddComponent<MatchController>();
    match->SetCameraController(cameras);
    matchObject->SetActive(true);
    match->Initialize();
    const Quat left = math::Euler(0, 30, 0), right = math::Euler(0, -30, 0);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            engine.Step(1.0f / 60.0f);
        }
    };
    frames(40);
    EXPECT_LT(math::Angle(rig->transform().LocalRotation(), left), 0.5f);
    Transform* playerRoot = player->Body()->Root();
    playerRoot->SetPosition({3, 0, 0}); // right of the enemy
    frames(40);
    EXPECT_FALSE(match->PlayerAtLeft());
    // The right side mirrors the yaw, from 30 to -30. 40 frames, two thirds of a second, must be
    // enough for that 60 degree turn to come within half a degree.
    EXPECT_LT(math::Angle(rig->transform().LocalRotation(), right), 0.5f);
    // The tie is reached from the right, so the rig must stay where it is. Only a player below the
    // enemy's x of 2, as at -1 further down, turns it back.
    playerRoot->SetPosition({2, 0, 0}); // level with it counts as the right
    frames(40);
    EXPECT_LT(math::Angle(rig->transform().LocalRotation(), right), 0.5f);
    playerRoot->SetPosition({-1, 0, 0});
    frames(40);
    EXPECT_TRUE(match->PlayerAtLeft());
    EXPECT_LT(math::Angle(rig->transform().LocalRotation(), left), 0.5f);
    (void)enemy;
    // Ends what Initialize began while the player's stats are still up, since TearDown shuts them
    // down next.
    match->Dispose();
}

} // namespace
