#pragma once
// Live tune: picks a graphics quality setting from 1 to 10 for the device and applies it (the
// controller turns it into a resolution scale from 50 % to 100 %). The setting comes, in order
// of preference, from the value a finished tuning stored on the device ("qualitySetting"), from
// the backend's initialize answer, or from a quick frame-rate measurement. An optional search,
// driven by snapshots the game may take, looks for the highest setting that keeps the frame rate
// near a target, stores it and reports it to "performance". Main thread only.
#include "backend/VanGmFpsSampler.h"
#include "foundation/VanLog.h"
#include "platform/event/Event.h"
#include "platform/routine/Routine.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <utility>
#include <vector>

namespace vantor {

class VanGmLiveTune {
public:
    enum class LiveTuneSource : int32_t { None = 0, Remote = 1, Runtime = 2 };

    static constexpr int SampleRate = 10;
    static constexpr const char* QualitySettingKey = "qualitySetting";
    static constexpr const char* LiveTuneEnabledKey = "LiveTuneEnabled";

    /// Waits for the client's initialization, then (when enabled) loads a setting one physics
    /// step later.
    VanGmLiveTune();
    virtual ~VanGmLiveTune() = default;
    VanGmLiveTune(const VanGmLiveTune&) = delete;
    VanGmLiveTune& operator=(const VanGmLiveTune&) = delete;

    /// Raised whenever a setting is applied (the controller scales the resolution).
    platform::Event<int> QualitySettingsApplied;
    /// Raised when a final setting is chosen: setting, frame rate, source.
    platform::Event<int, int, LiveTuneSource> TuningCompleted;

    /// The stored switch ("LiveTuneEnabled", on when absent) and the backend's liveTuneEnabled.
    bool IsLiveTuneEnabled();
    void SetIsLiveTuneEnabled(bool value);
    bool IsTuningCompleted() const { return _isTuningCompleted; }

    void LoadConfig();
    bool ApplyLocalConfig();
    bool ApplyRemoteConfig(const nlohmann::json& parameters);
    bool ApplyConfig(int qualitySetting);
    bool CanBeTuned();
    /// Samples 30 frames at 15 per second; a device below 75 % of the target gets the setting
    /// the measurement suggests (nothing is stored or reported).
    void QuickTune();
    /// Samples about `duration` seconds (10 per second) for the next ApplyResult.
    void TakeSnapshot(int duration);
    /// One step of the search, from the last two snapshots.
    void ApplyResult();
    /// clamp(round(averageFps * 9 / targetFps + 1), 1, 10), halves to even.
    static int CalculateQualitySetting(float averageFps, float targetFps);
    /// Clamps to 1..10 and applies; a setting measured before ends the search on the best one.
    virtual void SetQualitySetting(int qualitySetting);
    /// Sets the target frame rate, turns vertical sync off and raises QualitySettingsApplied.
    void ApplyQualitySetting(int qualitySetting);
    /// Completes the tuning: stores the setting, fixes the frame rate, reports and raises
    /// TuningCompleted.
    void SetFinalQualitySetting(int qualitySetting);
    /// Starts the report routine (derived key).
    void ReportPerformance(int qualitySetting, int initialFps, int finalFps);
    /// Keeps the first sample of a setting ("Sample is ALREADY recorded" for later ones).
    void RecordSample(int qualitySetting, float averageFps);

    int InitialWidth() const { return _initialWidth; }
    int InitialHeight() const { return _initialHeight; }
    int CurrentQualitySetting() const { return _currentQualitySetting; }
    int TargetFps() const { return _targetFps; }
    int InitialFps() const { return _initialFps; }
    LiveTuneSource Source() const { return _source; }

    VanLog Log{"VanGmLiveTune", DebugLevels::Debug};

private:
    platform::Routine ReportPerformanceRoutine(int qualitySetting, int initialFps, int finalFps);
    void Start(bool liveTuneEnabled);

    bool _isTuningCompleted = false;
    int32_t _isLiveTuneEnabled = -1;
    bool _isLiveTuneEnabledFromGameSettings = false;
    LiveTuneSource _source = LiveTuneSource::None;
    int32_t _receivedQualitySetting = 0;
    int32_t _targetFps = 60;
    std::vector<std::pair<int, float>> _previousSamples; // in the order measured
    VanGmFpsSampler _fpsSampler;
    int32_t _initialWidth = 0;
    int32_t _initialHeight = 0;
    int32_t _initialFps = -1;
    float _fpsOnPreviousSnapshot = -1;
    float _fpsOnlastSnapshot = -1;
    bool _waitingForApplyResult = false;
    bool _isConfigApplied = false;
    int32_t _previousQualitySetting = 10;
    int32_t _currentQualitySetting = 10;
    int32_t _minInitialFpsLimit = 20;
};

} // namespace vantor
