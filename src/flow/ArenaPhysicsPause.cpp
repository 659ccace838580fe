#include "flow/ArenaPhysicsPause.h"

#include "flow/CrossfadeBehaviour.h"
#include "flow/LevelBehaviour.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "screens/navigation/Nav.h"

namespace stompix {

bool ArenaPhysicsPause::ArenaHidden() {
    // A panel's own image is its background: full-screen panels are authored with one.
    const vantor::PanelManager* panels = vantor::Nav::Panel();
    const vantor::PanelView* panel = panels ? panels->ActivePanelView() : nullptr;
    const platform::Image* background = panel ? panel->GetComponent<platform::Image>() : nullptr;
    if (background && background->CoversScreen()) {
        return true;
    }
    // The cover's image is only asked once a transition has begun (its first use takes its colour).
    CrossfadeBehaviour* fade = CrossfadeBehaviour::Instance();
    const platform::Image* cover = fade && fade->Triggered() ? fade->Image() : nullptr;
    return cover && cover->CoversScreen();
}

void ArenaPhysicsPause::OnEnable() {
    _startedToken = LevelBehaviour::Started.Subscribe([this] { _decided = false; });
    _completedToken = LevelBehaviour::Completed.Subscribe([this](bool) { _decided = true; });
}

void ArenaPhysicsPause::OnDisable() {
    LevelBehaviour::Started.Unsubscribe(_startedToken);
    LevelBehaviour::Completed.Unsubscribe(_completedToken);
    _decided = false;
    if (platform::PhysicsWorld* world = platform::PhysicsWorld::Existing()) {
        world->SetPaused(false);
    }
}

void ArenaPhysicsPause::LateUpdate() {
    if (platform::PhysicsWorld* world = platform::PhysicsWorld::Existing()) {
        world->SetPaused(_decided && ArenaHidden());
    }
}

} // namespace stompix
