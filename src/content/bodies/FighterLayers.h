#pragma once
// The physics layers of the fighters' bodies and which of them touch.
namespace stompix {

class FighterLayers {
public:
    /// The ragdoll's bones: they stand on the ground, bump into the other fighter, pick weapons.
    static constexpr int Ragdoll = 8;
    /// The voxels: targets of damage sources while riding, loose cubes on the ground afterwards.
    static constexpr int Voxel = 9;
    /// The hitting surfaces (fists, feet, weapons): triggers that only meet voxels.
    static constexpr int DamageSource = 10;

    /// Names the three layers and sets their rows of the current world's collision matrix:
    /// damage sources meet only voxels, voxels never meet ragdoll bones. Idempotent.
    static void Configure();
};

} // namespace stompix
