#pragma once
// The face-off screen before every fight: both fighters' names, power and speed, the upgrade row
// and the challenge button. It is reached through static calls (Open, Toggle) that the fight
// level may make before the screen's component has woken up: every request waits until a live
// component exists, then runs in the order it was made.
#include "platform/event/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/StaticState.h"
#include "screens/FighterInfo.h"
#include "screens/FighterInfoPanel.h"

#include <functional>

namespace stompix {

class FaceOffPanel : public platform::Component {
public:
    /// Raised whenever the screen is shown (true) or hidden (false), before its content changes.
    static inline platform::Event<bool> OnFaceOffToggle;
    /// Raised by the challenge button, before the screen hides.
    static inline platform::Event<> ChallengeButtonPressed;
    /// No subscribers and no live component (with the rest of the process-wide state).
    static void ResetStatics() {
        OnFaceOffToggle.Clear();
        ChallengeButtonPressed.Clear();
        _toggle.Clear();
        _open.Clear();
        _initialized.Clear();
        _setPlayer.Clear();
        _isInitialized = false;
        _isShown = false;
    }

    /// Shows the screen for the two fighters.
    static void Open(const FighterInfo& player, const FighterInfo& enemy);
    /// Shows or hides the screen.
    static void Toggle(bool toggle);
    /// Shows the player's side again (its power and speed after a purchase), leaving the rest.
    static void SetPlayer(const FighterInfo& player);
    /// Runs `action` now when a live component exists, otherwise once one wakes up.
    static void DoAfterInitialized(std::function<void()> action);
    static bool IsInitialized() { return _isInitialized; }
    /// Whether a live screen is showing: the game's first screen, where back twice quits.
    static bool IsShown() { return _isInitialized && _isShown; }

    /// Scene wiring: the object holding the whole screen and the two sides.
    void Bind(platform::GameObject* content, FighterInfoPanel* playerInfo, FighterInfoPanel* enemyInfo);

    void ToggleInternal(bool toggle);
    void OpenInternal(const FighterInfo& player, const FighterInfo& enemy);
    /// The challenge button's click.
    void OnChallengeButtonPressed();
    /// The settings button's click: asks for the settings popup in front of any waiting one.
    void OnSettingsButtonPressed();

    void Awake() override;
    void OnDestroy() override;

private:
    static inline platform::Event<bool> _toggle;
    static inline platform::Event<const FighterInfo&, const FighterInfo&> _open;
    static inline platform::Event<const FighterInfo&> _setPlayer;
    static inline platform::Event<> _initialized;
    static inline bool _isInitialized = false;
    static inline bool _isShown = false;

    void SetPlayerInternal(const FighterInfo& player);

    platform::Ref<platform::GameObject> _content;
    platform::Ref<FighterInfoPanel> _playerInfo;
    platform::Ref<FighterInfoPanel> _enemyInfo;
    bool _channelsOpen = false;
    static inline const bool _staticReset = platform::StaticState::Register("FaceOffPanel", &ResetStatics);
};

} // namespace stompix
