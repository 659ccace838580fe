// The fighter controllers on the real voxel fighters of a level, and the showcase variants on
// small bodies.
#include "bodies/BodyFixture.h"
#include "bodies/BodyPartBehaviour.h"
#include "fighters/CreativeEnemyController.h"
#include "fighters/CreativePlayerController.h"
#include "fighters/EnemyController.h"
#include "fighters/PlayerController.h"
#include "fighters/ProximityDetector.h"
#include "flow/GameFixture.h"
#include "platform/scene/Renderers.h"
#include "platform/time/Time.h"
#include "screens/IncomeUpgradeButton.h"
#include "screens/PowerUpgradeButton.h"
#include "screens/SpeedUpgradeButton.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;
using namespace stompix;
using gametest::Game;

// Plays a real level in a temporary directory. Open must run first in each test, as it sets the
// game, player and enemy that the helpers use; the two fighter pointers belong to the running
// match.
class FighterTest : public ::testing::Test {
protected:
    // A record with these upgrade levels and coins, then the first level up to its face-off.
    void Open(int power, int speed, int coins = 0) {
        {
            // This first game exists only to write the record. Its scope ends before the second
            // game opens the same directory, so the levels and coins reach that game through the
            // saved data.
            Game setup(dir.Path(), 1);
            PlayerData& record = PlayerData::Instance();
            record.SetPowerUpgradeLevel(power);
            record.SetSpeedUpgradeLevel(speed);
            record.SetCurrencyAmount(coins);
            record.SetFirstLevelCompleted(true);
            record.SetIsReachedSufficientCurrency(true);
            // The setters above change the record in memory, so it is saved before this game goes
            // away.
            PlayerStats::SaveDirtyStats();
        }
        game = std::make_unique<Game>(dir.Path(), 3);
        game->Start(false);
        ASSERT_TRUE(game->WaitForFaceOff());
        player = game->Match()->Player();
        enemy = game->Match()->Enemies()[0].Get();
    }
    // Advances by a fixed step per frame, so a test does not depend on the speed of the machine.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            game->engine.Frame(Game::Frame);
        }
    }
    // Returns the first part of that type, or null if the body has none.
    BodyPartBehaviour* Part(CharacterController* fighter, BodyPart type) {
        for (const auto& part : fighter->Body()->BodyParts()) {
            if (part->Type() == type) {
                return part.Get();
            }
        }
        return nullptr;
    }
    template <class T>
    T* Button() {
        return game->engine.Scenes().FindObjectOfType<T>(true);
    }

    testsupport::TempDir dir;
    std::unique_ptr<Game> game;
    PlayerController* player = nullptr;
    CharacterController* enemy = nullptr;
};

TEST_F(FighterTest, PowerAndSpeedFollowTheUpgradeLevelsUpToTheCap) {
    Open(20, 7);
    // Each level is worth 5 on top of a base of 5: level 20 gives 5 + 20 * 5 = 105 and level 7
    // gives 40. GetPower returns the raw number, while the fighter's own data stops at 100.
    EXPECT_EQ(PlayerController::GetPower(), 105);
    EXPECT_EQ(player->Data()->Power(), 100);
    EXPECT_EQ(PlayerController::GetSpeed(), 40);
    EXPECT_EQ(player->Data()->Speed(), 40);
    EXPECT_EQ(player->Data()->Health(), 100);
    PlayerData::Instance().SetPowerUpgradeLevel(1);
    // Computed from the record at the time of the call, so the new level counts at once: 5 + 1 * 5
    // = 10.
    EXPECT_EQ(PlayerController::GetPower(), 10);
    // The enemy keeps its own definition.
    EXPECT_EQ(enemy->Data()->Name, gametest::SharedContent().levels->enemies.front().data->Name());
}

TEST_F(FighterTest, BuyingPowerOrSpeedInALevelChangesTheFighterAtOnceIncomeDoesNot) {
    Open(1, 1, 5000);
    Button<PowerUpgradeButton>()->OnButtonClick();
    EXPECT_EQ(PlayerData::Instance().PowerUpgradeLevel(), 2);
    // Level 2 gives 5 + 2 * 5 = 15, and no frame has to pass between the click and the new value.
    EXPECT_EQ(player->Data()->Power(), 15);
    Button<SpeedUpgradeButton>()->OnButtonClick();
    EXPECT_EQ(player->Data()->Speed(), 15);
    // Taken after both purchases, so the checks below see only what buying income does.
    const int power = player->Data()->Power(), speed = player->Data()->Speed();
    Button<IncomeUpgradeButton>()->OnButtonClick();
    EXPECT_EQ(PlayerData::Instance().IncomeUpgradeLevel(), 2);
    Button<IncomeUpgradeButton>()->OnButtonClick();
    EXPECT_EQ(PlayerData::Instance().IncomeUpgradeLevel(), 3);
    EXPECT_EQ(player->Data()->Power(), power);
    EXPECT_EQ(player->Data()->Speed(), speed);
}

