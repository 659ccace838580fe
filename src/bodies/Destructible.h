#pragma once
// A breakable prop: an intact object swapped for loose pieces that explode outwards and vanish.
#include "platform/physics/LayerMask.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <vector>

namespace platform {
class Collider;
class GameObject;
class ParticleSystem;
class Rigidbody;
} // namespace platform

namespace stompix {

/// Breaks once, when a collider whose object is on a layer of InteractionLayer() enters the
/// prop's trigger (a trigger collider on the prop's object), or when Destruct is called.
class Destructible : public platform::Component {
public:
    /// Layers whose objects break the prop.
    platform::LayerMask InteractionLayer() const { return _interactionLayer; }
    void SetInteractionLayer(platform::LayerMask mask) { _interactionLayer = mask; }
    /// A loose piece, inactive until the prop breaks.
    void AddPart(platform::Rigidbody* part);
    const std::vector<platform::Ref<platform::Rigidbody>>& Parts() const { return _parts; }
    /// Played once, with its child effects, when the prop breaks (may be none).
    void SetParticle(platform::ParticleSystem* particle);
    /// The intact look.
    void SetMainObject(platform::GameObject* mainObject);

    /// Breaks the prop once: the intact look goes, the effect plays, every piece is activated,
    /// made dynamic, thrown by an explosion force of 400 from the prop's position (radius 50)
    /// and deactivated after 3 s of real time. Later calls do nothing.
    void Destruct();
    /// False once the prop has broken.
    bool IsActive() const { return _isActive; }

    void OnTriggerEnter(platform::Collider& other) override;

private:
    platform::LayerMask _interactionLayer;
    std::vector<platform::Ref<platform::Rigidbody>> _parts;
    platform::Ref<platform::ParticleSystem> _particle;
    platform::Ref<platform::GameObject> _mainObject;
    bool _isActive = true;
};

} // namespace stompix
