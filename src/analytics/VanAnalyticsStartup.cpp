/*
 * Switches the engine analytics service at once and leaves the creation of the controllers to a
 * hook that runs after a scene load.
 */
#include "analytics/VanAnalyticsStartup.h"

#include "analytics/VanAnalyticsController.h"
#include "analytics/VanFacebookController.h"
#include "analytics/VanGMAppsFlyerController.h"

namespace vantor {

void VanAnalyticsStartup::Install(platform::Engine& engine, const VanAnalyticsSettings& settings) {
    settings.Apply();
    // The token and linking settings are captured by value because the hook runs after Install has
    // returned, when `settings` may no longer exist.
    engine.AddLoadHook(platform::LoadPhase::AfterSceneLoad,
                       [token = settings.DevToken, linking = settings.UniversalLinking] {
                           VanAnalyticsController::Create();
                           VanGMAppsFlyerController::Create(token, linking);
                           VanFacebookController::Initialize();
                       });
}

} // namespace vantor
