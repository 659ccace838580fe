/*
 * Swaps an intact prop for loose pieces when something on a chosen layer enters its trigger, or on
 * a direct call. Both ways go through Destruct, which hides the intact object, plays the effect,
 * then wakes and throws each piece and starts its removal timer. The _isActive flag lets this
 * happen once per prop.
 */
#include "bodies/Destructible.h"

#include "bodies/animation/LayerMaskHelpers.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TweenManager.h"

namespace stompix {

namespace {
constexpr float ExplosionForce = 400.0f;
constexpr float ExplosionRadius = 50.0f;
constexpr float PieceLifetime = 3.0f;
} // namespace

void Destructible::SetParticle(platform::ParticleSystem* particle) {
    _particle = particle;
}

void Destructible::SetMainObject(platform::GameObject* mainObject) {
    _mainObject = mainObject;
}

void Destructible::AddPart(platform::Rigidbody* part) {
    _parts.emplace_back(part);
}

void Destructible::OnTriggerEnter(platform::Collider& other) {
    if (_isActive && LayerMaskHelpers::Contains(_interactionLayer, other.gameObject().Layer())) {
        Destruct();
    }
}

void Destructible::Destruct() {
    if (!_isActive) {
        return;
    }
    // Cleared first, so another collider entering the trigger finds the prop already broken.
    _isActive = false;
    if (platform::GameObject* main = _mainObject.Get()) {
        main->SetActive(false);
    }
    if (platform::ParticleSystem* particle = _particle.Get()) {
        particle->Play(true);
    }
    const platform::Vec3 centre = transform().Position();
    for (const auto& ref : _parts) {
        platform::Rigidbody* piece = ref.Get();
        if (!piece) {
            continue;
        }
        piece->gameObject().SetActive(true);
        // A kinematic body does not react to forces, so this must precede the explosion.
        piece->SetIsKinematic(false);
        piece->AddExplosionForce(ExplosionForce, centre, ExplosionRadius, 0, platform::ForceMode::Force);
        // The timer fires 3 s later, when the piece may be gone, so it holds a Ref and checks it.
        platform::Ref<platform::GameObject> object(&piece->gameObject());
        platform::TweenManager::DelayedCall(
            PieceLifetime,
            [object] {
                if (platform::GameObject* o = object.Get()) {
                    o->SetActive(false);
                }
            },
            true)
            .SetTarget(piece);
    }
}

} // namespace stompix
