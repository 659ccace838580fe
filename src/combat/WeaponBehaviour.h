#pragma once
// A weapon: a pickup lying in the arena, or a weapon model mounted (hidden) on a body.
#include "combat/WeaponData.h"
#include "platform/scene/Component.h"

#include <memory>

namespace platform {
struct Collision;
}

namespace stompix {

class BodyBehaviour;

/// On a pickup: the first physical collision with a body that may pick weapons hands the
/// weapon's data to that body, frees the spawn point it lay on and returns the pickup to its
/// pool. A body that may no longer pick weapons passes through the pickup from its first touch
/// on (the pickup stays for the other fighter), so a pickup in its way cannot hold it up for the
/// rest of the fight. On a body's mounted model it only names the weapon's type.
class WeaponBehaviour : public platform::Component {
public:
    const std::shared_ptr<const WeaponData>& GetWeaponData() const { return _weaponData; }
    void SetWeaponData(std::shared_ptr<const WeaponData> data) { _weaponData = std::move(data); }

    /// Gives this weapon to `bodyBehaviour` (nothing when it is null or may not pick weapons).
    void PickWeapon(BodyBehaviour* bodyBehaviour);

    void OnCollisionEnter(const platform::Collision& collision) override;

private:
    void LetThrough(BodyBehaviour& body);

    std::shared_ptr<const WeaponData> _weaponData;
};

} // namespace stompix
