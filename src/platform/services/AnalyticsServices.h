#pragma once
// Stand-ins for the two analytics services the game reports to: GameAnalytics (custom user id,
// initialize, design events) and the engine's own analytics service (an enabled switch from the
// settings, custom events with parameters). Every call is recorded by ServiceRecorder.
#include "platform/scene/StaticState.h"

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace platform {

class GameAnalyticsService {
public:
    static GameAnalyticsService& Instance();

    /// Takes effect for events sent after Initialize; ignored (and recorded as such) afterwards.
    void SetCustomId(const std::string& userId);
    void Initialize();
    bool IsInitialized() const { return _initialized; }
    /// A design event; events before Initialize are dropped by the service, as the real one does.
    void NewDesignEvent(const std::string& eventName);
    const std::string& CustomId() const { return _customId; }
    void Reset();
    /// The program's instance as it started (with the rest of the process-wide state).
    static void ResetStatics();

private:
    static inline const bool _staticReset = StaticState::Register("GameAnalyticsService", &ResetStatics);
    std::string _customId;
    bool _initialized = false;
};

class EngineAnalyticsService {
public:
    static EngineAnalyticsService& Instance();

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }
    /// A custom event with its parameters (an object); ignored while disabled.
    void CustomEvent(const std::string& eventName, const nlohmann::json& parameters);
    /// The program's instance as it started (with the rest of the process-wide state).
    static void ResetStatics();

private:
    static inline const bool _staticReset = StaticState::Register("EngineAnalyticsService", &ResetStatics);
    bool _enabled = true;
};

} // namespace platform
