#include "content/levels/GameScene.h"

#include "content/levels/LevelTemplates.h"
#include "content/screens/ScreenTemplates.h"
#include "data/economy/EconomyController.h"
#include "data/economy/ResourcesController.h"
#include "data/player/PlayerData.h"
#include "data/stats/PlayerStats.h"
#include "fighters/InputController.h"
#include "flow/CrossfadeBehaviour.h"
#include "flow/DragTutorial.h"
#include "flow/GameController.h"
#include "flow/InGameController.h"
#include "flow/TimeBehaviour.h"
#include "flow/TutorialController.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Renderers.h"
#include "platform/ui/Canvas.h"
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
constexpr int HintSorting = 15;
constexpr int CrossfadeSorting = 100;

void BuildCamera(const ArenaDefinition& arena) {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform().SetPosition(arena.rig + arena.matchCamera.offset);
    camera->AddComponent<platform::Camera>()->SetFieldOfView(arena.matchCamera.fieldOfView);
    camera->AddComponent<platform::CameraBrain>();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetRotation(platform::math::Euler(arena.lightRotation));
    auto* light = sun->AddComponent<platform::DirectionalLight>();
    light->SetIntensity(arena.lightIntensity);
    light->SetAmbient(arena.lightAmbient);
}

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

TutorialBase* BuildDragHint(const TutorialDefinition& def) {
    platform::Canvas* canvas = UiFactory::CreateCanvas("Hints", HintSorting);
    RectTransform* hint = UiFactory::CreateRect("DragHint", *canvas->GetComponent<RectTransform>());
    hint->SetSizeDelta(def.hintSize);
    hint->gameObject().SetActive(false);
    auto* drag = hint->gameObject().AddComponent<DragTutorial>();
    platform::Label* caption = UiFactory::CreateLabel("Caption", *hint, def.caption);
    UiFactory::Place(*caption->GetRectTransform(), Vec2(0.5f, 1), Vec2(0, -60), Vec2(def.hintSize.x, 120));
    caption->SetFontSize(64);
    std::vector<platform::Transform*> path;
    for (const Vec2& p : def.path) {
        RectTransform* point = UiFactory::CreateRect("PathPoint", *hint);
        point->SetAnchoredPosition(p);
        path.push_back(&point->transform());
    }
    drag->SetPath(std::move(path));
    platform::Image* hand = UiFactory::CreateImage("Hand", *hint, def.handColor);
    hand->SetRaycastTarget(false);
    hand->GetRectTransform()->SetSizeDelta(def.handSize);
    auto sprite = std::make_shared<platform::Sprite>();
    sprite->name = "tutorial_hand";
    sprite->shape = platform::SpriteShape::Circle;
    sprite->fill = platform::Color(1, 1, 1, 0.85f);
    sprite->glyph = def.handGlyph;
    sprite->size = def.handSize;
    hand->SetSprite(sprite);
    drag->SetHandImage(hand->GetRectTransform());
    drag->SetText(caption);
    return drag;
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

std::string GameScene::Load(Content& out) {
    auto levels = std::make_shared<LevelContent>();
    if (std::string e = levels->LoadDefault(); !e.empty()) {
        return e;
    }
    auto fighter = std::make_shared<VoxelFighterModel>();
    if (std::string e = VoxelFighterModel::LoadDefault(*fighter); !e.empty()) {
        return e;
    }
    auto screens = std::make_shared<ScreenContent>();
    if (std::string e = screens->LoadDefault(); !e.empty()) {
        return e;
    }
    out.levels = std::move(levels);
    out.fighter = std::move(fighter);
    out.screens = std::move(screens);
    return {};
}

void GameScene::Install(platform::Engine& engine, const Content& content) {
    ScreenTemplates::Install(engine, content.screens);
    LevelTemplates::Register(engine.GetTemplates(), content.levels, content.fighter);
    engine.Scenes().Register(Name, [content](platform::Scene& scene) { Build(scene, content); });
}

void GameScene::Build(platform::Scene& /*scene*/, const Content& content) {
    platform::Engine& engine = *platform::Engine::Current();
    const LevelContent& levels = *content.levels;
    // The screens read the player record as they wake, before the game controller does.
    if (!PlayerStats::IsInitialized()) {
        PlayerStats::Initialize(PlayerData::Stats());
    }
    BuildCamera(levels.arena);
    engine.GetTemplates().Instantiate(ScreenTemplates::Navigation);
    engine.GetTemplates().Instantiate(ScreenTemplates::FaceOff);
    BuildInput(engine);
    TutorialBase* dragHint = BuildDragHint(levels.tutorial);
    BuildCrossfade(levels.crossfade);

    GameObject* game = GameObject::Create("Game");
    game->AddComponent<TimeBehaviour>();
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
    tutorials->Tutorials().Add(TutorialType::Drag, platform::Ref<TutorialBase>(dragHint));
    game->AddComponent<InGameController>()->SetLevels(LevelTemplates::LevelNames(levels));
    // Last: waking up, it opens the loading panel and starts the first level.
    GameObject::Create("GameController")->AddComponent<GameController>();
}

} // namespace stompix
