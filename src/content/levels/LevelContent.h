#pragma once
// The authored content of the fights, read from content/levels/: the fighters (fighters.json),
// the level list (levels.json) and the arena with its weapons, props, cameras and presentation
// (arena.json). Loading checks every value it reads; the first wrong one makes Load fail with a
// line naming the file, the JSON path and what was expected there.
#include "combat/WeaponData.h"
#include "content/bodies/VoxelFighterBuilder.h"
#include "fighters/FighterData.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/scene/Color.h"
#include "platform/scene/Math.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace stompix {

struct FighterDefinition {
    std::string id;
    std::shared_ptr<const FighterData> data;
    FighterLook look;
};

struct WeaponDefinition {
    std::shared_ptr<const WeaponData> data;
    platform::Vec3 size{0.1f};
    platform::Color color{1};
};

struct PropDefinition {
    platform::Vec3 size{1};
    glm::ivec3 pieces{2};
    platform::Color color{1};
    platform::Color trim{1};
};

struct PropPlacement {
    std::string kind;
    platform::Vec2 at{0}; // x and z on the ground
};

struct LevelDefinition {
    std::string name;
    /// Enemy ids; the first is the player's opponent.
    std::vector<std::string> enemies;
    platform::Color sky{0.5f, 0.7f, 0.9f, 1};
    bool weapons = true;
    std::vector<PropPlacement> props;
};

struct CameraDefinition {
    platform::Vec3 offset{0, 2, -8};
    float fieldOfView = 55;
};

struct ArenaDefinition {
    float bounds = 11;
    platform::Vec3 groundSize{30, 0.4f, 12};
    platform::Color groundColor{0.8f, 0.7f, 0.55f, 1};
    platform::Color lineColor{0.7f, 0.6f, 0.45f, 1};
    /// The land around the arena, below its floor: only seen, never touched (no collider), so
    /// the far face-off camera shows ground under the arena rather than sky. Size 0: none.
    platform::Vec2 surroundSize{0, 0};
    platform::Color surroundColor{0.55f, 0.7f, 0.45f, 1};
    float wallHeight = 1.2f;
    float wallThickness = 0.4f;
    platform::Color wallColor{0.55f, 0.45f, 0.3f, 1};
    float playerX = -2.2f;
    float enemyX = 2.2f;
    float stageRadius = 0.9f;
    float stageHeight = 0.06f;
    platform::Color stagePlayerColor{0.2f, 0.4f, 0.85f, 1};
    platform::Color stageEnemyColor{0.85f, 0.15f, 0.15f, 1};
    platform::Vec3 rig{0, 1, 0};
    CameraDefinition matchCamera;
    CameraDefinition faceOffCamera{{0, 1.5f, -5}, 45};
    float pullBack = 20;
    float maxTargetDistance = 6;
    float rigFollowSpeed = 3;
    /// The share of the screen's width and height the fighters may fill at most: on a screen
    /// too narrow (or fighters too big) for the authored shots the cameras back away until
    /// they fit.
    float framing = 0.92f;
    platform::Vec3 lightRotation{50, -30, 0};
    float lightIntensity = 1;
    float lightAmbient = 0.4f;
    float spawnFrequency = 2;
    std::vector<platform::Vec2> spawnPoints;
};

struct ConfettiDefinition {
    float delayAfterSequence = 0.5f;
    struct Batch {
        float delay = 0;
        std::vector<platform::Vec3> at;
    };
    std::vector<Batch> batches;
    /// One effect per colour is played at each point.
    std::vector<platform::ParticleSettings> effects;
};

struct CrossfadeDefinition {
    platform::Color color{0.06f, 0.09f, 0.12f, 1};
    float in = 0.35f;
    float out = 0.35f;
};

struct TutorialDefinition {
    // The drag hint; the tap and hold hints share its hand and size.
    std::string caption;
    platform::Vec2 handSize{150, 150};
    platform::Color handColor{1};
    std::string handGlyph;
    std::vector<platform::Vec2> path;
    // Every hint's caption: its box, and how far its centre sits below the top of the screen
    // (above the fighters and their health bars).
    platform::Vec2 captionSize{900, 120};
    float captionTop = 400;
    // The tap and hold hints: caption, and where the hand rests from the hint's centre.
    std::string tapCaption;
    platform::Vec2 tapHand{0, 0};
    std::string holdCaption;
    platform::Vec2 holdHand{0, 0};
    platform::Vec2 holdPointSize{110, 110};
    platform::Color holdPointColor{1, 0.82f, 0.4f, 1};
};

class LevelContent {
public:
    /// Reads the three files below `directory`. Empty on success, otherwise the first problem
    /// ("levels.json: levels[3].enemies[0]: unknown enemy \"bob\"").
    std::string Load(const std::filesystem::path& directory);
    /// Load from the levels folder of the program's content folder (ContentDir::Default()).
    std::string LoadDefault();
    static std::filesystem::path DefaultDirectory();
    /// The levels folder of the content folder `contentDir`.
    static std::filesystem::path DirectoryIn(const std::filesystem::path& contentDir) {
        return contentDir / "levels";
    }

    /// The enemy of that id, or nullptr.
    const FighterDefinition* Enemy(const std::string& id) const;
    /// The prop kind of that name, or nullptr.
    const PropDefinition* Prop(const std::string& kind) const;

    FighterDefinition player;
    std::vector<FighterDefinition> enemies;
    std::vector<LevelDefinition> levels;
    /// The index in `levels` the list continues from after its last level (levels.json
    /// "repeatFrom" names that level; 0 when it names none).
    int repeatFrom = 0;
    /// What every enemy gains per pass through the repeated part of the list (levels.json
    /// "repeatGrowth": health, power and speed, each optional): on the list's first pass the
    /// enemies are as authored, on the first repeat they have grown once, and so on.
    FighterGrowth repeatGrowth;
    ArenaDefinition arena;
    std::vector<WeaponDefinition> weapons;
    std::map<std::string, PropDefinition> props;
    std::vector<platform::ParticleSettings> hitEffects;
    std::vector<platform::ParticleSettings> textEffects;
    platform::ParticleSettings breakEffect;
    ConfettiDefinition confetti;
    CrossfadeDefinition crossfade;
    TutorialDefinition tutorial;

private:
    std::string LoadFighters(const std::filesystem::path& file);
    std::string LoadLevels(const std::filesystem::path& file);
    std::string LoadArena(const std::filesystem::path& file);
};

} // namespace stompix
