/*
 * Creates the backend controller on a new scene object from the settings file, and hands the
 * engine's callbacks to the base class without adding behaviour.
 */
#include "backend/VanGmController.h"

#include "backend/VanGm.h"
#include "platform/scene/GameObject.h"

namespace vantor {

VanGmController::VanGmController(int32_t gameId, std::string secretKey, GameSettings gameSettings)
    : VanGmControllerBase(gameId, std::move(secretKey), std::move(gameSettings)) {}

VanGmController* VanGmController::Create(const VanGmSettingsFile& settings) {
    // The URL is set before the component exists, so whatever the component starts while being
    // added already finds it in place.
    VanGm::VanGmTrackerUrl = settings.BaseUrl;
    platform::GameObject* object = platform::GameObject::Create("VanGmController");
    return object->AddComponent<VanGmController>(settings.GameId, settings.SecretKey,
                                                 settings.LocalGameSettings);
}

// The overrides only forward; dropping a base call would lose that callback's whole effect.
void VanGmController::OnAwake() {
    VanGmControllerBase::OnAwake();
}

void VanGmController::OnApplicationPause(bool pauseStatus) {
    VanGmControllerBase::OnApplicationPause(pauseStatus);
}

void VanGmController::OnApplicationFocus(bool hasFocus) {
    VanGmControllerBase::OnApplicationFocus(hasFocus);
}

void VanGmController::OnQualitySettingsApplied(int qualitySetting) {
    VanGmControllerBase::OnQualitySettingsApplied(qualitySetting);
}

} // namespace vantor
