/*
 * Finds a quality setting and refines it from measured frame rates. After initialization
 * LoadConfig tries the stored setting, then the server's parameters, then QuickTune. The optional
 * search alternates TakeSnapshot and ApplyResult, with _waitingForApplyResult marking whose turn
 * it is; each result leads to another setting or to SetFinalQualitySetting. Changes go through
 * SetQualitySetting, which remembers the previous setting and uses the recorded samples to notice
 * when the search repeats itself.
 */
#include "backend/VanGmLiveTune.h"

#include "backend/VanGm.h"
#include "backend/VanGmHelper.h"
#include "backend/VanGmTransport.h"
#include "backend/detail/InvariantText.h"
#include "foundation/CoroutineController.h"
#include "foundation/InternetConnectionController.h"
#include "platform/device/Device.h"
#include "platform/prefs/Prefs.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantor {

using detail::FormatFloat;
using platform::Device;
using platform::Prefs;

VanGmLiveTune::VanGmLiveTune() {
    // The callback holds a plain this, so the object must still be alive when initialization is
    // reported.
    VanGm::DoAfterInitialized([this](const nlohmann::json&, const VanGmGameSettings& settings) {
        Start(settings.LiveTuneEnabled());
    });
}

void VanGmLiveTune::Start(bool liveTuneEnabled) {
    // Must be stored before the check below, which combines it with the local switch. Until then
    // it is false and CanBeTuned refuses.
    _isLiveTuneEnabledFromGameSettings = liveTuneEnabled;
    if (!IsLiveTuneEnabled()) {
        return;
    }
    _initialWidth = Device::ScreenWidth();
    _initialHeight = Device::ScreenHeight();
    _source = LiveTuneSource::None;
    CoroutineController::DoAfterFixedUpdate([this] { LoadConfig(); });
}

bool VanGmLiveTune::IsLiveTuneEnabled() {
    // -1 means the preference has not been read yet; afterwards the cached value is used.
    // SetIsLiveTuneEnabled therefore writes both the cache and the preference.
    if (_isLiveTuneEnabled == -1) {
        _isLiveTuneEnabled = Prefs::HasKey(LiveTuneEnabledKey) ? Prefs::GetInt(LiveTuneEnabledKey, 0) : 1;
    }
    return _isLiveTuneEnabled == 1 && _isLiveTuneEnabledFromGameSettings;
}

void VanGmLiveTune::SetIsLiveTuneEnabled(bool value) {
    _isLiveTuneEnabled = value ? 1 : 0;
    Prefs::SetInt(LiveTuneEnabledKey, _isLiveTuneEnabled);
}

void VanGmLiveTune::LoadConfig() {
    // The result is kept because ApplyResult treats the first snapshot differently when a config
    // was applied.
    _isConfigApplied = ApplyLocalConfig();
    if (_isConfigApplied) {
        return;
    }
    if (!InternetConnectionController::HasConnection()) {
        QuickTune();
        return;
    }
    _isConfigApplied = ApplyRemoteConfig(VanGm::Parameters());
    if (!_isConfigApplied) {
        QuickTune();
    }
}

bool VanGmLiveTune::ApplyLocalConfig() {
    const int stored = Prefs::GetInt(QualitySettingKey, -1);
    // A missing key reads as -1, and any negative value is likewise treated as nothing stored.
    if (stored < 0) {
        return false;
    }
    // A stored setting comes from a finished search, so CanBeTuned and ApplyResult refuse further
    // work from here on.
    _isTuningCompleted = true;
    _receivedQualitySetting = stored;
    Log.Debug("Local Config will be applied. QualitySetting: " + std::to_string(stored));
    return ApplyConfig(stored);
}

bool VanGmLiveTune::ApplyRemoteConfig(const nlohmann::json& parameters) {
    // A value that is not an object ends up in the same branch as a missing key, and LoadConfig
    // then falls back to QuickTune.
    const auto it = parameters.is_object() ? parameters.find(QualitySettingKey) : parameters.end();
    if (!parameters.is_object() || it == parameters.end()) {
        Log.Debug("Server did NOT return any QualitySetting");
        return false;
    }
    const std::optional<int32_t> value = detail::ParseInt32(VanGmHelper::ValueText(*it));
    if (!value) {
        Log.Error("Server returned MALFORMED QualitySetting");
        return false;
    }
    _source = LiveTuneSource::Remote;
    // SetFinalQualitySetting compares its result with this value. If the server sent 7 and the
    // search ends on 7, the source stays Remote; if it ends on 5, the source becomes Runtime.
    _receivedQualitySetting = *value;
    Log.Debug("Received QualitySetting from Server. QualitySetting: " + std::to_string(*value));
    return ApplyConfig(*value);
}

