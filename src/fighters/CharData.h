#pragma once
// A fighter's runtime stats: name, portrait, health, power and speed, each clamped to its range.
#include "platform/event/Event.h"
#include "platform/ui/Sprite.h"

#include <string>

namespace stompix {

/// One per fighter, owned by its controller (through a shared pointer) and shared with the body
/// and its movement logic, which read `Speed()` every physics step. Not copyable.
class CharData {
public:
    static constexpr int DefaultHealth = 100;
    static constexpr int DefaultPower = 25;
    static constexpr int DefaultSpeed = 25;
    static constexpr int MinHealth = 0;
    static constexpr int MaxHealth = 200;
    static constexpr int MinPower = 10;
    static constexpr int MaxPower = 100;
    static constexpr int MinSpeed = 10;
    static constexpr int MaxSpeed = 100;

    /// Health goes through the clamping setter (so `HealthChanged` has no listener yet to see it);
    /// power and speed are clamped; `CreativeFactor` starts at 1.
    CharData(std::string name, platform::SpritePtr image, int health, int power = DefaultPower,
             int speed = DefaultSpeed);
    /// Health 100, power 25, speed 25.
    CharData(std::string name, platform::SpritePtr image);
    /// Health 100 with the given power and speed (the two-stat form; a named factory because a
    /// four-argument constructor would read the same as health-and-power).
    static CharData WithPowerAndSpeed(std::string name, platform::SpritePtr image, int power, int speed);

    CharData(const CharData&) = delete;
    CharData& operator=(const CharData&) = delete;

    /// Raised with the stored (clamped) health on every assignment, even when it does not change.
    platform::Event<int> HealthChanged;
    /// Multiplies the fighter's strength in the damage it deals: 1 normally, 0 for the showcase enemy.
    int CreativeFactor = 1;
    /// Portrait for the face-off screen; may be null.
    platform::SpritePtr Image;
    /// Display name.
    std::string Name;

    int Health() const { return _health; }
    /// Stores `value` clamped to 0..200 and raises `HealthChanged` with the stored value.
    void SetHealth(int value);
    int Power() const { return _power; }
    /// Stores `value` clamped to 10..100.
    void SetPower(int value);
    int Speed() const { return _speed; }
    /// Stores `value` clamped to 10..100.
    void SetSpeed(int value);

private:
    int _health = DefaultHealth;
    int _power = DefaultPower;
    int _speed = DefaultSpeed;
};

} // namespace stompix