TEST_F(FighterTest, APlayerStandingStillAsTheEnemyComesInDoesNotAttackUntilItEntersAgain) {
    Open(1, 1);
    game->AcceptChallenge();
    ASSERT_TRUE(game->RunUntil([&] { return player->Detector()->IsTargetInRange(); }, 60 * 20));
    // Leaves a few frames in which an attack could start, so the check does not pass merely
    // because it came too early.
    Frames(5);
    EXPECT_FALSE(player->Body()->IsAttacking());
    // Pushing the joystick now changes nothing while the enemy stays in reach.
    EventSystem& events = EventSystem::Current();
    events.PointerDown({562, 700});
    events.PointerMove({862, 700});
    Frames(5);
    EXPECT_TRUE(player->IsMoving());
    EXPECT_FALSE(player->Body()->IsAttacking());
    // Out of reach and in again while pushing: the attack starts.
    player->Detector()->TargetOutOfRange.Invoke();
    // The two events are raised by hand while the joystick is still pushed, so the enemy does not
    // have to walk away and back. Entering the range is what starts the attack, not being inside
    // it.
    player->Detector()->TargetInRange.Invoke();
    EXPECT_TRUE(player->Body()->IsAttacking());
    events.PointerUp({862, 700});
}

TEST_F(FighterTest, TheEnemyWalksToThePlayerAndStopsInItsReach) {
    Open(1, 1);
    const float start = enemy->Body()->Root()->Position().x;
    game->AcceptChallenge();
    // The enemy comes from the side of larger x, so walking to the player makes its x smaller.
    // Half a unit is enough to tell a walk from a small sway.
    ASSERT_TRUE(game->RunUntil([&] { return enemy->Body()->Root()->Position().x < start - 0.5f; }, 60 * 5));
    EXPECT_TRUE(enemy->Body()->IsMoving());
    ASSERT_TRUE(game->RunUntil([&] { return player->Detector()->IsTargetInRange(); }, 60 * 20));
    // Checked in the same frame in which the player's detector first reports the target, so the
    // enemy must have stopped by then.
    EXPECT_FALSE(enemy->Body()->IsMoving());
}

TEST_F(FighterTest, OneLostLegDoesNotKillTheSecondDoes) {
    Open(1, 1);
    game->AcceptChallenge();
    Frames(2);
    Part(player, BodyPart::LeftLeg)->Destruct();
    Frames(1);
    EXPECT_TRUE(player->IsAlive());
    // Losing a leg costs no health by itself.
    EXPECT_EQ(player->Data()->Health(), 100);
    Part(player, BodyPart::RightLeg)->Destruct();
    // No frame runs in between: the second leg ends the fight, and sets health to 0, within
    // Destruct itself.
    EXPECT_FALSE(player->IsAlive());
    EXPECT_EQ(player->Data()->Health(), 0);
}

TEST_F(FighterTest, ALostHeadTakesTheWholeBodyApart) {
    Open(1, 1);
    game->AcceptChallenge();
    Frames(2);
    int died = 0;
    enemy->Died.Subscribe([&] { ++died; });
    BodyBehaviour* body = enemy->Body();
    std::vector<std::pair<VoxelBehaviour*, Vec3>> cubes;
    for (const auto& v : body->Voxels()) {
        // Start positions are stored before the head goes, because the distance flown is measured
        // from them later.
        cubes.emplace_back(v.Get(), v->transform().Position());
    }
    ASSERT_GT(cubes.size(), 100u);
    // Read just before the head is destroyed, so the waits of 0.5, 1.9 and 2.05 seconds below all
    // count from the same moment.
    const double at = Time::RealtimeD();
    Part(enemy, BodyPart::Head)->Destruct();
    for (const auto& part : body->BodyParts()) {
        EXPECT_FALSE(part->Active());
    }
    // Equal sizes mean that the parts which fell with the head are listed as lost too.
    EXPECT_EQ(enemy->DestructedParts().size(), body->BodyParts().size());
    EXPECT_FALSE(enemy->IsAlive());
    // The head and both legs are gone, each enough to end the fight in its own way, yet death is
    // announced once.
    EXPECT_EQ(died, 1);
    EXPECT_FALSE(enemy->PuppetConnector()->gameObject().ActiveSelf());
    // The torso went with it, but the head came first.
    EXPECT_EQ(body->TakenApartBy(), BodyPart::Head);
    // Every cube leaves the body as a free, shown cube...
    for (const auto& [cube, from] : cubes) {
        EXPECT_FALSE(cube->IsActive());
        EXPECT_FALSE(cube->transform().IsChildOf(body->transform()));
        EXPECT_FALSE(cube->Rigidbody()->IsKinematic());
        EXPECT_TRUE(cube->GetComponent<CubeRenderer>()->Enabled());
    }
    // ...flies apart...
    game->RunUntil([&] { return Time::RealtimeD() >= at + 0.5; }, 60);
    int flown = 0;
    for (const auto& [cube, from] : cubes) {
        flown += glm::distance(cube->transform().Position(), from) > 0.2f ? 1 : 0;
    }
    // Leaves room for a tenth of the cubes to be held back, for instance by others in their way.
    // With 200 cubes more than 180 must have moved over 0.2 units.
    EXPECT_GT(flown, static_cast<int>(cubes.size() * 9 / 10));
    // ...and is gone two real seconds later.
    game->RunUntil([&] { return Time::RealtimeD() >= at + 1.9; }, 120);
    for (const auto& [cube, from] : cubes) {
        EXPECT_TRUE(cube->gameObject().ActiveSelf());
    }
    game->RunUntil([&] { return Time::RealtimeD() >= at + 2.05; }, 60);
    for (const auto& [cube, from] : cubes) {
        EXPECT_FALSE(cube->gameObject().ActiveSelf());
    }
}

