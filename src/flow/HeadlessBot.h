#pragma once
// Plays the game without a window: a stand-in for the player that uses the screens and the
// joystick through the UI event system, as a finger would, and reports every level it plays.
#include "flow/LevelReport.h"
#include "platform/event/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/scene/Object.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {
class GameObject;
}

namespace stompix {

class BodyBehaviour;
class CharacterController;

/// Put one in the scene. Each frame it looks at what the screen shows: at the face-off it buys
/// what it can afford (when BuyUpgrades) and presses the challenge button; during the fight it
/// holds the joystick towards the enemy; at the game-over screen it claims the reward. After
/// each level it hands a LevelReport to OnLevel.
class HeadlessBot : public platform::Component {
public:
    bool BuyUpgrades = false;
    /// Where the bot's finger holds the joystick and how far it pushes, as fractions of the
    /// screen's width and height.
    platform::Vec2 StickPoint{0.5f, 0.3f};
    float StickReach = 0.25f;
    std::function<void(const LevelReport&)> OnLevel;

    const std::vector<LevelReport>& Reports() const { return _reports; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnMatchStarted();
    void OnMatchEnded(bool success, CharacterController* winner);
    void OnGameEnded(bool success);
    void Steer();
    void Release();
    platform::Vec2 StickAt(float push) const;
    bool Tap(platform::GameObject* button);
    /// The screen button of that name when it is shown, else nullptr.
    platform::GameObject* Button(const std::string& name);

    std::map<std::string, platform::Ref<platform::GameObject>> _buttons;
    std::vector<LevelReport> _reports;
    LevelReport _current;
    bool _fighting = false;
    bool _pressed = false;
    float _pushed = 0;
    double _startedAt = 0;
    double _startedAtClock = 0;
    int _coinsBefore = 0;
    platform::Ref<CharacterController> _player;
    std::vector<platform::Ref<CharacterController>> _enemies;
    platform::EventToken _startedToken;
    platform::EventToken _endedToken;
    platform::EventToken _gameEndedToken;
};

} // namespace stompix
