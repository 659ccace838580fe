/*
 * Both draws hand their whole list to the same helper and return its pointer unchanged, so an
 * empty list is handled there.
 */
#include "data/economy/ResourcesController.h"

#include "foundation/ListExtensions.h"

namespace stompix {

const vantor::PoolTemplate* ResourcesController::GetRandomHitParticle() const {
    return vantor::ListExtensions::GetRandomElement(_hitParticles);
}

const vantor::PoolTemplate* ResourcesController::GetRandomTextParticle() const {
    return vantor::ListExtensions::GetRandomElement(_textParticles);
}

} // namespace stompix
