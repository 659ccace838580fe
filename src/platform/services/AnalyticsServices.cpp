/*
 * Turns each analytics call into a ServiceRecorder entry, so what the game reports can be
 * inspected. The first service holds a custom id and an initialized flag: set the id first, then
 * initialize, then send events. The second service holds one switch that gates its events.
 */
#include "platform/services/AnalyticsServices.h"

#include "platform/services/ServiceRecorder.h"

namespace platform {

GameAnalyticsService& GameAnalyticsService::Instance() {
    static GameAnalyticsService service;
    return service;
}

void GameAnalyticsService::SetCustomId(const std::string& userId) {
    // Initialize closes the id for good until Reset. A later call leaves the stored id alone and
    // is still recorded, with accepted false.
    const bool accepted = !_initialized;
    if (accepted) {
        _customId = userId;
    }
    ServiceRecorder::Instance().Record("GameAnalytics", "SetCustomId",
                                       {{"userId", userId}, {"accepted", accepted}});
}

void GameAnalyticsService::Initialize() {
    if (_initialized) {
        return;
    }
    _initialized = true;
    ServiceRecorder::Instance().Record("GameAnalytics", "Initialize", {{"userId", _customId}});
}

void GameAnalyticsService::NewDesignEvent(const std::string& eventName) {
    // Recorded even before Initialize; delivered then reads false, which tells a dropped event
    // from a sent one.
    ServiceRecorder::Instance().Record(
        "GameAnalytics", "NewDesignEvent",
        {{"eventName", eventName}, {"delivered", _initialized}, {"userId", _customId}});
}

void GameAnalyticsService::ResetStatics() {
    Instance().Reset();
}

void GameAnalyticsService::Reset() {
    _customId.clear();
    _initialized = false;
}

EngineAnalyticsService& EngineAnalyticsService::Instance() {
    static EngineAnalyticsService service;
    return service;
}

void EngineAnalyticsService::ResetStatics() {
    Instance() = EngineAnalyticsService();
}

void EngineAnalyticsService::CustomEvent(const std::string& eventName, const nlohmann::json& parameters) {
    if (!_enabled) {
        return;
    }
    ServiceRecorder::Instance().Record("EngineAnalytics", "CustomEvent",
                                       {{"eventName", eventName}, {"parameters", parameters}});
}

} // namespace platform