// Builds a small fighter by hand for the showcase controllers, without loading a level. Make also
// sets body, which refers to the fighter made last.
class ShowcaseTest : public testsupport::BodyTest {
protected:
    template <class Controller>
    Controller* Make(const Vec3& at) {
        auto* root = GameObject::Create("Showcase");
        // Kept inactive until the body, rag doll, part and hand are in place, so that nothing
        // started by activation meets a half-built fighter.
        root->SetActive(false);
        auto* controller = root->AddComponent<Controller>();
        // 150, 50 and 50 match none of the numbers the tests expect, which shows that the showcase
        // controllers replace the stats of the definition.
        controller->SetFighterData(std::make_shared<const FighterData>("Dummy", nullptr, 150, 50, 50));
        auto* bodyObject = GameObject::Create("Body", &root->transform());
        body = bodyObject->AddComponent<BodyBehaviour>();
        auto* hips = GameObject::Create("Hips", &bodyObject->transform());
        hips->transform().SetPosition(at);
        auto* rb = hips->AddComponent<Rigidbody>();
        rb->SetMass(50);
        hips->AddComponent<BoxCollider>()->SetSize(Vec3(0.3f));
        body->SetRagDoll(rb);
        body->SetBalanceForce(0);
        AddPart(hips->transform(), BodyPart::Body, {8});
        auto* hand = GameObject::Create("Hand", &hips->transform());
        hand->AddComponent<SphereCollider>()->SetIsTrigger(true);
        hand->AddComponent<DamageSource>()->SetPower(2);
        root->SetActive(true);
        return controller;
    }
    BodyBehaviour* body = nullptr;
};

TEST_F(ShowcaseTest, TheShowcaseEnemyFallsToTheFirstHitAndDealsOnlyWeaponDamage) {
    auto* showcase = Make<CreativeEnemyController>({2, 1, 0});
    Fighter attacker = MakeFighter({0, 1, 0}, 100, 30);
    attacker.body->Initialize(attacker.stat);
    showcase->Initialize(attacker.controller);
    // Health is 0 from the start and the fighter still counts as alive; it takes a hit to end it.
    // Power and speed sit at 10, the lowest CharData allows.
    EXPECT_EQ(showcase->Data()->Health(), 0);
    EXPECT_EQ(showcase->Data()->Power(), 10);
    EXPECT_EQ(showcase->Data()->Speed(), 10);
    EXPECT_EQ(showcase->Data()->CreativeFactor, 0);
    EXPECT_TRUE(showcase->IsAlive());
    // Its own strikes carry no strength.
    DamageSource* own = showcase->gameObject().GetComponentInChildren<DamageSource>();
    ASSERT_EQ(own->Owner(), showcase);
    // The hand's source has a power of 2 and the blow is passed straight to the attacker's body,
    // yet the attacker keeps all 100 health.
    attacker.body->GetHit(HitData(own, nullptr, Vec3(1, 0, 0)));
    EXPECT_EQ(attacker.stat->Health(), 100);
    body->GetHit(HitFrom(attacker));
    EXPECT_FALSE(showcase->IsAlive());
    showcase->Dispose();
}

TEST_F(ShowcaseTest, TheShowcasePlayerIsMaxedOut) {
    auto* showcase = Make<CreativePlayerController>({0, 1, 0});
    testsupport::TempDir dir;
    // Declared after dir, so the store is destroyed before its directory is removed. It is bound
    // before the stats are initialized, and the end of the test undoes these steps in reverse.
    auto store = PrefsStore::Open(dir.Path() / PrefsStore::FileName);
    Prefs::Bind(store.get());
    StatDictionary stats;
    PlayerData::AddStats(stats);
    PlayerStats::Initialize(stats);
    showcase->Initialize(nullptr);
    EXPECT_EQ(showcase->Data()->Health(), 200);
    EXPECT_EQ(showcase->Data()->Power(), 100);
    EXPECT_EQ(showcase->Data()->Speed(), 100);
    showcase->Dispose();
    PlayerStats::Shutdown();
    // Prefs was given a plain pointer, so it must let go before store is destroyed at the end of
    // the test.
    Prefs::Bind(nullptr);
}

} // namespace
