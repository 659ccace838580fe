/*
 * Turns the loaded LevelContent into object trees: whole levels, weapons, and hit and text
 * effects. Register stores one builder per level, weapon and effect under a path, and each builder
 * captures the shared content plus an index, so building reads the definitions straight from that
 * content. BuildLevel lays out arena, props, stage and spawner first, then the fighters, and last
 * the rig and cameras, because those need the fighters' body roots and bone boxes. The path
 * helpers tie the parts together: the spawner and the path lists name templates with the same
 * functions Register uses. Throughout, the floor's top is at y = 0, and the Vec2 ground positions
 * and sizes hold x and z.
 */
#include "content/levels/LevelTemplates.h"

#include "bodies/BodyBehaviour.h"
#include "bodies/Destructible.h"
#include "combat/WeaponBehaviour.h"
#include "content/bodies/FighterLayers.h"
#include "content/bodies/VoxelFighterBuilder.h"
#include "content/levels/RigFollower.h"
#include "fighters/EnemyController.h"
#include "fighters/HealthBarBehaviour.h"
#include "fighters/PlayerController.h"
#include "flow/CameraController.h"
#include "flow/ConfettiBehaviour.h"
#include "flow/MatchController.h"
#include "flow/SpawnController.h"
#include "flow/SpawnPointData.h"
#include "flow/StompixLevelBehaviour.h"
#include "platform/camera/FollowOffset.h"
#include "platform/camera/GroupFraming.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Renderers.h"

#include <algorithm>

