/*
 * Loads the game's content and turns it into a playable scene, in steps that must run in this
 * order. Load reads levels, fighter model and screens into shared, read-only data; Install
 * registers the templates and a scene builder that holds this data; Build instantiates templates
 * and creates the camera, input, hints, cover and controllers. Each helper puts its part straight
 * into the scene, and BuildHints also hands its hints back because Build passes them to the
 * tutorial controller. Which canvas lies over which is settled by the sorting constants.
 */
#include "content/levels/GameScene.h"

#include "content/ContentDir.h"
#include "content/levels/LevelTemplates.h"
#include "content/screens/ScreenTemplates.h"
#include "data/economy/EconomyController.h"
#include "data/economy/ResourcesController.h"
#include "data/player/PlayerData.h"
#include "data/stats/PlayerStats.h"
#include "fighters/InputController.h"
#include "flow/ArenaPhysicsPause.h"
#include "flow/CrossfadeBehaviour.h"
#include "flow/DragTutorial.h"
#include "flow/FakeCursor.h"
#include "flow/GameController.h"
#include "flow/HoldTutorial.h"
#include "flow/InGameController.h"
#include "flow/TapTutorial.h"
#include "flow/TimeBehaviour.h"
#include "flow/TutorialController.h"
#include "foundation/FrameTimeLog.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Renderers.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"

#include <memory>

