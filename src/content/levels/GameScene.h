#pragma once
// The game's one scene, "Main": the camera and light, the screens, the input hub with the
// joystick, the tap, hold and drag hints, the cross-fade cover and the scene singletons (the game
// controller last, so that everything it starts is in place).
#include "content/bodies/VoxelFighterModel.h"
#include "content/levels/LevelContent.h"
#include "content/screens/ScreenContent.h"
#include "platform/scene/Engine.h"

#include <filesystem>
#include <memory>
#include <string>

namespace stompix {

class GameScene {
public:
    static inline const std::string Name = "Main";

    /// Everything the game's content holds.
    struct Content {
        std::shared_ptr<const LevelContent> levels;
        std::shared_ptr<const VoxelFighterModel> fighter;
        std::shared_ptr<const ScreenContent> screens;
    };

    /// Reads the content below `contentDir` (levels, the voxel fighter, screens). Empty on
    /// success, otherwise the first problem, naming the file, the JSON path and what was expected.
    static std::string Load(Content& out, const std::filesystem::path& contentDir);
    /// Load from the program's content folder (ContentDir::Default()).
    static std::string Load(Content& out);
    /// Registers the screen, level, weapon and effect templates and the scene "Main".
    static void Install(platform::Engine& engine, const Content& content);
    /// Fills the scene (what the registered scene builder does).
    static void Build(platform::Scene& scene, const Content& content);
    /// Adds the on-screen cursor for desktop recordings, over everything else: a pointer and a
    /// hand, switched with K and L, space toggling back to the system cursor. Returns its object.
    static platform::GameObject* AddFakeCursor();
};

} // namespace stompix
