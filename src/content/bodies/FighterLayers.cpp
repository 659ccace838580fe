#include "content/bodies/FighterLayers.h"

#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"

namespace stompix {

void FighterLayers::Configure() {
    platform::LayerMask::SetLayerName(Ragdoll, "Ragdoll");
    platform::LayerMask::SetLayerName(Voxel, "Voxel");
    platform::LayerMask::SetLayerName(DamageSource, "DamageSource");
    platform::LayerMask::SetLayerName(Limb, "Limb");
    for (int layer = 0; layer < 32; ++layer) {
        platform::Physics::IgnoreLayerCollision(DamageSource, layer, layer != Voxel);
    }
    // Riding voxels would push the other fighter's bones with infinite mass; the bones meet
    // bones instead, and loose cubes fall through the fighters.
    platform::Physics::IgnoreLayerCollision(Voxel, Ragdoll, true);
    platform::Physics::IgnoreLayerCollision(Voxel, Limb, true);
    platform::Physics::IgnoreLayerCollision(Limb, Ragdoll, true);
    platform::Physics::IgnoreLayerCollision(Limb, Limb, true);
}

} // namespace stompix
