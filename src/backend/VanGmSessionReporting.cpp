/*
 * Measures foreground play time and watched ads and reports them to the tracker in one of two
 * ways. A stopwatch, driven by pause and focus changes, feeds a stored duration, and ads feed
 * totals stored as JSON. With legacy marketing a report posts the counters once and clears them.
 * Otherwise it turns duration and ads into a keyed record, stores that as pending, posts the
 * pending records and removes them only after delivery; their keys are then confirmed by a second
 * request. Preferences hold each stage of this second way, so a later run can send what this one
 * could not.
 */
#include "backend/VanGmSessionReporting.h"

#include "backend/ImpressionDataContainer.h"
#include "backend/VanGm.h"
#include "backend/VanGmControllerBase.h"
#include "backend/VanGmIDFAController.h"
#include "backend/VanGmTransport.h"
#include "backend/detail/InvariantText.h"
#include "foundation/CoroutineController.h"
#include "foundation/CoroutineWorker.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"

#include <algorithm>

namespace vantor {

using platform::Prefs;

namespace {

constexpr const char* UnreadableSuffix = ".unreadable";

// Clears the in-progress flag on every way out of the report, its end as a routine included.
struct InProgressGuard {
    bool& flag;
    ~InProgressGuard() { flag = false; }
};

// For example, 12.9 gives "12", -0.7 gives "0" and 3e9 gives "2147483647". NaN fails both
// comparisons and ends as "0". The range check has to come first because casting an out-of-range
// double to an integer is undefined.
std::string Truncated(double value) {
    // Sent as whole units: truncated toward zero into the 32-bit range.
    if (!(value > -2147483648.0 && value < 2147483648.0)) {
        return value > 0 ? "2147483647" : (value < 0 ? "-2147483648" : "0");
    }
    return std::to_string(static_cast<int32_t>(value));
}

} // namespace

// Starts in three stages: left-over seconds and the authorization events are handled at once,
// counting begins with the controller, and reporting begins with VanGm. Play time before the
// backend answers is therefore already counted.
VanGmSessionReporting::VanGmSessionReporting() {
    // Foreground seconds of an earlier run that ended without reporting them (a kill).
    if (const int32_t left = Prefs::GetInt(RunningSecondsKey, 0); left != 0) {
        // With a stored duration of 40 and 15 seconds left over, the duration becomes 55 and the
        // left-over key goes in the same batch, so the 15 cannot be added again at the next start.
        // A negative value adds 0 and is deleted too.
        Prefs::Batch([&] {
            SetDuration(Duration() + std::max(left, 0));
            Prefs::DeleteKey(RunningSecondsKey);
        });
    }
    _nativeUiToken = VanGmIDFAController::IDFANativeUiAuthorizationInitiated.Subscribe(
        [this](bool atStart, bool isInitial, int count) {
            OnIDFANativeUiAuthorizationInitiated(atStart, isInitial, count);
        });
    _statusToken = VanGmIDFAController::AuthorizationStatusChanged.Subscribe(
        [this](IDFAAuthorizationStatus status) { OnAuthorizationStatusChanged(status); });
    VanGmControllerBase::DoAfterInitialized([this] {
        _pauseToken =
            VanGmControllerBase::PauseStateChanged.Subscribe([this](bool p) { OnPauseStateChanged(p); });
        _focusToken =
            VanGmControllerBase::FocusStateChanged.Subscribe([this](bool f) { OnFocusStateChanged(f); });
        _stopwatch.Start();
        platform::Routine counting = CountForegroundSeconds();
        _countKey = CoroutineController::GenerateKey(counting);
        CoroutineController::StartCoroutine(std::move(counting));
    });
    VanGm::DoAfterInitialized([this] {
        // Legacy marketing gets neither a report at start nor the interval loop; its reports come
        // when a pause or loss of focus stops the stopwatch.
        if (IsLegacy()) {
            return;
        }
        // Adds no seconds, but sends what an earlier run left behind. The report calls
        // StopIntervalRoutine before its request, so the loop has to be started after this call.
        ReportSession(0, false);
        StartIntervalRoutine();
    });
}

VanGmSessionReporting::~VanGmSessionReporting() {
    VanGmIDFAController::IDFANativeUiAuthorizationInitiated.Unsubscribe(_nativeUiToken);
    VanGmIDFAController::AuthorizationStatusChanged.Unsubscribe(_statusToken);
    VanGmControllerBase::PauseStateChanged.Unsubscribe(_pauseToken);
    VanGmControllerBase::FocusStateChanged.Unsubscribe(_focusToken);
    // Both endless loops use members of this object, so they have to end with it.
    StopIntervalRoutine();
    if (!_countKey.empty() && CoroutineController::IsCoroutineRunning(_countKey)) {
        CoroutineController::StopCoroutine(_countKey);
    }
}

bool VanGmSessionReporting::IsLegacy() const {
    return VanGm::GameSettings().LegacyMarketingEnabled();
}

// Keeps one entry per network and format: a second record with the same key adds its `c` and `r`
// to the first, so `c` values of 1 and 2 become one entry with 3. The stored text is rewritten
// after each ad.
void VanGmSessionReporting::SaveAdWatched(const ImpressionData& impressionData) {
    const std::string key = impressionData.AdNetwork() + "_" + impressionData.AdUnitFormat();
    if (auto it = _impressionDataCollection.find(key); it != _impressionDataCollection.end()) {
        it->second.c += impressionData.c;
        it->second.r += impressionData.r;
    } else {
        _impressionDataCollection.emplace(key, impressionData);
        _impressionOrder.push_back(key);
    }
    ImpressionDataContainer container;
    // Follows first-seen order. A key enters the map and this list together, and both are cleared
    // together, which is why at() finds each one.
    for (const auto& k : _impressionOrder) {
        container.impressionDataList.push_back(_impressionDataCollection.at(k));
    }
    SetRawImpressionData(container.ToJson());
}

void VanGmSessionReporting::SaveAdWatched(AdFormat adFormat) {
    switch (adFormat) {
    case AdFormat::Banner:
        ++_bannerCountInCurrentSession;
        break;
    case AdFormat::RewardedVideo:
        ++_rewardedCountInCurrentSession;
        break;
    case AdFormat::Interstitial:
        ++_interstitialCountInCurrentSession;
        break;
    default:
        _log.Error("Enter a valid AdFormat! Current AdFormat: " + ToString(adFormat));
        return;
    }
    // The record does not carry adFormat, so ads counted this way share one entry; only the
    // counters above tell the formats apart.
    ImpressionData record;
    record.n = "NaN";
    record.c = 1;
    SaveAdWatched(record);
    _log.Debug("Ad Watch is count");
}

// Sums keep their fractions until the legacy report truncates them: 0.4 added three times goes out
// as "1", not "0".
void VanGmSessionReporting::UpdateEstimatedAdRevenue(double revenue, AdFormat adFormat) {
    if (!IsLegacy()) {
        _log.Debug("Can not update estimated ad revenues because legacy marketing is not enabled!");
        return;
    }
    switch (adFormat) {
    case AdFormat::RewardedVideo:
        _estimatedRewardedRevenue += revenue;
        break;
    case AdFormat::Interstitial:
        _estimatedInterstitialRevenue += revenue;
        break;
    case AdFormat::Banner:
        _estimatedBannerRevenue += revenue;
        break;
    default:
        break;
    }
    _log.Debug("Updated estimated ad revenue for " + ToString(adFormat) + " by " +
               detail::FormatDouble(revenue));
}

// The seconds are added before the checks that can refuse a report, so time measured before
// initialization or during another request waits in the stored duration for the next one. With
// updateDuration false the duration argument is ignored.
void VanGmSessionReporting::ReportSession(int duration, bool updateDuration) {
    if (updateDuration) {
        // The stopwatch's seconds move from the running count to the duration in one step: a
        // kill on either side of it neither loses nor doubles them.
        Prefs::Batch([&] {
            SetDuration(Duration() + duration);
            if (_storedRunningSeconds != 0) {
                Prefs::SetInt(RunningSecondsKey, 0);
            }
        });
        _storedRunningSeconds = 0;
    }
    if (!VanGm::IsInitialized()) {
        return;
    }
    if (IsLegacy()) {
        ReportSessionForLegacyMarketing();
        return;
    }
    // Two reports at once would read the same pending list and send its records twice.
    if (_isSessionDataUpdateInProgress) {
        _log.Error("Task Is Already Running!");
        return;
    }
    // Has to be set before the start: a routine that returns early clears the flag inside
    // StartCoroutine, and setting it afterwards would block later reports.
    _isSessionDataUpdateInProgress = true;
    // Runs at once up to its request, then resumes when the answer is in.
    CoroutineWorker::Instance()->StartCoroutine(ReportSessionForImpressionBasedMarketing(updateDuration));
}

// Pause and loss of focus often arrive as a pair. The first stops the stopwatch and reports its
// seconds; the second finds it stopped and does nothing, so they count once. On return the first
// event restarts it from zero and the second has no effect.
void VanGmSessionReporting::HandleTimerAndReportSession(bool shouldStop) {
    if (shouldStop && _stopwatch.IsRunning()) {
        _stopwatch.Stop();
        ReportSession(detail::RoundHalfEven(_stopwatch.ElapsedSeconds()), true);
    } else if (!shouldStop && !_stopwatch.IsRunning()) {
        RestartTimer();
    }
}

void VanGmSessionReporting::OnPauseStateChanged(bool paused) {
    HandleTimerAndReportSession(paused);
}

void VanGmSessionReporting::OnFocusStateChanged(bool focused) {
    HandleTimerAndReportSession(!focused);
}

// Resumes counting after the dialog, whatever the answer was. If a focus event has already
// restarted the stopwatch, this does nothing.
void VanGmSessionReporting::OnAuthorizationStatusChanged(IDFAAuthorizationStatus) {
    HandleTimerAndReportSession(false);
}

void VanGmSessionReporting::OnIDFANativeUiAuthorizationInitiated(bool atStart, bool, int) {
    if (atStart) {
        // The time the system dialog is open at start is not play time.
        _stopwatch.Stop();
    }
}

// Ends any earlier loop first, so _intervalKey names the one loop in use and its wait begins anew.
void VanGmSessionReporting::StartIntervalRoutine() {
    StopIntervalRoutine();
    platform::Routine routine = SendSessionDataInInterval();
    _intervalKey = CoroutineController::GenerateKey(routine);
    CoroutineController::StartCoroutine(std::move(routine));
}

void VanGmSessionReporting::StopIntervalRoutine() {
    if (!_intervalKey.empty() && CoroutineController::IsCoroutineRunning(_intervalKey)) {
        CoroutineController::StopCoroutine(_intervalKey);
    }
    _intervalKey.clear();
}

// Each turn moves the measured seconds into the duration, then restarts from zero so the next turn
// counts only its own. The report itself asks this loop to stop, and a delivered answer starts a
// new one.
platform::Routine VanGmSessionReporting::SendSessionDataInInterval() {
    while (true) {
        co_await platform::WaitForSeconds{_sendSessionDataInterval};
        _log.Debug("Interval arrived. Send Session Data!");
        _stopwatch.Stop();
        ReportSession(detail::RoundHalfEven(_stopwatch.ElapsedSeconds()), true);
        RestartTimer();
    }
}

// Mirrors the running stopwatch into a preference, from which the constructor recovers the seconds
// after a kill. At most the time since the last write is lost.
platform::Routine VanGmSessionReporting::CountForegroundSeconds() {
    while (true) {
        co_await platform::WaitForSecondsRealtime{_countInterval};
        if (!_stopwatch.IsRunning()) {
            continue;
        }
        // Truncates, so 7.9 seconds are stored as 7; the cap of 2.0e9 keeps the cast within 32
        // bits. An unchanged number is not written again.
        const auto whole = static_cast<int32_t>(std::min(_stopwatch.ElapsedSeconds(), 2.0e9));
        if (whole != _storedRunningSeconds) {
            StoreRunningSeconds(whole);
        }
    }
}

// Posts the stored total duration, which can include seconds recovered from an earlier run,
// together with this run's counters. A duration of 0 sends nothing and leaves the counters as they
// are.
void VanGmSessionReporting::ReportSessionForLegacyMarketing() {
    if (!VanGm::IsInitialized()) {
        _log.Error("Vantor GM is NOT initialized yet!");
        return;
    }
    const int32_t duration = Duration();
    if (duration <= 0) {
        _log.Error("Duration can NOT be lower than 1!");
        return;
    }
    platform::HttpForm form = VanGm::CreateRequest();
    form.Add("playerId", std::to_string(VanGm::PlayerId()));
    form.Add("duration", std::to_string(duration));
    form.Add("rewardedWatched", std::to_string(_rewardedCountInCurrentSession));
    form.Add("interstitialWatched", std::to_string(_interstitialCountInCurrentSession));
    form.Add("bannerWatched", std::to_string(_bannerCountInCurrentSession));
    form.Add("estBannerRevenue", Truncated(_estimatedBannerRevenue));
    form.Add("estInterstitialRevenue", Truncated(_estimatedInterstitialRevenue));
    form.Add("estRewardedRevenue", Truncated(_estimatedRewardedRevenue));
    // Sent and forgotten: the answer is not read.
    VanGmTransport::Post(VanGm::VanGmTrackerUrl + "/updateSession", form, platform::HttpRequestOptions{});
    _rewardedCountInCurrentSession = 0;
    _interstitialCountInCurrentSession = 0;
    _bannerCountInCurrentSession = 0;
    _estimatedBannerRevenue = 0;
    _estimatedInterstitialRevenue = 0;
    _estimatedRewardedRevenue = 0;
    // Also sets the stored duration to 0, so the next report does not repeat these seconds.
    ClearImpressionData();
}

platform::Routine VanGmSessionReporting::ReportSessionForImpressionBasedMarketing(bool updateDuration) {
    // Declared first so that the early returns below also release the flag set by ReportSession.
    InProgressGuard guard{_isSessionDataUpdateInProgress};
    if (!VanGm::IsInitialized()) {
        _log.Error("Vantor GM is NOT initialized yet!");
        co_return;
    }
    const int32_t duration = Duration();
    // Zero is refused only when seconds were just added. A start or retry call may have none and
    // still has pending records to send.
    if (updateDuration && duration <= 0) {
        _log.Error("Duration can NOT be lower than 1!");
        co_return;
    }
    const int32_t capturedDuration = duration;
    // No interval report should fall into the wait for the answer. Delivery starts a fresh
    // interval at the end; a failure schedules the retry instead.
    StopIntervalRoutine();

    std::vector<vantor::SentSessionData> pending = PendingRecords();
    const std::string raw = RawImpressionData();
    // Either seconds or ads are enough: a duration of 42 with "{}" still makes a record. With
    // neither, only older pending records are sent.
    if (duration > 0 || raw != "{}") {
        vantor::SentSessionData record;
        record.k = RecordKey();
        record.d = duration;
        record.i = raw;
        _log.Debug("NewSessionData: Duration: " + std::to_string(duration) + ", ImpressionData: " + raw +
                   " ");
        pending.push_back(record);
        // The record and the zeroed duration are written together: a run that ends in between
        // neither loses nor doubles these seconds.
        Prefs::Batch([&] {
            StorePending(pending);
            ClearImpressionData();
        });
    }

    std::vector<std::string> sentKeys;
    for (const auto& record : pending) {
        sentKeys.push_back(record.k);
    }
    if (sentKeys.empty()) {
        co_return;
    }

    // Older records travel with the new one, so a single delivery clears the backlog.
    SentSessionDataContainer container;
    container.impressionDataList = pending;
    const std::string sessionData = container.ToJson();
    _log.Debug("Sending Session Data:\n" + sessionData);
    platform::HttpForm form = VanGm::CreateRequest();
    form.Add("playerId", std::to_string(VanGm::PlayerId()));
    form.Add("sessionData", sessionData);
    platform::HttpRequestOptions options;
    options.timeoutSeconds = 10;
    auto request = VanGmTransport::Post(VanGm::VanGmTrackerUrl + "/updateSessionData", form, options);
    co_await VanGmTransport::Completion(request);

    // A refused record, or an answer that does not parse, is not delivered: it stays pending.
    if (!VanGmTransport::Delivered(*request)) {
        _log.Error(
            "ReportSessionForNewMarketing FAILED!\nresponseCode: " + std::to_string(request->ResponseCode()) +
            "\nerror: " + request->Error() + "\ntext: " + request->Body());
        // The seconds already sit in a pending record, so the retry passes false and does not add
        // them again.
        CoroutineController::DoAfterGivenTime(
            _retryInterval, [this, capturedDuration] { ReportSession(capturedDuration, false); },
            std::string(_retrySessionDataKey), false);
        co_return;
    }

    // Read from storage again after the wait, and only the sent keys are removed, so a record
    // stored in the meantime stays pending.
    std::vector<vantor::SentSessionData> rest = PendingRecords();
    for (const auto& key : sentKeys) {
        for (auto it = rest.rbegin(); it != rest.rend(); ++it) {
            if (it->k == key) {
                // A reverse iterator's base() is one element further on: in [A, B, C] with `it` at
                // B, it.base() is C and std::next(it).base() is B. The erase invalidates `it`, so
                // the break has to follow; it also removes one record per sent key.
                rest.erase(std::next(it).base());
                break;
            }
        }
    }
    // Appends to keys still unconfirmed from earlier deliveries, for example "7_100" and then
    // "7_100,7_160".
    std::string keys = UpdatedSessionDataKeyString();
    for (const auto& key : sentKeys) {
        if (!keys.empty()) {
            keys += ",";
        }
        keys += key;
    }
    // Written together, so a run ending here cannot drop a record without keeping its key for
    // confirmation. The keys must be stored before NotifyServerWithKeys, which reads them from
    // there.
    Prefs::Batch([&] {
        StorePending(rest);
        SetUpdatedSessionDataKeyString(keys);
    });
    NotifyServerWithKeys();
    StartIntervalRoutine();
}

void VanGmSessionReporting::NotifyServerWithKeys() {
    if (UpdatedSessionDataKeyString().empty()) {
        _log.Error("No keys to notify server!", "NotifyServer");
        return;
    }
    CoroutineController::StartCoroutine(NotifyServerWithKeysRoutine());
}

// Confirms the stored keys and empties them only after delivery. A failed attempt leaves them
// stored, and the retry reads the list again, including keys added since.
platform::Routine VanGmSessionReporting::NotifyServerWithKeysRoutine() {
    if (!VanGm::IsInitialized()) {
        _log.Error("Vantor GM is NOT initialized yet!");
        co_return;
    }
    const std::string keys = UpdatedSessionDataKeyString();
    platform::HttpForm form = VanGm::CreateRequest();
    form.Add("keys", keys);
    _log.Debug("Sending UpdateSessionDataSuccess with: " + keys);
    platform::HttpRequestOptions options;
    options.timeoutSeconds = 10;
    auto request = VanGmTransport::Post(VanGm::VanGmTrackerUrl + "/updateSessionDataSuccess", form, options);
    co_await VanGmTransport::Completion(request);
    if (VanGmTransport::Delivered(*request)) {
        _log.Debug("UpdateSessionDataSuccess successful");
        SetUpdatedSessionDataKeyString("");
        co_return;
    }
    _log.Error("NotifyServer FAILED!\nresponseCode: " + std::to_string(request->ResponseCode()) +
               "\nerror: " + request->Error() + "\ntext: " + request->Body());
    CoroutineController::DoAfterGivenTime(
        _retryInterval, [this] { NotifyServerWithKeys(); }, std::string(_retrySessionSuccessDataKey), false);
}

// Elapsed time goes to zero, so the mirrored seconds must too; otherwise a kill soon after would
// add the old count again.
void VanGmSessionReporting::RestartTimer() {
    _stopwatch.Restart();
    if (_storedRunningSeconds != 0) {
        StoreRunningSeconds(0);
    }
}

// The member follows only a successful write. After a failed one it still differs from the
// stopwatch, so the next count tries again.
void VanGmSessionReporting::StoreRunningSeconds(int32_t seconds) {
    if (Prefs::SetInt(RunningSecondsKey, seconds)) {
        _storedRunningSeconds = seconds;
    }
}

// Clears the duration along with the ads, so callers must have read it beforehand.
void VanGmSessionReporting::ClearImpressionData() {
    _impressionDataCollection.clear();
    _impressionOrder.clear();
    SetRawImpressionData("{}");
    SetDuration(0);
}

std::string VanGmSessionReporting::RawImpressionData() const {
    return Prefs::GetString(RawImpressionDataKey, "{}");
}
void VanGmSessionReporting::SetRawImpressionData(const std::string& value) {
    Prefs::SetString(RawImpressionDataKey, value);
}
// Despite the name, these are the records still waiting for a delivered answer.
std::string VanGmSessionReporting::SentSessionData() const {
    return Prefs::GetString(SentImpressionDataKey, "{}");
}
void VanGmSessionReporting::SetSentSessionData(const std::string& value) {
    Prefs::SetString(SentImpressionDataKey, value);
}
std::string VanGmSessionReporting::UpdatedSessionDataKeyString() const {
    return Prefs::GetString(UpdatedSessionDataKeysKey);
}
void VanGmSessionReporting::SetUpdatedSessionDataKeyString(const std::string& value) {
    Prefs::SetString(UpdatedSessionDataKeysKey, value);
}
int32_t VanGmSessionReporting::Duration() const {
    return Prefs::GetInt(SessionDurationKey, 0);
}
void VanGmSessionReporting::SetDuration(int32_t value) {
    Prefs::SetInt(SessionDurationKey, value);
}

// Unreadable text is moved aside and replaced by "{}", so reporting goes on with an empty list and
// the error is not met again on each report. A later unreadable text overwrites the one kept
// aside.
std::vector<vantor::SentSessionData> VanGmSessionReporting::PendingRecords() {
    const std::string text = SentSessionData();
    std::string error;
    if (auto container = SentSessionDataContainer::Parse(text, error)) {
        return std::move(container->impressionDataList);
    }
    const std::string aside = std::string(SentImpressionDataKey) + UnreadableSuffix;
    platform::Log::Error(std::string("Stored session records \"") + SentImpressionDataKey +
                         "\" cannot be read (" + error + "); kept aside as \"" + aside + "\"");
    Prefs::Batch([&] {
        Prefs::SetString(aside, text);
        Prefs::SetString(SentImpressionDataKey, "{}");
    });
    return {};
}

void VanGmSessionReporting::StorePending(const std::vector<vantor::SentSessionData>& pending) {
    if (pending.empty()) {
        SetSentSessionData("{}");
        return;
    }
    SentSessionDataContainer container;
    container.impressionDataList = pending;
    SetSentSessionData(container.ToJson());
}

// Player 7 at Unix second 1700000000 gets "7_1700000000". The key is unique only to the second.
std::string VanGmSessionReporting::RecordKey() {
    return std::to_string(VanGm::PlayerId()) + "_" +
           std::to_string(DateTimeExtensions::ToUnixSeconds(VanGm::ServerTimeNow()));
}

} // namespace vantor
