#pragma once
// The backend's remote settings: the object under "settings" of the initialize answer, kept in
// memory and in the stored preference "settings"; the stored copy of an earlier run stands in
// while the backend cannot be reached.
#include "backend/VanGm.h"
#include "backend/VanRemoteSettingsProvider.h"
#include "platform/scene/StaticState.h"

#include <nlohmann/json.hpp>
#include <string>

namespace vantor {

class VanGmRemoteSettings : public VanRemoteSettingsProvider {
public:
    /// The response key and the stored-preference key.
    static constexpr const char* _remoteSettingsKey = "settings";
    /// Largest settings text stored for later runs; a larger one is used in its run only.
    static constexpr size_t MaxStoredBytes = 256 * 1024;

    /// Subscribes to VanGm::Initialized and VanGm::StatusChanged.
    VanGmRemoteSettings();
    ~VanGmRemoteSettings() override;

    /// Backend initialized: takes the settings object of `parameters`, stores its text and marks
    /// the settings received. When the answer carries no settings object, the stored copy stands
    /// in, unless an earlier fallback already served this run (then the values stay).
    void VanGmOnInitialized(const nlohmann::json& parameters, const VanGmGameSettings& gameSettings);
    /// On WaitingToConnectInternet or Failed: stops listening to statuses and falls back to the
    /// stored copy (a later successful initialization still delivers fresh settings).
    void VanGmOnStatusChanged(VanGm::InitializationStatus status);
    /// Takes the stored copy when there is a readable one and marks the settings received (true)
    /// or found missing (false). A stored text that is not a JSON object is reported, kept aside
    /// under "settings.unreadable" and counts as missing.
    void InitializeInOfflineMode();

    bool HasKey(const std::string& key) override;
    /// The value's text read as a 32-bit integer; 0 when it does not read as one.
    int32_t GetInt(const std::string& key, int32_t defaultValue) override;
    /// The value's text read as a float; 0 when it does not read as one.
    float GetFloat(const std::string& key, float defaultValue) override;
    /// The value's text read as "True"/"False" in any case; false when it is neither.
    bool GetBool(const std::string& key, bool defaultValue) override;
    std::string GetString(const std::string& key, const std::string& defaultValue) override;
    nlohmann::json GetObject(const std::string& key, const nlohmann::json& defaultValue) override;

    /// The settings now in force (an empty object before any arrived).
    static const nlohmann::json& Settings() { return _settings; }
    /// Empties the in-memory settings (process start).
    static void ClearSettings() { _settings = nlohmann::json::object(); }

protected:
    const nlohmann::json* RawValue(const std::string& key) const override;

private:
    bool CheckReceived();
    void Unsubscribe();

    static inline nlohmann::json _settings = nlohmann::json::object();
    platform::EventToken _initializedToken;
    platform::EventToken _statusToken;
    bool _fellBackThisRun = false;

    static inline const bool _staticReset =
        platform::StaticState::Register("VanGmRemoteSettings", &ClearSettings);
};

} // namespace vantor
