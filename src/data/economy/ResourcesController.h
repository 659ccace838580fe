#pragma once
// The scene singleton listing shared assets set up with the scene: the hit and text particle
// templates the fighters' hit effects pick from, and the fighter data used by a fighter that has
// none of its own.
#include "foundation/PoolTemplate.h"
#include "foundation/SingletonBehaviour.h"

#include <memory>
#include <vector>

namespace stompix {

class FighterData;

class ResourcesController : public vantor::SingletonBehaviour<ResourcesController> {
public:
    /// A uniformly random hit particle template (seeded random service); nullptr when none is set.
    const vantor::PoolTemplate* GetRandomHitParticle() const;
    /// A uniformly random particle template with a hit word; nullptr when none is set.
    const vantor::PoolTemplate* GetRandomTextParticle() const;
    /// The fallback fighter definition; null until the scene sets one (a fighter relies on it).
    const std::shared_ptr<const FighterData>& DefaultFighterData() const { return _defaultFighterData; }

    /// Scene set-up.
    void SetHitParticles(std::vector<vantor::PoolTemplate> templates) {
        _hitParticles = std::move(templates);
    }
    void SetTextParticles(std::vector<vantor::PoolTemplate> templates) {
        _textParticles = std::move(templates);
    }
    void SetDefaultFighterData(std::shared_ptr<const FighterData> data) {
        _defaultFighterData = std::move(data);
    }
    const std::vector<vantor::PoolTemplate>& HitParticles() const { return _hitParticles; }
    const std::vector<vantor::PoolTemplate>& TextParticles() const { return _textParticles; }

private:
    std::vector<vantor::PoolTemplate> _hitParticles;
    std::vector<vantor::PoolTemplate> _textParticles;
    std::shared_ptr<const FighterData> _defaultFighterData;
};

} // namespace stompix
