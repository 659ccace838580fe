/*
 * Drives the game with synthetic pointer input and tallies each level from the state of the
 * fighters' bodies. Three subscriptions frame a level: the match start resets the report and
 * captures the fighters, the match end counts hits, voxels and parts, and the game end adds the
 * coins and files the report. In between, the per-frame update steers the stick or taps buttons,
 * depending on a fighting flag that the match handlers set. One report is filled across all these
 * stages, so the order in which it is reset and copied matters.
 */
#include "flow/HeadlessBot.h"

#include "bodies/BodyBehaviour.h"
#include "bodies/BodyPartBehaviour.h"
#include "bodies/VoxelBehaviour.h"
#include "data/player/PlayerData.h"
#include "fighters/EnemyController.h"
#include "fighters/InputController.h"
#include "fighters/PlayerController.h"
#include "flow/CrossfadeBehaviour.h"
#include "flow/InGameController.h"
#include "flow/LevelBehaviour.h"
#include "flow/MatchController.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "screens/FaceOffPanel.h"
#include "screens/GameOverPanel.h"

namespace stompix {

using platform::GameObject;

namespace {

// The first button of that name below `root` (labels may share the name).
GameObject* FindButton(GameObject* root, const std::string& name) {
    if (!root) {
        return nullptr;
    }
    // Depth-first, parent before children, so the earliest match in child order wins. An object
    // with the right name but no Button component is passed over, and its children are still
    // searched.
    if (root->name() == name && root->GetComponent<platform::Button>()) {
        return root;
    }
    for (size_t i = 0; i < root->ChildCount(); ++i) {
        if (GameObject* found = FindButton(root->ChildAt(i), name)) {
            return found;
        }
    }
    return nullptr;
}

// Empty voxel slots are not counted as lost, and a missing fighter or body gives 0.
int InactiveVoxels(const CharacterController* fighter) {
    const BodyBehaviour* body = fighter ? fighter->Body() : nullptr;
    int n = 0;
    if (body) {
        for (const auto& voxel : body->Voxels()) {
            n += (voxel && !voxel->IsActive()) ? 1 : 0;
        }
    }
    return n;
}

int AcceptedHits(const CharacterController* fighter) {
    const BodyBehaviour* body = fighter ? fighter->Body() : nullptr;
    return body ? body->AcceptedHits() : 0;
}

int LostParts(const CharacterController* fighter) {
    const BodyBehaviour* body = fighter ? fighter->Body() : nullptr;
    int n = 0;
    if (body) {
        for (const auto& part : body->BodyParts()) {
            n += (part && !part->Active()) ? 1 : 0;
        }
    }
    return n;
}

// The part that took the body apart decides first: Head gives Head, any other part gives Torso.
// Failing that, two inactive legs give Legs, while one lost leg still counts as Health. A null
// fighter or body also ends as Health.
DeathCause CauseOfDeath(const CharacterController* fighter) {
    const BodyBehaviour* body = fighter ? fighter->Body() : nullptr;
    if (!body) {
        return DeathCause::Health;
    }
    if (const auto part = body->TakenApartBy()) {
        return *part == BodyPart::Head ? DeathCause::Head : DeathCause::Torso;
    }
    int legs = 0;
    for (const auto& part : body->BodyParts()) {
        const bool leg = part && (part->Type() == BodyPart::LeftLeg || part->Type() == BodyPart::RightLeg);
        legs += (leg && !part->Active()) ? 1 : 0;
    }
    return legs >= 2 ? DeathCause::Legs : DeathCause::Health;
}

} // namespace

// The handlers capture `this`, so the tokens are kept for OnDisable to remove exactly these
// subscriptions.
void HeadlessBot::OnEnable() {
    _startedToken = MatchController::Started.Subscribe([this] { OnMatchStarted(); });
    _endedToken = MatchController::Ended.Subscribe(
        [this](bool success, CharacterController* winner) { OnMatchEnded(success, winner); });
    _gameEndedToken = InGameController::GameEnded.Subscribe([this](bool success) { OnGameEnded(success); });
}

void HeadlessBot::OnDisable() {
    MatchController::Started.Unsubscribe(_startedToken);
    MatchController::Ended.Unsubscribe(_endedToken);
    InGameController::GameEnded.Unsubscribe(_gameEndedToken);
    // Lifts a finger that is still down, so the event system is not left with a press nobody will
    // end.
    Release();
}

void HeadlessBot::OnMatchStarted() {
    InGameController* game = InGameController::Instance();
    LevelBehaviour* level = game ? game->CurrentLevel() : nullptr;
    if (!level) {
        return;
    }
    auto* match = level->gameObject().GetComponentInChildren<MatchController>(true);
    if (!match) {
        return;
    }
    // Upgrades are bought at the face-off, before the match starts, so their count has to survive
    // the reset of the report.
    const int upgrades = _current.upgradesBought;
    _current = {};
    _current.upgradesBought = upgrades;
    _current.level = PlayerData::Instance().PlayerLevel();
    const PlayerData& record = PlayerData::Instance();
    // Sampled after the face-off purchases, so coins spent there do not lower coinsEarned: 300
    // held here and 420 at the game's end report 120 earned.
    _coinsBefore = record.CurrencyAmount();
    _current.powerLevel = record.PowerUpgradeLevel();
    _current.speedLevel = record.SpeedUpgradeLevel();
    _current.incomeLevel = record.IncomeUpgradeLevel();
    _startedAt = platform::Time::TimeD();
    _startedAtClock = platform::Time::RealtimeD();
    _fighting = true;
    _player = match->Player();
    _enemies.clear();
    for (const auto& enemy : match->Enemies()) {
        _enemies.emplace_back(enemy.Get());
    }
}

void HeadlessBot::OnMatchEnded(bool success, CharacterController* /*winner*/) {
    _fighting = false;
    Release();
    _current.won = success;
    _current.gameSeconds = platform::Time::TimeD() - _startedAt;
    _current.clockSeconds = platform::Time::RealtimeD() - _startedAtClock;
    // Counted from the bodies: what a killing hit does is reported after the match has ended.
    _current.voxelsLost = InactiveVoxels(_player.Get());
    _current.hitsTaken = AcceptedHits(_player.Get());
    _current.partsLost = LostParts(_player.Get());
    _current.voxelsKnockedOff = 0;
    _current.hitsDealt = 0;
    _current.partsDestroyed = 0;
    // After a defeat the player is the loser. After a win it is the first enemy in the list that
    // still exists, so with several enemies only that one supplies the cause of death.
    const CharacterController* loser = success ? nullptr : _player.Get();
    for (const auto& enemy : _enemies) {
        _current.voxelsKnockedOff += InactiveVoxels(enemy.Get());
        _current.hitsDealt += AcceptedHits(enemy.Get());
        _current.partsDestroyed += LostParts(enemy.Get());
        if (success && !loser && enemy) {
            loser = enemy.Get();
        }
    }
    _current.death = CauseOfDeath(loser);
}

void HeadlessBot::OnGameEnded(bool success) {
    _current.won = success;
    _current.coinsHeld = PlayerData::Instance().CurrencyAmount();
    _current.coinsEarned = _current.coinsHeld - _coinsBefore;
    _reports.push_back(_current);
    // Starts an empty report now, because upgrades tapped at the next face-off are counted before
    // the next match start.
    _current = {};
    if (OnLevel) {
        // The reference points into _reports and a later push_back may move the elements, so a
        // listener that keeps the report must copy it.
        OnLevel(_reports.back());
    }
}

// True means that a tap was sent, not that the button acted on it. A missing or non-interactable
// button gives false, which lets Update go on to its next choice.
bool HeadlessBot::Tap(GameObject* button) {
    if (!button) {
        return false;
    }
    auto* selectable = button->GetComponent<platform::Button>();
    auto* rect = button->GetComponent<platform::RectTransform>();
    if (!selectable || !rect || !selectable->IsInteractable()) {
        return false;
    }
    const platform::Rect area = rect->WorldRect();
    const platform::Vec2 centre = area.Center();
    platform::EventSystem::Current().Tap(centre);
    return true;
}

// On a 1000 x 2000 screen with the default settings, push 0 gives (500, 600), push 1 gives (750,
// 600) and push -1 gives (250, 600).
platform::Vec2 HeadlessBot::StickAt(float push) const {
    const platform::Vec2 screen(static_cast<float>(platform::Screen::Width()),
                                static_cast<float>(platform::Screen::Height()));
    return StickPoint * screen + platform::Vec2(push * StickReach * screen.x, 0);
}

void HeadlessBot::Release() {
    if (_pressed) {
        // The finger is lifted where the last move left it, so _pushed may be cleared only after
        // this call.
        platform::EventSystem::Current().PointerUp(StickAt(_pushed));
        platform::EventSystem::Current().PointerLeave();
        _pressed = false;
        _pushed = 0;
    }
}

void HeadlessBot::Steer() {
    CharacterController* player = _player.Get();
    CharacterController* target = nullptr;
    // The first living enemy in match order is the target, not the nearest one.
    for (const auto& enemy : _enemies) {
        if (enemy && enemy->IsAlive()) {
            target = enemy.Get();
            break;
        }
    }
    const BodyBehaviour* own = player ? player->Body() : nullptr;
    const BodyBehaviour* other = target ? target->Body() : nullptr;
    if (!own || !other || !own->IsAlive() || !own->Root() || !other->Root()) {
        Release();
        return;
    }
    // Equal x positions count as right. An enemy at x = 3 and a player at x = 5 give -1.
    const float side = other->Root()->Position().x >= own->Root()->Position().x ? 1.0f : -1.0f;
    platform::EventSystem& events = platform::EventSystem::Current();
    // A new press lands at the neutral point with _pushed at 0. Since side is 1 or -1, the check
    // below then sends a move in the same frame; later moves go out only when the enemy changes
    // sides.
    if (!_pressed) {
        events.PointerDown(StickAt(0));
        _pressed = true;
        _pushed = 0;
    }
    if (side != _pushed) {
        events.PointerMove(StickAt(side));
        _pushed = side;
    }
}

GameObject* HeadlessBot::Button(const std::string& name) {
    platform::Ref<GameObject>& slot = _buttons[name];
    // A failed lookup leaves the slot empty, so it is tried again on the next call.
    if (!slot) {
        // Screens are built once; look each button up the first time it is needed.
        platform::Engine* engine = platform::Engine::Current();
        platform::Component* screen = nullptr;
        if (name == "claim") {
            screen = engine->Scenes().FindObjectOfType<GameOverPanel>(true);
        } else {
            screen = engine->Scenes().FindObjectOfType<FaceOffPanel>(true);
        }
        slot = screen ? FindButton(&screen->gameObject(), name) : nullptr;
    }
    GameObject* button = slot.Get();
    return (button && button->ActiveInHierarchy()) ? button : nullptr;
}

void HeadlessBot::Update() {
    CrossfadeBehaviour* fade = CrossfadeBehaviour::Instance();
    // While the cover is active no input is sent at all, neither steering nor taps.
    if (fade && fade->gameObject().ActiveInHierarchy()) {
        return;
    }
    if (_fighting) {
        Steer();
        return;
    }
    Release();
    if (Button("challenge")) {
        if (BuyUpgrades) {
            // At most one upgrade is tapped per frame, so the next frame judges the buttons
            // afresh. The challenge is pressed only once none of the three accepts a tap.
            for (const char* upgrade : {"power", "speed", "income"}) {
                if (Tap(Button(upgrade))) {
                    ++_current.upgradesBought;
                    return;
                }
            }
        }
        Tap(Button("challenge"));
        return;
    }
    Tap(Button("claim"));
}

} // namespace stompix
