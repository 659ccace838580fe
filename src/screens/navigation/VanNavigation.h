#pragma once
// Holds the scene's three managers, as set in the scene. The static access points of Nav do not
// read these references; they search the scene.
#include "platform/scene/Component.h"

namespace vantor {

class OverlayManager;
class PanelManager;
class PopupManager;

class VanNavigation : public platform::Component {
public:
    platform::Ref<vantor::PanelManager> PanelManager;
    platform::Ref<vantor::PopupManager> PopupManager;
    platform::Ref<vantor::OverlayManager> OverlayManager;
};

} // namespace vantor
