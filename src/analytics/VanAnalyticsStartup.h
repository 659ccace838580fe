#pragma once
// How the game's start-up brings up analytics, attribution and the social SDK: the settings'
// switch is put in force at once; after the first scene has loaded, the analytics controller and
// the attribution controller are created in it and the social SDK is started. The app and the
// start-up tests both go through here, so they start the same way.
#include "analytics/VanAnalyticsSettings.h"
#include "platform/scene/Engine.h"

namespace vantor {

class VanAnalyticsStartup {
public:
    VanAnalyticsStartup() = delete;

    /// Applies `settings` and registers the after-load hook described above on `engine`; call
    /// before Engine::Boot. The backend controller belongs to the first scene itself.
    static void Install(platform::Engine& engine, const VanAnalyticsSettings& settings);
};

} // namespace vantor
