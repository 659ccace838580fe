/*
 * Keeps a fighter's stats within their ranges: construction and later changes run through the same
 * clamping setters, and only health assignments are announced. The shorter forms fill in default
 * stats and end in the five-argument constructor.
 */
#include "fighters/CharData.h"

#include <algorithm>
#include <utility>

namespace stompix {

CharData::CharData(std::string name, platform::SpritePtr image, int health, int power, int speed)
    : Image(std::move(image)), Name(std::move(name)) {
    SetHealth(health);
    SetPower(power);
    SetSpeed(speed);
}

CharData::CharData(std::string name, platform::SpritePtr image)
    : CharData(std::move(name), std::move(image), DefaultHealth, DefaultPower, DefaultSpeed) {}

CharData CharData::WithPowerAndSpeed(std::string name, platform::SpritePtr image, int power, int speed) {
    return CharData(std::move(name), std::move(image), DefaultHealth, power, speed);
}

void CharData::SetHealth(int value) {
    _health = std::clamp(value, MinHealth, MaxHealth);
    // Listeners get the clamped number: SetHealth(250) raises 200 and SetHealth(-5) raises 0.
    HealthChanged.Invoke(_health);
}

void CharData::SetPower(int value) {
    _power = std::clamp(value, MinPower, MaxPower);
}

void CharData::SetSpeed(int value) {
    _speed = std::clamp(value, MinSpeed, MaxSpeed);
}

} // namespace stompix