bool VanGmLiveTune::ApplyConfig(int qualitySetting) {
    Log.Info("Config will be applied. QualitySetting: " + std::to_string(qualitySetting));
    SetQualitySetting(qualitySetting);
    return true;
}

bool VanGmLiveTune::CanBeTuned() {
    if (!IsLiveTuneEnabled()) {
        Log.Debug("LiveTune is DISABLED");
        return false;
    }
    if (_isTuningCompleted) {
        Log.Debug("Tuning is already completed");
        return false;
    }
    // A further snapshot would shift the unread one into the previous slot before ApplyResult had
    // judged it.
    if (_waitingForApplyResult) {
        Log.Warning("There is unapplied results. Snapshot will NOT be taken");
        return false;
    }
    return true;
}

void VanGmLiveTune::QuickTune() {
    if (!CanBeTuned()) {
        return;
    }
    Log.Debug("QuickTune is started. Taking sample");
    _fpsSampler.TakeSample(30, 15, [this](float average) {
        RecordSample(_currentQualitySetting, average);
        // With a target of 60, an average of exactly 45 still goes on to tuning, since only values
        // above 0.75 return here.
        if (average / static_cast<float>(_targetFps) > 0.75f) {
            Log.Debug("Average FPS: " + FormatFloat(average) + ", No need to QuickTune!");
            return;
        }
        // Setting this also keeps TakeSnapshot from recording a later rate as the initial one.
        _initialFps = static_cast<int32_t>(average);
        const int q = CalculateQualitySetting(average, static_cast<float>(_targetFps));
        Log.Debug("QuickTune is finished. Average FPS: " + FormatFloat(average) +
                  ", QualitySetting: " + std::to_string(q));
        SetQualitySetting(q);
    });
}

void VanGmLiveTune::TakeSnapshot(int duration) {
    if (!CanBeTuned()) {
        return;
    }
    Log.Debug("Taking Snapshot");
    _fpsSampler.TakeSample(duration * SampleRate, SampleRate, [this](float average) {
        Log.Debug("## Average FPS: " + FormatFloat(average));
        RecordSample(_currentQualitySetting, average);
        // denorm_min is the smallest positive float, so the test holds for zero and for the
        // initial -1, which means no snapshot yet.
        if (_fpsOnlastSnapshot < std::numeric_limits<float>::denorm_min() && _initialFps == -1) {
            _initialFps = static_cast<int32_t>(average);
            Log.Debug("Initial FPS: " + std::to_string(_initialFps));
        }
        // The old value has to move before it is overwritten. After the first snapshot the
        // previous rate is still -1, which ApplyResult reads as absent.
        _fpsOnPreviousSnapshot = _fpsOnlastSnapshot;
        _fpsOnlastSnapshot = average;
        _waitingForApplyResult = true;
    });
}