namespace stompix {
namespace {

using platform::GameObject;
using platform::RectTransform;
using platform::UiFactory;
using platform::Vec2;
using platform::Vec3;

// Sorting of the game's own canvases among the screens' (joystick 1, face-off 5, navigation 10).
constexpr int InputSorting = 2;
// Above the navigation at 10 and below the cross-fade at 100, so a hint shows over the screens but
// the cover still hides it.
constexpr int HintSorting = 15;
constexpr int CrossfadeSorting = 100;
constexpr int CursorSorting = 1000;

void BuildCamera(const ArenaDefinition& arena) {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    // The camera starts in the match view: a rig at (0, 1, 0) with an offset of (0, 4, -9) puts it
    // at (0, 5, -9).
    camera->transform().SetPosition(arena.rig + arena.matchCamera.offset);
    camera->AddComponent<platform::Camera>()->SetFieldOfView(arena.matchCamera.fieldOfView);
    camera->AddComponent<platform::CameraBrain>();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetRotation(platform::math::Euler(arena.lightRotation));
    auto* light = sun->AddComponent<platform::DirectionalLight>();
    light->SetIntensity(arena.lightIntensity);
    light->SetAmbient(arena.lightAmbient);
}

// The joystick comes from its own template at sorting 1 and the hub's canvas at 2 lies just above
// it, so the full-screen touch surface meets a touch first. The face-off at 5 and the navigation
// at 10 stay above the surface and can take their own touches.
void BuildInput(platform::Engine& engine) {
    GameObject* joystickRoot = engine.GetTemplates().Instantiate(ScreenTemplates::Joystick);
    platform::Canvas* canvas = UiFactory::CreateCanvas("Input", InputSorting);
    // The touch surface is a child of the hub, so its presses and drags reach the hub.
    platform::Image* catcher = UiFactory::CreateImage("TouchSurface", *canvas->GetComponent<RectTransform>(),
                                                      platform::Color(0, 0, 0, 0));
    UiFactory::Stretch(*catcher->GetRectTransform());
    auto* hub = canvas->gameObject().AddComponent<InputController>();
    hub->SetRaycastCatcher(catcher);
    hub->SetInputType(InputType::LocalJoystick);
    hub->SetMultiTouchEnabled(false);
    hub->SetJoystick(joystickRoot ? joystickRoot->GetComponentInChildren<platform::Joystick>(true) : nullptr);
}

// A hidden hint object over the whole hints canvas, with its caption near the top of the screen
// and the hand image placed from the screen's centre; `T` is the hint's behaviour.
template <class T>
T* BuildHint(const char* name, const TutorialDefinition& def, RectTransform& canvas, const std::string& text,
             Vec2 handAt) {
    RectTransform* hint = UiFactory::CreateRect(name, canvas);
    UiFactory::Stretch(*hint);
    // Hidden before the behaviour is added: it must not wake until the caption, the hand and, for
    // some hints, the path or hold point have been set.
    hint->gameObject().SetActive(false);
    T* behaviour = hint->gameObject().AddComponent<T>();
    platform::Label* caption = UiFactory::CreateLabel("Caption", *hint, text);
    // Anchored to the middle of the top edge. Since y grows upwards the distance is negated: a
    // captionTop of 200 places the caption 200 units below the edge.
    UiFactory::Place(*caption->GetRectTransform(), Vec2(0.5f, 1), Vec2(0, -def.captionTop), def.captionSize);
    caption->SetFontSize(64);
    caption->SetAutoSize(true, 32, 64);
    platform::Image* hand = UiFactory::CreateImage("Hand", *hint, def.handColor);
    // The hand lies over the spot the player should touch, so it must let the touch through to
    // what is beneath it.
    hand->SetRaycastTarget(false);
    hand->GetRectTransform()->SetSizeDelta(def.handSize);
    hand->GetRectTransform()->SetAnchoredPosition(handAt);
    auto sprite = std::make_shared<platform::Sprite>();
    sprite->name = "tutorial_hand";
    sprite->shape = platform::SpriteShape::Circle;
    sprite->fill = platform::Color(1, 1, 1, 0.85f);
    sprite->glyph = def.handGlyph;
    sprite->size = def.handSize;
    hand->SetSprite(sprite);
    behaviour->SetHandImage(hand->GetRectTransform());
    behaviour->SetText(caption);
    return behaviour;
}

// Plain pointers that own nothing: the behaviours belong to their objects in the scene, and Build
// wraps them in Refs for the tutorial controller.
struct Hints {
    TutorialBase* drag = nullptr;
    TutorialBase* tap = nullptr;
    TutorialBase* hold = nullptr;
};

Hints BuildHints(const TutorialDefinition& def, const ScreenContent& screens) {
    platform::Canvas* canvas = UiFactory::CreateCanvas("Hints", HintSorting);
    // Uses the screens' own scaling, so sizes and positions in the tutorial definition are in the
    // same units as those of the screens.
    screens.ApplyTo(*canvas->GetComponent<platform::CanvasScaler>());
    RectTransform& root = *canvas->GetComponent<RectTransform>();
    Hints hints;
    // The hand starts on the first path point. front() needs a non-empty path, which ReadTutorial
    // ensures by demanding at least two points.
    auto* drag = BuildHint<DragTutorial>("DragHint", def, root, def.caption, def.path.front());
    std::vector<platform::Transform*> path;
    for (const Vec2& p : def.path) {
        // Each point becomes an empty rect under the hint, beside the hand, so its anchored
        // position counts from the same origin as the hand's. The tutorial receives the
        // transforms, not the numbers.
        RectTransform* point = UiFactory::CreateRect("PathPoint", *RectTransform::Of(drag->gameObject()));
        point->SetAnchoredPosition(p);
        path.push_back(&point->transform());
    }
    drag->SetPath(std::move(path));
    hints.drag = drag;

    hints.tap = BuildHint<TapTutorial>("TapHint", def, root, def.tapCaption, def.tapHand);

    auto* hold = BuildHint<HoldTutorial>("HoldHint", def, root, def.holdCaption, def.holdHand);
    // The hold point grows under the fingertip; it sits below the hand in drawing order.
    platform::Image* point =
        UiFactory::CreateImage("HoldPoint", *RectTransform::Of(hold->gameObject()), def.holdPointColor);
    point->SetRaycastTarget(false);
    point->GetRectTransform()->SetSizeDelta(def.holdPointSize);
    auto ring = std::make_shared<platform::Sprite>();
    ring->name = "tutorial_hold_point";
    ring->shape = platform::SpriteShape::Circle;
    ring->fill = platform::Color(1, 1, 1, 0.5f);
    ring->size = def.holdPointSize;
    point->SetSprite(ring);
    // The point was created last and would be drawn over the hand. With the caption at 0, the hand
    // at 1 and the point at 2, moving the point to index 1 pushes the hand to 2, on top.
    point->transform().SetSiblingIndex(hold->HandImage()->transform().GetSiblingIndex());
    hold->SetHoldPoint(point->GetRectTransform());
    hints.hold = hold;
    return hints;
}

void BuildCrossfade(const CrossfadeDefinition& def) {
    platform::Canvas* canvas = UiFactory::CreateCanvas("Crossfade", CrossfadeSorting);
    platform::Image* cover =
        UiFactory::CreateImage("Cover", *canvas->GetComponent<RectTransform>(), def.color);
    UiFactory::Stretch(*cover->GetRectTransform());
    // The cover takes every touch while it shows, so nothing is pressed behind it.
    cover->SetRaycastTarget(true);
    auto* fade = cover->gameObject().AddComponent<CrossfadeBehaviour>();
    fade->CrossfadeIn = def.in;
    fade->CrossfadeOut = def.out;
}

} // namespace

platform::GameObject* GameScene::AddFakeCursor() {
    platform::Canvas* canvas = UiFactory::CreateCanvas("FakeCursor", CursorSorting);
    RectTransform* holder = UiFactory::CreateRect("Cursor", *canvas->GetComponent<RectTransform>());
    holder->gameObject().SetActive(false); // woken once its images are in place
    holder->SetAnchors(Vec2(0), Vec2(0));
    holder->SetSizeDelta(Vec2(1));
    // Each image hangs from the pointer's tip (the holder's position) down and to the right.
    const auto image = [holder](const char* name, Vec2 size, platform::Color color, const char* glyph) {
        platform::Image* picture = UiFactory::CreateImage(name, *holder, color);
        picture->SetRaycastTarget(false);
        RectTransform* rect = picture->GetRectTransform();
        rect->SetPivot(Vec2(0, 1));
        rect->SetSizeDelta(size);
        auto sprite = std::make_shared<platform::Sprite>();
        sprite->name = name;
        sprite->shape = platform::SpriteShape::Circle;
        sprite->fill = platform::Color(1, 1, 1, 0.9f);
        sprite->glyph = glyph;
        sprite->size = size;
        picture->SetSprite(sprite);
        return &picture->gameObject();
    };
    // Both images hang from the same tip, so changing between the 36-unit pointer and the 96-unit
    // hand does not move the spot they point at.
    std::vector<GameObject*> cursors{image("cursor_pointer", Vec2(36), platform::Color(1, 1, 1, 1), ""),
                                     image("cursor_hand", Vec2(96), platform::Color(1, 1, 1, 1), "\u261D")};
    auto* cursor = holder->gameObject().AddComponent<FakeCursor>();
    // The images are handed over while the holder is still inactive; activating it earlier would
    // wake the cursor without them.
    cursor->SetCursors(std::move(cursors));
    holder->gameObject().SetActive(true);
    return &holder->gameObject();
}

std::string GameScene::Load(Content& out) {
    return Load(out, ContentDir::Default());
}

// Everything is read into local objects and moved into the result only after the last check, so a
// failed load leaves the caller's content as it was.
std::string GameScene::Load(Content& out, const std::filesystem::path& contentDir) {
    auto levels = std::make_shared<LevelContent>();
    if (std::string e = levels->Load(LevelContent::DirectoryIn(contentDir)); !e.empty()) {
        return e;
    }
    auto fighter = std::make_shared<VoxelFighterModel>();
    if (std::string e = VoxelFighterModel::Load(VoxelFighterModel::PathIn(contentDir), *fighter);
        !e.empty()) {
        return e;
    }
    // An enemy's armour is the model's to shape: it may only name parts the model armours.
    for (const FighterDefinition& enemy : levels->enemies) {
        for (BodyPart type : enemy.look.armour) {
            // Fighters and model are separate files, so this rule can be checked only once both
            // are read. An enemy listing Head passes if the model has a Head part with at least
            // one armourCore block; a missing part or an empty armourCore ends the load.
            const BodyPartSpec* part = fighter->Part(type);
            if (!part || !part->HasArmour()) {
                return "fighters.json: enemy \"" + enemy.id + "\": armour on a part that " +
                       VoxelFighterModel::PathIn({}).filename().string() + " gives no armour";
            }
        }
    }
    auto screens = std::make_shared<ScreenContent>();
    if (std::string e = screens->Load(ScreenContent::DirectoryIn(contentDir)); !e.empty()) {
        return e;
    }
    out.levels = std::move(levels);
    out.fighter = std::move(fighter);
    out.screens = std::move(screens);
    return {};
}

// Must run before the scene is built, because Build instantiates the screen templates registered
// here.
void GameScene::Install(platform::Engine& engine, const Content& content) {
    ScreenTemplates::Install(engine, content.screens);
    LevelTemplates::Register(engine.GetTemplates(), content.levels, content.fighter);
    // The builder captures the content by value. That copies three shared pointers, not the data,
    // and keeps levels, fighter and screens alive for as long as the builder is.
    engine.Scenes().Register(Name, [content](platform::Scene& scene) { Build(scene, content); });
}

void GameScene::Build(platform::Scene& /*scene*/, const Content& content) {
    // A current engine is a precondition: the pointer is dereferenced at once.
    platform::Engine& engine = *platform::Engine::Current();
    const LevelContent& levels = *content.levels;
    // The screens read the player record as they wake, before the game controller does.
    if (!PlayerStats::IsInitialized()) {
        // Done only if nothing has initialised the record yet; when the scene is built again, the
        // one in use is kept.
        PlayerStats::Initialize(PlayerData::Stats());
    }
    BuildCamera(levels.arena);
    engine.GetTemplates().Instantiate(ScreenTemplates::Navigation);
    engine.GetTemplates().Instantiate(ScreenTemplates::FaceOff);
    BuildInput(engine);
    const Hints hints = BuildHints(levels.tutorial, *content.screens);
    BuildCrossfade(levels.crossfade);

    GameObject* game = GameObject::Create("Game");
    game->AddComponent<TimeBehaviour>();
    game->AddComponent<vantor::FrameTimeLog>();
    game->AddComponent<EconomyController>();
    auto* resources = game->AddComponent<ResourcesController>();
    std::vector<vantor::PoolTemplate> hits;
    for (const std::string& path : LevelTemplates::HitEffectPaths(levels)) {
        hits.emplace_back(path);
    }
    std::vector<vantor::PoolTemplate> texts;
    for (const std::string& path : LevelTemplates::TextEffectPaths(levels)) {
        texts.emplace_back(path);
    }
    resources->SetHitParticles(std::move(hits));
    resources->SetTextParticles(std::move(texts));
    resources->SetDefaultFighterData(levels.player.data);
    auto* tutorials = game->AddComponent<TutorialController>();
    tutorials->Tutorials().Add(TutorialType::Drag, platform::Ref<TutorialBase>(hints.drag));
    tutorials->Tutorials().Add(TutorialType::Tap, platform::Ref<TutorialBase>(hints.tap));
    tutorials->Tutorials().Add(TutorialType::Hold, platform::Ref<TutorialBase>(hints.hold));
    // repeatFrom is an index counted from 0 in the loaded levels, so the list of names must keep
    // the same order.
    game->AddComponent<InGameController>()->SetLevels(LevelTemplates::LevelNames(levels), levels.repeatFrom);
    game->AddComponent<ArenaPhysicsPause>();
    // Last: waking up, it opens the loading panel and starts the first level.
    GameObject::Create("GameController")->AddComponent<GameController>();
}

} // namespace stompix