namespace stompix {
namespace {

using platform::Color;
using platform::GameObject;
using platform::Transform;
using platform::Vec3;

// The position is local to the parent and marks the cube's centre, so callers add half the height
// to stand something on the floor. It only draws; Solid adds the collider.
GameObject* Cube(const std::string& name, Transform& parent, const Vec3& position, const Vec3& size,
                 const Color& color) {
    GameObject* g = GameObject::Create(name, &parent);
    g->transform().SetLocalPosition(position);
    auto* r = g->AddComponent<platform::CubeRenderer>();
    r->SetSize(size);
    r->SetColor(color);
    return g;
}

// A static box that things stand on or bump into.
GameObject* Solid(const std::string& name, Transform& parent, const Vec3& position, const Vec3& size,
                  const Color& color) {
    GameObject* g = Cube(name, parent, position, size, color);
    auto* box = g->AddComponent<platform::BoxCollider>();
    // Same size as the drawn cube, so what is seen and what is touched agree.
    box->SetSize(size);
    box->SetFriction(0.9f);
    return g;
}

// The ground is sunk by half its height so that its top lies at y = 0, the level everything else
// is placed against. With the default height of 0.4 its centre is at -0.2 and it spans -0.4 to 0.
void BuildArena(GameObject& level, const ArenaDefinition& a) {
    GameObject* arena = GameObject::Create("Arena", &level.transform());
    Solid("Ground", arena->transform(), Vec3(0, -a.groundSize.y * 0.5f, 0), a.groundSize, a.groundColor);
    // Only the width decides whether the surround exists; a width of 0 skips it whatever the depth
    // says.
    if (a.surroundSize.x > 0) {
        constexpr float Thickness = 0.1f;
        // Its top touches the underside of the ground: with a ground height of 0.4 the centre is
        // at -0.45, spanning -0.5 to -0.4. The two surfaces therefore never share a plane where
        // both are seen.
        Cube("Surround", arena->transform(), Vec3(0, -a.groundSize.y - Thickness * 0.5f, 0),
             Vec3(a.surroundSize.x, Thickness, a.surroundSize.y), a.surroundColor);
    }
    // Lane markings: the bounds and the centre line.
    for (float x : {-a.bounds, 0.0f, a.bounds}) {
        // Half sunk-in height puts the strip between y = 0 and 0.01, just proud of the floor so it
        // is not hidden by it. It has no collider, so nothing catches on it, and it covers 80% of
        // the depth, 9.6 of the default 12.
        Cube("Line", arena->transform(), Vec3(x, 0.005f, 0), Vec3(0.08f, 0.01f, a.groundSize.z * 0.8f),
             a.lineColor);
    }
    // Walls just outside the bounds keep bodies and loose pieces in the arena.
    const float wallX = a.bounds + 0.9f + a.wallThickness * 0.5f;
    // With the default bounds of 11 and thickness of 0.4 the wall centres are at x = -12.1 and
    // 12.1, which leaves the inner faces 0.9 beyond the bounds.
    for (float side : {-1.0f, 1.0f}) {
        Solid("Wall", arena->transform(), Vec3(side * wallX, a.wallHeight * 0.5f, 0),
              Vec3(a.wallThickness, a.wallHeight, a.groundSize.z), a.wallColor);
    }
    // This wall stands on the ground's far edge, not beyond it: with depth 12 and thickness 0.4 it
    // spans z = 5.6 to 6. No wall is built on the -z side.
    Solid("BackWall", arena->transform(),
          Vec3(0, a.wallHeight * 0.5f, a.groundSize.z * 0.5f - a.wallThickness * 0.5f),
          Vec3(a.groundSize.x, a.wallHeight, a.wallThickness), a.wallColor);
}

// A prop carries its whole and its broken form from the start: one visible cube, and a hidden grid
// of pieces filling the same space. Both are handed to the Destructible on the prop's root, along
// with the particle system for the break.
void BuildProp(GameObject& level, const LevelContent& content, const PropPlacement& placement) {
    const PropDefinition* def = content.Prop(placement.kind);
    // An unknown kind drops just this prop; the rest of the level is still built.
    if (!def) {
        return;
    }
    GameObject* prop = GameObject::Create(placement.kind, &level.transform());
    prop->SetLayer(LevelTemplates::PropLayer);
    // Raised by half its height so it stands on the floor.
    prop->transform().SetLocalPosition(Vec3(placement.at.x, def->size.y * 0.5f, placement.at.y));
    auto* trigger = prop->AddComponent<platform::BoxCollider>();
    trigger->SetIsTrigger(true);
    // The trigger is 10% larger than the drawn box, reaching 5% of the size past each face, so a
    // body overlaps it before it gets to the visible surface.
    trigger->SetSize(def->size * 1.1f);
    auto* destructible = prop->AddComponent<Destructible>();
    platform::LayerMask mask;
    // The layer constants are indices, so each is shifted into its own bit before they are
    // combined.
    mask.value = (1u << FighterLayers::Ragdoll) | (1u << FighterLayers::Voxel);
    destructible->SetInteractionLayer(mask);

    GameObject* intact = Cube("Intact", prop->transform(), Vec3(0), def->size, def->color);
    // A child of the intact cube, so hiding that cube hides the band too. It is 2% wider and
    // deeper than the cube; at equal size its sides would lie in the cube's faces and flicker.
    Cube("Band", intact->transform(), Vec3(0),
         Vec3(def->size.x * 1.02f, def->size.y * 0.18f, def->size.z * 1.02f), def->trim);
    destructible->SetMainObject(intact);

    // The size of one grid cell. A size of 1 split into 2 pieces per axis gives cells of 0.5 and
    // eight pieces in all.
    const Vec3 piece = def->size / Vec3(def->pieces);
    for (int x = 0; x < def->pieces.x; ++x) {
        for (int y = 0; y < def->pieces.y; ++y) {
            for (int z = 0; z < def->pieces.z; ++z) {
                // The centre of the cell, counted from the prop's lower corner: with size 1 and 2
                // pieces, index 0 gives -0.5 + 0.5 * 0.5 = -0.25 and index 1 gives 0.25.
                const Vec3 at = -def->size * 0.5f + piece * (Vec3(x, y, z) + Vec3(0.5f));
                // Each piece fills 96% of its cell, so neighbours start with a small gap instead
                // of touching colliders. The parity of the index sum alternates the two colours
                // like a chequerboard.
                GameObject* g = Cube("Piece", prop->transform(), at, piece * 0.96f,
                                     (x + y + z) % 2 == 0 ? def->color : def->trim);
                // The pieces occupy the same space as the intact cube, so they stay inactive while
                // it stands.
                g->SetActive(false);
                g->AddComponent<platform::BoxCollider>()->SetSize(piece * 0.96f);
                auto* rb = g->AddComponent<platform::Rigidbody>();
                rb->SetMass(2);
                // Kinematic, so gravity and impacts do not move a piece until this flag is
                // cleared.
                rb->SetIsKinematic(true);
                destructible->AddPart(rb);
            }
        }
    }
    GameObject* burst = GameObject::Create("Burst", &prop->transform());
    destructible->SetParticle(burst->AddComponent<platform::ParticleSystem>(content.breakEffect));
}

// Both spots share one parent, which is returned so the level behaviour can treat them as a single
// face-off object. They sit at the x positions where the player and the first enemy are placed,
// and have no colliders, so they do not change the height fighters stand at.
GameObject* BuildStage(GameObject& level, const ArenaDefinition& a) {
    GameObject* stage = GameObject::Create("FaceOffStage", &level.transform());
    const Vec3 disc(a.stageRadius * 2, a.stageHeight, a.stageRadius * 2);
    Cube("PlayerSpot", stage->transform(), Vec3(a.playerX, a.stageHeight * 0.5f, 0), disc,
         a.stagePlayerColor);
    Cube("EnemySpot", stage->transform(), Vec3(a.enemyX, a.stageHeight * 0.5f, 0), disc, a.stageEnemyColor);
    return stage;
}

// The spawn points are not passed to the SpawnController by any call here; being children of its
// object is the only link between them.
void BuildSpawner(GameObject& level, const LevelContent& content) {
    GameObject* g = GameObject::Create("WeaponSpawner", &level.transform());
    for (const platform::Vec2& p : content.arena.spawnPoints) {
        GameObject* point = GameObject::Create("SpawnPoint", &g->transform());
        point->transform().SetLocalPosition(Vec3(p.x, 0, p.y));
        point->AddComponent<SpawnPointData>();
    }
    auto* spawner = g->AddComponent<SpawnController>();
    std::vector<SpawnController::WeaponEntry> entries;
    for (const WeaponDefinition& w : content.weapons) {
        // The path must come from WeaponPath, since Register files the weapon's template under
        // exactly that path.
        entries.push_back({vantor::PoolTemplate(LevelTemplates::WeaponPath(w.data->Name())), w.data});
    }
    spawner->SetWeapons(std::move(entries));
    spawner->SetSpawnFrequency(content.arena.spawnFrequency);
}

// The rig must already have its starting position and rotation, because the camera's first pose is
// computed from it.
platform::VirtualCamera* BuildCamera(const std::string& name, Transform& parent, Transform& rig,
                                     const CameraDefinition& def) {
    GameObject* g = GameObject::Create(name, &parent);
    auto* follow = g->AddComponent<platform::FollowOffset>();
    follow->SetOffset(def.offset);
    follow->SetBinding(platform::FollowBinding::TargetHeading);
    auto* camera = g->AddComponent<platform::VirtualCamera>();
    camera->SetFieldOfView(def.fieldOfView);
    camera->SetFollow(&rig);
    camera->SetLookAt(&rig);
    // Placed where it will look from, so its view direction is right from the start.
    const Vec3 from = follow->CameraPosition(rig);
    // The offset and binding are set before this point because the starting position depends on
    // them. The view runs from there to the rig, so an offset of zero would leave no direction to
    // look in.
    g->transform().SetPositionAndRotation(from, platform::math::LookRotation(rig.Position() - from));
    return camera;
}

// What BuildLevel still needs of a fighter once it is built. The base class pointer lets the
// player and the enemies go through the same framing code.
struct BuiltFighter {
    CharacterController* controller = nullptr;
    VoxelFighter parts;
};

// The camera keeps every fighter in frame while it stands: its bones' boxes and, while it shows,
// its health bar. A knocked-out fighter is let go, so that a body flung across the arena does not
// pull the camera back after it.
void Frame(platform::VirtualCamera& camera, const std::vector<const BuiltFighter*>& fighters, float size) {
    // Called once per camera, so each camera has its own framing list and its own subscriptions to
    // the fighters' deaths.
    auto* framing = camera.gameObject().AddComponent<platform::GroupFraming>();
    framing->SetFramingSize(size);
    for (const BuiltFighter* fighter : fighters) {
        for (const platform::BoxCollider* box : fighter->parts.boneBoxes) {
            framing->AddBox(box->transform(), box->Center(), box->Size());
        }
        const HealthBarBehaviour* bar = fighter->parts.healthBar;
        // A fighter without a bar, or whose bar has no renderer below it, is framed by its bone
        // boxes alone.
        if (const auto* renderer =
                bar ? bar->gameObject().GetComponentInChildren<platform::HealthBarRenderer>(true) : nullptr) {
            framing->AddBillboard(renderer->transform(), renderer->Offset(), renderer->Size());
        }
        if (fighter->controller && fighter->parts.root) {
            // The handler may run after the camera or the fighter is gone, so it holds Refs and
            // tests both instead of keeping raw pointers. It must not capture the BuiltFighter
            // either, which lives only as long as BuildLevel runs.
            fighter->controller->Died.Subscribe([framing = platform::Ref<platform::GroupFraming>(framing),
                                                 root = platform::Ref<GameObject>(fighter->parts.root)] {
                if (framing && root) {
                    framing->RemoveBoxesUnder(root->transform());
                }
            });
        }
    }
}

// The body is built before the controller is added, because the controller's puppet connector
// comes out of that build. Controller has to derive from CharacterController. Null data is allowed
// and leaves the controller's fighter data unset here.
template <class Controller>
BuiltFighter BuildFighter(Transform& parent, const std::string& name, float x, const VoxelFighterModel& model,
                          const FighterLook& look, std::shared_ptr<const FighterData> data) {
    GameObject* root = GameObject::Create(name, &parent);
    root->transform().SetLocalPosition(Vec3(x, 0, 0));
    BuiltFighter f;
    f.parts = VoxelFighterBuilder::Build(*root, model, look);
    auto* controller = root->AddComponent<Controller>();
    controller->SetPuppetConnector(f.parts.puppetConnector);
    if (data) {
        controller->SetFighterData(std::move(data));
    }
    f.controller = controller;
    return f;
}

// Every point gets a spot with one child particle system per colour: 4 points and 3 colours make 4
// spots with 3 children each. Batches keep their authored order.
void BuildConfetti(GameObject& level, const LevelContent& content) {
    GameObject* g = GameObject::Create("Confetti", &level.transform());
    auto* confetti = g->AddComponent<ConfettiBehaviour>();
    for (const ConfettiDefinition::Batch& b : content.confetti.batches) {
        ConfettiBatch batch;
        batch.Delay = b.delay;
        for (const Vec3& at : b.at) {
            GameObject* spot = GameObject::Create("Spot", &g->transform());
            spot->transform().SetLocalPosition(at);
            auto* root = spot->AddComponent<platform::ParticleSystem>();
            // The spot's own system serves as the parent of the coloured ones, so its default
            // bursts are removed to keep it from adding uncoloured particles.
            root->Settings().bursts.clear();
            for (const platform::ParticleSettings& colour : content.confetti.effects) {
                GameObject::Create("Colour", &spot->transform())
                    ->AddComponent<platform::ParticleSystem>(colour);
            }
            // Only the spot's system goes into the batch; the colours are tied to it just by being
            // its children.
            batch.Confettis.emplace_back(root);
        }
        confetti->Batches().push_back(std::move(batch));
    }
    confetti->SetDelayAfterSequence(content.confetti.delayAfterSequence);
}

} // namespace

// The order matters from the fighters on: they supply the targets for the rig and cameras, and the
// rig has to be in place before the cameras are built around it.
void LevelTemplates::BuildLevel(GameObject& root, const LevelContent& content, const VoxelFighterModel& model,
                                const LevelDefinition& level) {
    const ArenaDefinition& a = content.arena;
    auto* behaviour = root.AddComponent<StompixLevelBehaviour>();
    behaviour->SetSkybox(level.sky);
    behaviour->SetEnemyGrowth(content.repeatGrowth);

    BuildArena(root, a);
    for (const PropPlacement& prop : level.props) {
        BuildProp(root, content, prop);
    }
    behaviour->SetFaceOffObject(BuildStage(root, a));
    // A spawner needs both weapons and places to put them, so it is left out when either list is
    // empty, even if the level asks for weapons.
    if (level.weapons && !content.weapons.empty() && !a.spawnPoints.empty()) {
        BuildSpawner(root, content);
    }

    GameObject* match = GameObject::Create("Match", &root.transform());
    // The player is built with a look but no fighter data, unlike the enemies below.
    BuiltFighter player = BuildFighter<PlayerController>(match->transform(), "Player", a.playerX, model,
                                                         content.player.look, nullptr);
    std::vector<BuiltFighter> enemies;
    for (size_t i = 0; i < level.enemies.size(); ++i) {
        const FighterDefinition* def = content.Enemy(level.enemies[i]);
        // An unknown id is skipped, but the index still advances, so its place in the row stays
        // empty.
        if (!def) {
            continue;
        }
        // Enemies line up 1.4 apart behind the first one. With the defaults they stand at 2.2,
        // 3.6, 5.0 and so on; the eighth would be at 12.0 and is held at the bound of 11, as is
        // everyone after it.
        const float x = std::min(a.enemyX + 1.4f * static_cast<float>(i), a.bounds);
        enemies.push_back(BuildFighter<EnemyController>(match->transform(), "Enemy_" + def->id, x, model,
                                                        def->look, def->data));
    }

    GameObject* rig = GameObject::Create("CameraRig", &root.transform());
    rig->transform().SetLocalPositionAndRotation(a.rig, platform::math::Euler(0, 30, 0));
    Transform* playerRoot = player.parts.body ? player.parts.body->Root() : nullptr;
    // The opponent is the first enemy actually built, which is the second id if the first one was
    // skipped. With no enemies, or no body, the target is null.
    Transform* enemyRoot =
        (!enemies.empty() && enemies.front().parts.body) ? enemies.front().parts.body->Root() : nullptr;
    auto* follower = rig->AddComponent<RigFollower>();
    follower->SetTargets(playerRoot, enemyRoot);
    follower->FollowSpeed = a.rigFollowSpeed;
    GameObject* cameras = GameObject::Create("Cameras", &match->transform());
    platform::VirtualCamera* matchCam =
        BuildCamera("MatchCamera", cameras->transform(), rig->transform(), a.matchCamera);
    platform::VirtualCamera* faceOffCam =
        BuildCamera("FaceOffCamera", cameras->transform(), rig->transform(), a.faceOffCamera);
    auto* cameraController = cameras->AddComponent<CameraController>();
    cameraController->SetMatchCam(matchCam);
    cameraController->SetFaceOffCam(faceOffCam);
    // These are the same two targets the rig follower was given; keep them the same so the rig and
    // the camera controller track the same pair.
    cameraController->SetTargets(playerRoot, enemyRoot);
    cameraController->SetFollowTarget(&rig->transform());
    cameraController->SetOffset(a.pullBack);
    cameraController->SetMaxTargetDistance(a.maxTargetDistance);
    // These point into the local player and the enemies vector, so the vector must not grow from
    // here on: a reallocation would leave them dangling.
    std::vector<const BuiltFighter*> framed{&player};
    for (const BuiltFighter& enemy : enemies) {
        framed.push_back(&enemy);
    }
    Frame(*matchCam, framed, a.framing);
    Frame(*faceOffCam, framed, a.framing);

    auto* matchController = match->AddComponent<MatchController>();
    matchController->SetCameraController(cameraController);

    BuildConfetti(root, content);
}

void LevelTemplates::BuildWeapon(GameObject& root, const WeaponDefinition& weapon) {
    root.AddComponent<WeaponBehaviour>()->SetWeaponData(weapon.data);
    // Lying on the ground across the lane, so a fighter walking along the arena bumps into it.
    Cube("Look", root.transform(), Vec3(0, weapon.size.y * 0.5f + 0.02f, 0), weapon.size, weapon.color);
    auto* box = root.AddComponent<platform::BoxCollider>();
    // Half the collider's height of 0.4, so the box reaches from the root's level up to 0.4.
    box->SetCenter(Vec3(0, 0.2f, 0));
    // The collider is independent of the drawn width and height, so a thin weapon is still easy to
    // bump into. Its depth is at least 0.6: a weapon 0.1 deep gets 0.6, one 1.2 deep keeps 1.2.
    box->SetSize(Vec3(0.3f, 0.4f, std::max(weapon.size.z, 0.6f)));
}

void LevelTemplates::BuildEffect(GameObject& root, const platform::ParticleSettings& settings) {
    root.AddComponent<platform::ParticleSystem>(settings);
}

// Names come in the order of the level list, so an index such as repeatFrom means the same level
// in both.
std::vector<std::string> LevelTemplates::LevelNames(const LevelContent& content) {
    std::vector<std::string> names;
    for (const LevelDefinition& level : content.levels) {
        names.push_back(level.name);
    }
    return names;
}

// Hit effects have no names; their position in the list makes the path, so reordering the list
// changes which effect a path stands for.
std::vector<std::string> LevelTemplates::HitEffectPaths(const LevelContent& content) {
    std::vector<std::string> paths;
    for (size_t i = 0; i < content.hitEffects.size(); ++i) {
        paths.push_back(HitEffectPath(i));
    }
    return paths;
}

// Built by position like the hit effect paths, from the separate list of text effects.
std::vector<std::string> LevelTemplates::TextEffectPaths(const LevelContent& content) {
    std::vector<std::string> paths;
    for (size_t i = 0; i < content.textEffects.size(); ++i) {
        paths.push_back(TextEffectPath(i));
    }
    return paths;
}

// The builders hold shared pointers, so content and model live as long as the templates keep them.
// Neither list may change after registration, as the captured indices refer to positions in it.
// Level and weapon names make up the paths, so they need to be distinct within their own list.
void LevelTemplates::Register(platform::Templates& templates, std::shared_ptr<const LevelContent> content,
                              std::shared_ptr<const VoxelFighterModel> model) {
    platform::LayerMask::SetLayerName(PropLayer, "Prop");
    for (size_t i = 0; i < content->levels.size(); ++i) {
        templates.Register(LevelPath(content->levels[i].name), [content, model, i](GameObject& root) {
            BuildLevel(root, *content, *model, content->levels[i]);
        });
    }
    for (size_t i = 0; i < content->weapons.size(); ++i) {
        templates.Register(WeaponPath(content->weapons[i].data->Name()),
                           [content, i](GameObject& root) { BuildWeapon(root, content->weapons[i]); });
    }
    for (size_t i = 0; i < content->hitEffects.size(); ++i) {
        templates.Register(HitEffectPath(i),
                           [content, i](GameObject& root) { BuildEffect(root, content->hitEffects[i]); });
    }
    for (size_t i = 0; i < content->textEffects.size(); ++i) {
        templates.Register(TextEffectPath(i),
                           [content, i](GameObject& root) { BuildEffect(root, content->textEffects[i]); });
    }
}

} // namespace stompix