void VanGmLiveTune::ApplyResult() {
    if (_isTuningCompleted) {
        Log.Debug("Tuning is already completed");
        return;
    }
    if (!_waitingForApplyResult) {
        Log.Debug("No Snapshot to Apply");
        return;
    }
    // With a config applied, the first snapshot only serves as a baseline. Clearing the flag lets
    // the game take the second one, which can then be compared.
    if (_isConfigApplied && _fpsOnPreviousSnapshot < 0) {
        Log.Debug("Config applied but previous snapshot is NOT available. Wait for next capture.");
        _waitingForApplyResult = false;
        return;
    }
    _waitingForApplyResult = false;
    const float last = _fpsOnlastSnapshot;
    const float limit = static_cast<float>(_minInitialFpsLimit);
    // Lowers the target for the rest of the run when the rate is at most 20, or at most 40 on
    // setting 5 or below. For example, 38 on setting 4 gives a ratio of 1.27 instead of 0.63 and
    // counts as target reached.
    if (last <= limit || (_currentQualitySetting <= 5 && last <= 2 * limit)) {
        _targetFps = 30;
    }
    const float target = static_cast<float>(_targetFps);
    const float ratio = last / target;
    // The change is measured as a share of the target, not of the previous rate: from 30 to 42
    // with a target of 60 is 0.2.
    const float increase = (last - _fpsOnPreviousSnapshot) / target;
    Log.Debug("FpsToTarget: " + FormatFloat(ratio) + ",\nIncreaseInLastTry: " + FormatFloat(increase) +
              ",\nFpsOnPreviousSnapshot: " + FormatFloat(_fpsOnPreviousSnapshot) +
              ",\nCurrentQualitySetting: " + std::to_string(_currentQualitySetting));

    // Between neighbouring settings the midpoint can round to the current one, for example 7 and 6
    // give 6.5 and then 6. Callers check for this and move by one, otherwise the search would
    // stand still.
    auto midpoint = [this] {
        return detail::RoundHalfEven((_previousQualitySetting + _currentQualitySetting) * 0.5);
    };
    const double r = ratio;
    const double inc = increase;
    // A jump this large suggests the last step went further than needed. With setting 10 at 30 and
    // setting 5 at 58, the ratio is 0.97 and the increase 0.47, so the midpoint 7.5 rounds to 8
    // and is tried next. The last condition excludes the -1 placeholder, which would distort the
    // increase.
    if (ratio > 0.9f && r > 0.95 && inc > 0.3 && _fpsOnPreviousSnapshot >= 0) {
        Log.Debug("Target FPS is reached. But There was too big difference try higher value");
        const int m = midpoint();
        SetQualitySetting(m == _currentQualitySetting ? _currentQualitySetting + 1 : m);
    } else if (ratio > 0.9f) {
        Log.Debug("Target FPS is reached");
        SetFinalQualitySetting(_currentQualitySetting);
    } else if (std::fabs(inc) < 0.05) {
        Log.Debug("Nothing changed on last try, stay! targetFrameRate:" + FormatFloat(last));
        SetFinalQualitySetting(_currentQualitySetting);
    } else if (inc < -0.2) {
        Log.Debug("Gone too bad, try lower value");
        const int m = midpoint();
        SetQualitySetting(m == _currentQualitySetting ? _currentQualitySetting - 1 : m);
    } else if (inc < -0.05) {
        Log.Debug("Gone a little bad, go back and stay");
        SetQualitySetting(_previousQualitySetting);
        // Reads the current setting after the call above has changed it, so the setting returned
        // to is the one made final.
        SetFinalQualitySetting(_currentQualitySetting);
    } else {
        Log.Debug("Got better");
        // The estimate is used only if it lies below the current setting. At 45 of 60 it is 7.75,
        // rounded to 8; on setting 7 that would go up, so 6 is tried instead.
        const int c = CalculateQualitySetting(last, target);
        SetQualitySetting(c < _currentQualitySetting ? c : _currentQualitySetting - 1);
    }
}

int VanGmLiveTune::CalculateQualitySetting(float averageFps, float targetFps) {
    // A straight line from 1 at zero to 10 at the target: 30 of 60 gives 5.5, rounded to 6. Rates
    // above the target are held at 10 by the clamp.
    const int q = detail::RoundHalfEven(static_cast<double>(averageFps * 9.0f / targetFps + 1.0f));
    return std::clamp(q, 1, 10);
}

void VanGmLiveTune::SetQualitySetting(int qualitySetting) {
    int q = std::clamp(qualitySetting, 1, 10);
    // Applies again without touching the previous setting or looking for a loop. Since 10 is the
    // starting value, a config of 10 reaches the subscribers through this branch.
    if (q == _currentQualitySetting) {
        ApplyQualitySetting(_currentQualitySetting);
        return;
    }
    bool loop = false;
    const bool measured = std::any_of(_previousSamples.begin(), _previousSamples.end(),
                                      [q](const auto& sample) { return sample.first == q; });
    if (measured) {
        // The search came back to a measured setting: settle on the best measurement.
        Log.Debug("We are in a loop, choose best sample and continue");
        std::pair<int, float> best{0, 0.0f};
        for (const auto& sample : _previousSamples) {
            // The strict comparison keeps the earlier sample when two rates are equal.
            if (sample.second > best.second) {
                best = sample;
            }
        }
        Log.Debug("## BEST SAMPLE: QualitySetting: " + std::to_string(best.first) +
                  ", FPS: " + FormatFloat(best.second));
        q = best.first;
        // SetFinalQualitySetting takes the final rate from this field, so it must belong to the
        // chosen sample and not to the last snapshot.
        _fpsOnlastSnapshot = best.second;
        loop = true;
    }
    Log.Debug("Set QualitySetting: " + std::to_string(q));
    _previousQualitySetting = _currentQualitySetting;
    _currentQualitySetting = q;
    ApplyQualitySetting(q);
    // Finalizing comes last because it sets the measured rate as the frame-rate target, which
    // ApplyQualitySetting would replace with _targetFps.
    if (loop) {
        SetFinalQualitySetting(q);
    }
}

