#pragma once
// The fight levels as templates, built from LevelContent and the voxel fighter model:
//   "Levels/Level_<name>" - one per level of levels.json: the arena (ground, walls at the bounds,
//                           breakable props), the face-off stage, the weapon spawner, the match
//                           with the camera rig and the fighters, the confetti;
//   "Weapons/<name>"      - a weapon pickup per weapon of arena.json;
//   "Effects/Hit_<i>", "Effects/Text_<i>" - the hit and text effects the fighters play.
#include "content/bodies/VoxelFighterModel.h"
#include "content/levels/LevelContent.h"
#include "platform/scene/Templates.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class GameObject;
}

namespace stompix {

class LevelTemplates {
public:
    /// Layer of the breakable props' triggers.
    static constexpr int PropLayer = 11;

    static std::string LevelPath(const std::string& name) { return "Levels/Level_" + name; }
    static std::string WeaponPath(const std::string& name) { return "Weapons/" + name; }
    static std::string HitEffectPath(size_t i) { return "Effects/Hit_" + std::to_string(i); }
    static std::string TextEffectPath(size_t i) { return "Effects/Text_" + std::to_string(i); }

    /// Registers every template above (they keep `content` and `model`).
    static void Register(platform::Templates& templates, std::shared_ptr<const LevelContent> content,
                         std::shared_ptr<const VoxelFighterModel> model);

    static void BuildLevel(platform::GameObject& root, const LevelContent& content,
                           const VoxelFighterModel& model, const LevelDefinition& level);
    static void BuildWeapon(platform::GameObject& root, const WeaponDefinition& weapon);
    static void BuildEffect(platform::GameObject& root, const platform::ParticleSettings& settings);

    /// The level names in play order (InGameController's list).
    static std::vector<std::string> LevelNames(const LevelContent& content);
    /// The hit and text effect paths (ResourcesController's lists).
    static std::vector<std::string> HitEffectPaths(const LevelContent& content);
    static std::vector<std::string> TextEffectPaths(const LevelContent& content);
};

} // namespace stompix
