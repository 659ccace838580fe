#pragma once
// The voxel fighter's templates, registered at start-up from content/bodies.
#include "content/bodies/VoxelFighterBuilder.h"
#include "content/bodies/VoxelFighterModel.h"

#include <memory>
#include <string>

namespace platform {
class Templates;
}

namespace stompix {

class VoxelFighterTemplates {
public:
    /// A fighter whose body faces +x (the player's side at the start of a level).
    static constexpr const char* FacingRight = "Fighters/VoxelFighter";
    /// The same fighter facing -x (the opponent's side).
    static constexpr const char* FacingLeft = "Fighters/VoxelFighterLeft";

    /// Loads the model (content/bodies/voxel_humanoid.json) and registers both templates with
    /// the model's own colours and size. Returns the empty string, or the loading error (file,
    /// JSON path, what was expected), in which case nothing is registered and start-up should stop.
    static std::string Register(platform::Templates& templates);
    /// The model loaded by the last successful Register (nullptr before). Builders of other
    /// templates (fighters with their own look) build from it with VoxelFighterBuilder.
    static std::shared_ptr<const VoxelFighterModel> Model();
};

} // namespace stompix
