/*
 * Loads the voxel fighter model and registers two templates that build the same body from it,
 * differing only in the direction it faces.
 */
#include "content/bodies/VoxelFighterTemplates.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Templates.h"

namespace stompix {

namespace {
std::shared_ptr<const VoxelFighterModel>& Loaded() {
    static std::shared_ptr<const VoxelFighterModel> model;
    return model;
}
} // namespace

std::string VoxelFighterTemplates::Register(platform::Templates& templates) {
    auto model = std::make_shared<VoxelFighterModel>();
    if (std::string error = VoxelFighterModel::LoadDefault(*model); !error.empty()) {
        return error;
    }
    // Stored only after a successful load, so a failed call leaves any earlier model in place;
    // both lambdas below share ownership of this one.
    Loaded() = model;
    templates.Register(FacingRight, [model](platform::GameObject& root) {
        VoxelFighterBuilder::Build(root, *model, FighterLook{});
    });
    templates.Register(FacingLeft, [model](platform::GameObject& root) {
        FighterLook look;
        look.facesLeft = true;
        VoxelFighterBuilder::Build(root, *model, look);
    });
    return {};
}

std::shared_ptr<const VoxelFighterModel> VoxelFighterTemplates::Model() {
    return Loaded();
}

} // namespace stompix
