#pragma once
// The player's fighter: steered by the on-screen joystick; its power and speed come from the
// player's upgrade levels.
#include "fighters/CharacterController.h"
#include "platform/event/Event.h"
#include "platform/scene/Object.h"
#include "platform/scene/StaticState.h"

namespace platform {
class Joystick;
}

namespace stompix {

/// Attacks only when the opponent came within reach while the joystick was being pushed; walks
/// by joystick only. Power and speed follow the upgrade levels (5 x level + 5, capped at 100),
/// also when an upgrade is bought during a level.
class PlayerController : public CharacterController {
public:
    /// Raised on every hit the player's body takes (the in-game panel flashes red).
    static inline platform::Event<> OnTakeDamage;
    /// Clears the class's events (with the rest of the process-wide state).
    static void ResetStatics() { OnTakeDamage.Clear(); }

    /// 5 x the stored power upgrade level + 5 (10 to 105 before CharData's clamp).
    static int GetPower();
    /// 5 x the stored speed upgrade level + 5.
    static int GetSpeed();

    /// The base, then takes the joystick from the input hub.
    void Initialize(CharacterController* enemy) override;
    void Dispose() override;
    /// The base, then health 100 and power and speed from the upgrade levels.
    void InitializeData() override;
    /// Steers the body by the joystick: (s x h, v), s = the sign of the root's forward x.
    void OnUpdate() override;
    /// Attack on only while alive and the joystick's horizontal value is non-zero.
    void OnTargetInRange() override;
    void RegisterEvents() override;
    void UnregisterEvents() override;

    /// Upgrade listeners (the argument is not used: the level is read from the record).
    void OnPowerUpgrade(int amount);
    void OnSpeedUpgrade(int amount);
    /// Body hit listener: raises OnTakeDamage.
    void TakeHit(const HitData& hitData);

    bool IsMoving() const { return _isMoving; }
    platform::Joystick* GetJoystick() const { return _joystick.Get(); }

private:
    platform::Ref<platform::Joystick> _joystick;
    bool _isMoving = false;
    bool _playerSubscribed = false;
    platform::Ref<BodyBehaviour> _hitBody;
    static inline const bool _staticReset =
        platform::StaticState::Register("PlayerController", &ResetStatics);
};

} // namespace stompix
