#pragma once
// The game's backend controller: the component placed in the first scene. It changes nothing of
// the base's behaviour.
#include "backend/VanGmControllerBase.h"
#include "backend/VanGmSettingsFile.h"

namespace vantor {

class VanGmController : public VanGmControllerBase {
public:
    VanGmController(int32_t gameId, std::string secretKey, GameSettings gameSettings);

    /// Sets the client's base URL from `settings` and creates the object "VanGmController" with
    /// the controller in the loaded scene (it moves itself to the scenes that survive loads).
    /// Requires a running engine.
    static VanGmController* Create(const VanGmSettingsFile& settings);

    void OnAwake() override;
    void OnApplicationPause(bool pauseStatus) override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnQualitySettingsApplied(int qualitySetting) override;
};

} // namespace vantor
