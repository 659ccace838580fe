#pragma once
// Places weapon pickups on free spawn points, one attempt every couple of real seconds.
#include "foundation/PoolTemplate.h"
#include "foundation/SingletonBehaviour.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Object.h"

#include <memory>
#include <vector>

namespace stompix {

class SpawnPointData;
class WeaponData;

/// The scene singleton of a fight level. When it wakes it orders its weapons by frequency
/// (ascending, stable), collects the spawn points among its children and starts its loop: each
/// attempt takes the first free point, draws r in 1..100 and spawns the first weapon whose
/// frequency is at least r (none when r is above them all), then waits SpawnFrequency() real
/// seconds. The loop ends at the next attempt after SetSpawnable(false), or with the component.
class SpawnController : public vantor::SingletonBehaviour<SpawnController> {
public:
    /// A pickup template and the weapon definition it carries.
    struct WeaponEntry {
        vantor::PoolTemplate Template;
        std::shared_ptr<const WeaponData> Data;
    };

    /// Scene set-up (before the component wakes).
    void SetWeapons(std::vector<WeaponEntry> weapons) { _weapons = std::move(weapons); }
    const std::vector<WeaponEntry>& Weapons() const { return _weapons; }
    float SpawnFrequency() const { return _spawnFrequency; }
    void SetSpawnFrequency(float seconds) { _spawnFrequency = seconds; }
    bool IsSpawnable() const { return _isSpawnable; }
    void SetSpawnable(bool spawnable) { _isSpawnable = spawnable; }
    const std::vector<platform::Ref<SpawnPointData>>& SpawnPoints() const { return _spawnPoints; }

    /// The weapon an attempt with the random draw `r` (1..100) picks, or nullptr.
    const WeaponEntry* PickWeapon(int r) const;
    /// One attempt of the loop (without the wait).
    void TrySpawn();

    void OnAwake() override;

private:
    platform::Routine SpawnRoutine();

    std::vector<WeaponEntry> _weapons;
    float _spawnFrequency = 2.0f;
    bool _isSpawnable = true;
    std::vector<platform::Ref<SpawnPointData>> _spawnPoints;
};

} // namespace stompix
