#pragma once
// The physics layers of the fighters' bodies and which of them touch.
namespace stompix {

class FighterLayers {
public:
    /// The ragdoll's torso and head: they bump into the other fighter, pick weapons.
    static constexpr int Ragdoll = 8;
    /// The voxels: targets of damage sources while riding, loose cubes on the ground afterwards.
    static constexpr int Voxel = 9;
    /// The hitting surfaces (fists, feet, weapons): triggers that only meet voxels.
    static constexpr int DamageSource = 10;
    /// The bones of the arms and legs: they stand on the ground and meet props and pickups,
    /// but swing through the other fighter's bones, so fighters pressed together still strike.
    static constexpr int Limb = 11;

    /// Names the four layers and sets their rows of the current world's collision matrix:
    /// damage sources meet only voxels, voxels never meet bones, limbs never meet bones of
    /// another fighter. Idempotent.
    static void Configure();
};

} // namespace stompix
