#pragma once
// An authored weapon definition: what a pickup gives the fighter who takes it.
#include "combat/WeaponType.h"

#include <string>

namespace stompix {

/// Immutable once authored; shared (shared_ptr<const WeaponData>) by the pickups and the bodies.
class WeaponData {
public:
    WeaponData() = default;
    /// `frequency` is the spawn weight of the pickup loop (a cumulative percentage, 1 to 100).
    WeaponData(std::string name, WeaponType weaponType, int damage, int frequency)
        : _name(std::move(name)), _weaponType(weaponType), _damage(damage), _frequency(frequency) {}

    const std::string& Name() const { return _name; }
    /// Which mounted weapon model a body shows while it holds this weapon.
    WeaponType GetWeaponType() const { return _weaponType; }
    /// Added to the damage of the one hit the weapon serves for.
    int Damage() const { return _damage; }
    /// Weapons are tried in ascending frequency; the first whose frequency is at least a random
    /// 1..100 spawns, so 30, 70, 100 give chances of 30 %, 40 % and 30 %.
    int Frequency() const { return _frequency; }

private:
    std::string _name;
    WeaponType _weaponType = WeaponType::None;
    int _damage = 0;
    int _frequency = 0;
};

} // namespace stompix
