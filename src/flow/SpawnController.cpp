/*
 * Keeps weapon pickups appearing during a fight. OnAwake prepares the sorted weapons and the list
 * of points once, then a coroutine calls TrySpawn at a fixed real-time interval. TrySpawn claims a
 * point through HasItem, and nothing here clears that flag, so a point becomes free again only
 * when other code resets it.
 */
#include "flow/SpawnController.h"

#include "combat/WeaponBehaviour.h"
#include "combat/WeaponData.h"
#include "flow/SpawnPointData.h"
#include "foundation/VanObjectPoolManager.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Random.h"

#include <algorithm>

namespace stompix {

void SpawnController::OnAwake() {
    // PickWeapon relies on this ascending order. Entries without data sort as 0, and among equal
    // frequencies the first one listed is always picked.
    std::stable_sort(_weapons.begin(), _weapons.end(), [](const WeaponEntry& a, const WeaponEntry& b) {
        const int fa = a.Data ? a.Data->Frequency() : 0;
        const int fb = b.Data ? b.Data->Frequency() : 0;
        return fa < fb;
    });
    _spawnPoints.clear();
    for (SpawnPointData* point : gameObject().GetComponentsInChildren<SpawnPointData>(true)) {
        _spawnPoints.emplace_back(point);
    }
    StartCoroutine(SpawnRoutine());
}

// With frequencies 30 and 70, a draw of 30 picks the first, 31 the second and 71 nothing.
const SpawnController::WeaponEntry* SpawnController::PickWeapon(int r) const {
    for (const WeaponEntry& entry : _weapons) {
        if (entry.Data && entry.Data->Frequency() >= r) {
            return &entry;
        }
    }
    return nullptr;
}

void SpawnController::TrySpawn() {
    SpawnPointData* free = nullptr;
    for (const auto& point : _spawnPoints) {
        SpawnPointData* p = point.Get();
        if (p && !p->HasItem) {
            free = p;
            break;
        }
    }
    if (!free) {
        return;
    }
    const WeaponEntry* entry = PickWeapon(platform::Random::RangeInclusive(1, 100));
    if (!entry || !entry->Template) {
        return;
    }
    platform::GameObject* pickup = vantor::VanObjectPoolManager::Spawn(entry->Template, &free->transform(),
                                                                       free->transform().Position());
    if (!pickup) {
        return;
    }
    pickup->transform().SetLocalPosition(platform::Vec3(0));
    // A pickup that already carries weapon data keeps it.
    if (auto* weapon = pickup->GetComponent<WeaponBehaviour>(); weapon && !weapon->GetWeaponData()) {
        weapon->SetWeaponData(entry->Data);
    }
    // Marked last, so a failed draw or spawn leaves the point free for the next attempt.
    free->HasItem = true;
}

platform::Routine SpawnController::SpawnRoutine() {
    while (_isSpawnable) {
        TrySpawn();
        co_await platform::WaitForSecondsRealtime{_spawnFrequency};
    }
}

} // namespace stompix