void VanGmLiveTune::ApplyQualitySetting(int qualitySetting) {
    Device::SetTargetFrameRate(_targetFps);
    Device::SetVSyncCount(0);
    QualitySettingsApplied.Invoke(qualitySetting);
}

void VanGmLiveTune::SetFinalQualitySetting(int qualitySetting) {
    _isTuningCompleted = true;
    Log.Info("Best value for Quality Setting is: " + std::to_string(qualitySetting) +
             ", best FPS available: " + FormatFloat(_fpsOnlastSnapshot));
    // On the next start ApplyLocalConfig finds this value and no new search begins.
    Prefs::SetInt(QualitySettingKey, qualitySetting);
    // The fraction is cut off, so 42.8 limits the device to 42.
    const int finalFps = static_cast<int>(_fpsOnlastSnapshot);
    Device::SetTargetFrameRate(finalFps);
    if (_receivedQualitySetting != qualitySetting) {
        _source = LiveTuneSource::Runtime;
    }
    ReportPerformance(qualitySetting, _initialFps, finalFps);
    TuningCompleted.Invoke(qualitySetting, finalFps, _source);
}

void VanGmLiveTune::ReportPerformance(int qualitySetting, int initialFps, int finalFps) {
    // The outcome of the report is not awaited; TuningCompleted is raised whether or not the
    // server accepts it.
    CoroutineController::StartCoroutine(ReportPerformanceRoutine(qualitySetting, initialFps, finalFps));
}

void VanGmLiveTune::RecordSample(int qualitySetting, float averageFps) {
    for (const auto& sample : _previousSamples) {
        if (sample.first == qualitySetting) {
            Log.Warning("Sample is ALREADY recorded");
            return;
        }
    }
    _previousSamples.emplace_back(qualitySetting, averageFps);
}

platform::Routine VanGmLiveTune::ReportPerformanceRoutine(int qualitySetting, int initialFps, int finalFps) {
    VanGmConfig* config = VanGm::Config();
    // The report is dropped here, not queued; the setting itself has already been stored.
    if (!VanGm::IsInitialized() || !config) {
        Log.Error("VanGm is NOT Initialized yet!");
        co_return;
    }
    Log.Debug("PerformanceReport:\nplayerId:" + std::to_string(VanGm::PlayerId()) + "\ngameId: " +
              std::to_string(config->GameId()) + "\nqualitySetting: " + std::to_string(qualitySetting) +
              "\ninitialFps: " + std::to_string(initialFps) + "\nfinalFps: " + std::to_string(finalFps));
    platform::HttpForm form = VanGm::CreateRequest();
    form.Add("deviceModel", config->DeviceModel());
    form.Add("deviceOs", config->DeviceOs());
    form.Add("qualitySetting", std::to_string(qualitySetting));
    form.Add("initialFps", std::to_string(initialFps));
    form.Add("finalFps", std::to_string(finalFps));
    platform::HttpRequestOptions options;
    options.chunkedTransfer = false;
    auto request = VanGmTransport::Post(VanGm::VanGmTrackerUrl + "/performance", form, options);
    co_await VanGmTransport::Completion(request);
    if (request->ResponseCode() != 200) {
        Log.Error("Performance report REJECTED! responseCode: " + std::to_string(request->ResponseCode()) +
                  " errorCode: " + request->Body());
        co_return;
    }
    nlohmann::json parsed;
    if (VanGmHelper::GetServerResult(request->Body(), parsed)) {
        Log.Info("Performance report is sent!");
    }
}

} // namespace vantor
