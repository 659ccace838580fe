#pragma once
// Foreground time and ad impressions, reported to the backend in one of two modes chosen by the
// backend's legacyMarketingEnabled switch:
//  - legacy: one fire-and-forget "updateSession" with the accumulated duration, ad counts and
//    estimated revenues;
//  - impression-based (default): every report becomes a session record with a unique key, kept
//    in the stored pending list ("gmSentImpressionData") and sent to "updateSessionData"; keys
//    the backend took are moved to "gmUpdatedSessionDataKeys" and confirmed with
//    "updateSessionDataSuccess". Records survive restarts until both steps succeed.
// Reports happen on pause and focus loss, every 30 s of game time, and once when the client
// initializes. Seconds flow stopwatch -> "gmSessionDuration" -> a pending record, so none is lost
// while offline. The running stopwatch's whole seconds are also stored every second of real time
// ("gmSessionSecondsRunning", cleared with every report); a run that was killed leaves them
// there, and the next run adds them to "gmSessionDuration", so a kill loses less than a second of
// foreground time. Owned by VanGmReporting. Main thread only.
#include "backend/AdFormat.h"
#include "backend/IDFAAuthorizationStatus.h"
#include "backend/ImpressionData.h"
#include "backend/SentSessionDataContainer.h"
#include "backend/Stopwatch.h"
#include "foundation/VanLog.h"
#include "platform/event/Event.h"
#include "platform/routine/Routine.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace vantor {

class VanGmSessionReporting {
public:
    static constexpr float _retryInterval = 10;
    static constexpr float _sendSessionDataInterval = 30;
    /// Seconds of real time between two countings of the running stopwatch into the stored
    /// duration.
    static constexpr float _countInterval = 1;
    static constexpr const char* _retrySessionDataKey = "RetrySessionData";
    static constexpr const char* _retrySessionSuccessDataKey = "RetrySessionSuccess";
    static constexpr const char* RawImpressionDataKey = "gmRawImpressionData";
    static constexpr const char* SentImpressionDataKey = "gmSentImpressionData";
    static constexpr const char* UpdatedSessionDataKeysKey = "gmUpdatedSessionDataKeys";
    static constexpr const char* SessionDurationKey = "gmSessionDuration";
    static constexpr const char* RunningSecondsKey = "gmSessionSecondsRunning";

    /// Adds the seconds a killed earlier run left in "gmSessionSecondsRunning" to the stored
    /// duration; subscribes to the tracking-authorization events; once the controller is ready,
    /// to pause and focus (and starts the stopwatch and its counting); once the client is
    /// initialized, in impression-based mode, reports what an earlier run left and starts the
    /// 30 s interval routine.
    VanGmSessionReporting();
    /// Unsubscribes and stops the interval routine.
    ~VanGmSessionReporting();
    VanGmSessionReporting(const VanGmSessionReporting&) = delete;
    VanGmSessionReporting& operator=(const VanGmSessionReporting&) = delete;

    /// Aggregates `impressionData` under network + "_" + unit format and stores all of this
    /// run's impressions in "gmRawImpressionData".
    void SaveAdWatched(const ImpressionData& impressionData);
    /// Banner, RewardedVideo and Interstitial count one impression of network "NaN"; any other
    /// format writes the error line "Enter a valid AdFormat! Current AdFormat: <name>".
    void SaveAdWatched(AdFormat adFormat);
    /// Legacy mode only: adds `revenue` to the format's estimate.
    void UpdateEstimatedAdRevenue(double revenue, AdFormat adFormat);
    /// Adds `duration` seconds to "gmSessionDuration" when `updateDuration` (even before the
    /// client is initialized; the running seconds are cleared in the same transaction), then
    /// reports when initialized: legacy call, or a session record unless one is being sent
    /// ("Task Is Already Running!").
    void ReportSession(int duration, bool updateDuration);
    /// `shouldStop` with a running stopwatch: stops it and reports its seconds (nearest, halves
    /// to even); not `shouldStop` with a stopped one: restarts it from zero.
    void HandleTimerAndReportSession(bool shouldStop);
    void OnPauseStateChanged(bool paused);
    void OnFocusStateChanged(bool focused);
    void OnAuthorizationStatusChanged(IDFAAuthorizationStatus status);
    void OnIDFANativeUiAuthorizationInitiated(bool atStart, bool isInitial, int count);
    /// (Re)starts the 30 s interval routine under its derived key.
    void StartIntervalRoutine();
    void StopIntervalRoutine();
    /// Every 30 s of scaled game time: stop the stopwatch, report its seconds, restart it.
    platform::Routine SendSessionDataInInterval();
    /// Every second of real time, for as long as the client lives: stores the running
    /// stopwatch's whole seconds in "gmSessionSecondsRunning".
    platform::Routine CountForegroundSeconds();
    void ReportSessionForLegacyMarketing();
    /// The impression-based report (asynchronous; runs until its request has an answer).
    platform::Routine ReportSessionForImpressionBasedMarketing(bool updateDuration);
    /// Confirms the stored accepted keys (nothing, with an error line, when there are none).
    void NotifyServerWithKeys();
    platform::Routine NotifyServerWithKeysRoutine();
    void RestartTimer();
    /// Clears this run's impressions and stores "{}" and a duration of 0.
    void ClearImpressionData();

    // Stored values, read and written on every access.
    std::string RawImpressionData() const;
    void SetRawImpressionData(const std::string& value);
    /// The pending records' container text ("{}" when absent).
    std::string SentSessionData() const;
    void SetSentSessionData(const std::string& value);
    std::string UpdatedSessionDataKeyString() const;
    void SetUpdatedSessionDataKeyString(const std::string& value);
    int32_t Duration() const;
    void SetDuration(int32_t value);

    /// The pending records; a stored text that cannot be read is reported, kept aside under
    /// "gmSentImpressionData.unreadable" and read as no records.
    std::vector<vantor::SentSessionData> PendingRecords();
    /// "<player id>_<server time in whole seconds since 1970>".
    static std::string RecordKey();

    bool IsSessionDataUpdateInProgress() const { return _isSessionDataUpdateInProgress; }
    const Stopwatch& Timer() const { return _stopwatch; }

private:
    bool IsLegacy() const;
    void StoreRunningSeconds(int32_t seconds);
    void StorePending(const std::vector<vantor::SentSessionData>& pending);

    bool _isSessionDataUpdateInProgress = false;
    int32_t _rewardedCountInCurrentSession = 0;
    int32_t _interstitialCountInCurrentSession = 0;
    int32_t _bannerCountInCurrentSession = 0;
    double _estimatedBannerRevenue = 0;
    double _estimatedInterstitialRevenue = 0;
    double _estimatedRewardedRevenue = 0;
    std::string _intervalKey; // the running interval routine's key; empty when none
    std::string _countKey;    // the counting routine's key; empty when none
    Stopwatch _stopwatch;
    int32_t _storedRunningSeconds = 0; // what "gmSessionSecondsRunning" holds
    std::unordered_map<std::string, ImpressionData> _impressionDataCollection;
    std::vector<std::string> _impressionOrder; // insertion order of the collection's keys
    platform::EventToken _nativeUiToken;
    platform::EventToken _statusToken;
    platform::EventToken _pauseToken;
    platform::EventToken _focusToken;
    VanLog _log{"VanGmSessionReporting", DebugLevels::Debug};
};

} // namespace vantor
