/*
 * Hides a limb by scaling its root to zero and shows a loose copy instead, then undoes both on
 * recovery. Initialize records the positions and scales that RecoverLimbs later restores, so it
 * has to run first, on an intact body. _activeLimbs lists the limbs RandomDismember may still pick
 * and points into _limbs, so every limb must be added before Initialize: growing that vector can
 * invalidate the pointers.
 */
#include "bodies/animation/CharDismembermentController.h"

#include "bodies/animation/AnimationBehaviour.h"
#include "platform/time/Random.h"

#include <algorithm>

namespace stompix {

void CharDismembermentController::Initialize(AnimationBehaviour* animationBehaviour) {
    _animationBehaviour = animationBehaviour;
    _activeLimbs.clear();
    for (Limb& limb : _limbs) {
        if (platform::GameObject* copy = limb.ExtractedLimb.Get()) {
            limb.LimbStartPos = copy->transform().Position();
        }
        if (platform::GameObject* root = limb.LimbRoot.Get()) {
            limb.LimbStartScale = root->transform().LocalScale();
        }
        _activeLimbs.push_back(&limb);
    }
}

void CharDismembermentController::RandomDismember() {
    if (_activeLimbs.empty()) {
        return;
    }
    const auto index = static_cast<size_t>(platform::Random::Index(_activeLimbs.size()));
    Limb* limb = _activeLimbs[index];
    Dismember(*limb);
    // Dropping the entry keeps the same limb from being drawn twice; with three limbs left and
    // index 1, the third moves down to index 1.
    _activeLimbs.erase(_activeLimbs.begin() + static_cast<std::ptrdiff_t>(index));
}

// Leaves _activeLimbs alone, so a direct call does not lower ActiveLimbCount. Each of the limb's
// three objects is optional.
void CharDismembermentController::Dismember(Limb& limb) {
    if (platform::GameObject* root = limb.LimbRoot.Get()) {
        // Zero scale on the root also collapses whatever is parented below it.
        root->transform().SetLocalScale(platform::Vec3(0));
    }
    if (platform::GameObject* copy = limb.ExtractedLimb.Get()) {
        copy->SetActive(true);
        copy->transform().SetParent(transform().Parent());
    }
    if (platform::GameObject* blood = limb.BloodParticle.Get()) {
        blood->SetActive(true);
    }
    if (limb.LimbType == BodyPart::LeftLeg) {
        _leftLegGone = true;
        if (_animationBehaviour) {
            _animationBehaviour->LeftLegGone(true);
        }
    } else if (limb.LimbType == BodyPart::RightLeg) {
        _rightLegGone = true;
        if (_animationBehaviour) {
            _animationBehaviour->RightLegGone(true);
        }
    }
}

void CharDismembermentController::RecoverLimbs() {
    RecoverAnimation();
    // Rebuilt from scratch, so limbs that were not lost are not listed twice.
    _activeLimbs.clear();
    for (Limb& limb : _limbs) {
        if (platform::GameObject* copy = limb.ExtractedLimb.Get()) {
            copy->transform().SetPosition(limb.LimbStartPos);
        }
        if (platform::GameObject* root = limb.LimbRoot.Get()) {
            root->transform().SetLocalScale(limb.LimbStartScale);
        }
        if (platform::GameObject* copy = limb.ExtractedLimb.Get()) {
            copy->transform().SetParent(&transform());
            copy->SetActive(false);
        }
        _activeLimbs.push_back(&limb);
    }
}

void CharDismembermentController::RecoverAnimation() {
    _leftLegGone = false;
    _rightLegGone = false;
    if (_animationBehaviour) {
        _animationBehaviour->RightLegGone(false);
        _animationBehaviour->LeftLegGone(false);
    }
}

} // namespace stompix
