/*
 * Times the player's steps and sends their results to the backend. A step sits in the open
 * dictionary from StartProgress until StopProgress, which finalizes it and hands a copy to
 * SendProgress. From there it enters the finalized dictionary, or the waiting list while a request
 * runs, because a delivered request clears the finalized dictionary as a whole.
 * SendProgressRoutine then merges the waiting steps and, if something is left, arranges the next
 * send. SaveProgress writes finalized and waiting steps to the preferences along the way, so a
 * later run can pick them up.
 */
#include "backend/VanGmPlayerProgress.h"

#include "backend/VanGm.h"
#include "backend/VanGmControllerBase.h"
#include "backend/VanGmHelper.h"
#include "backend/VanGmTransport.h"
#include "foundation/CoroutineController.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"

#include <cstdio>

namespace vantor {

using platform::Prefs;

namespace {

constexpr const char* UnreadableSuffix = ".unreadable";

} // namespace

// The text must stay compact: ToWireForm searches for "ProgressList": directly followed by the
// array, and dump() with an indent would put a space after the colon.
std::string VanGmPlayerProgress::PlayerProgressCollection::ToJson() const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& record : ProgressList) {
        list.push_back(record.ToJson());
    }
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["ProgressList"] = std::move(list);
    return body.dump();
}

VanGmPlayerProgress::VanGmPlayerProgress(bool persistentProgressEnabled)
    : _isPersistent(persistentProgressEnabled) {
    // The switch starts as false. SendProgressRoutine reads it only after its own check that VanGm
    // is initialized.
    VanGm::DoAfterInitialized([this](const nlohmann::json&, const VanGmGameSettings& settings) {
        _isTrackProgressActive = settings.TrackProgress();
    });
    _pauseToken = VanGmControllerBase::PauseStateChanged.Subscribe(
        [this](bool paused) { OnPauseStateChanged(paused); });
    _focusToken = VanGmControllerBase::FocusStateChanged.Subscribe(
        [this](bool focused) { OnFocusStateChanged(focused); });

    // The flag is written by StartProgress(int), not here, so a run that ends before a level
    // starts opens "GameStart" again next time.
    if (Prefs::GetInt(GameStartKey, 0) != 1) {
        StartProgress("GameStart");
    }
    // An unreadable text makes LoadDictionary return false, and then nothing is sent. This load
    // must come before a step is stopped, since SaveProgress overwrites the key with what is in
    // memory.
    if (Prefs::HasKey(PlayerProgressKey) &&
        LoadDictionary(PlayerProgressKey, _finalizedPlayerProgressDictionary)) {
        SendProgress();
    }
    if (_isPersistent && Prefs::HasKey(NonFinalizedPlayerProgressKey)) {
        ProgressDictionary restored;
        if (LoadDictionary(NonFinalizedPlayerProgressKey, restored)) {
            // Replaces the dictionary, a "GameStart" opened above included; restored steps come
            // back stopped, with their saved durations.
            _nonFinalizedProgressDictionary = std::move(restored);
        }
    }
}

// Both handlers capture this, so the subscriptions must not outlive the object.
VanGmPlayerProgress::~VanGmPlayerProgress() {
    VanGmControllerBase::PauseStateChanged.Unsubscribe(_pauseToken);
    VanGmControllerBase::FocusStateChanged.Unsubscribe(_focusToken);
}

std::string VanGmPlayerProgress::LevelStepName(int level) {
    // The longest 32-bit value, -2147483648, needs 13 bytes with the "L" and the terminator, so 24
    // are enough.
    char text[24];
    std::snprintf(text, sizeof text, "L%03d", level);
    return text;
}

// Works on the text alone: {"ProgressList":[{...}]} first becomes {[{...}]}, and cutting the first
// and last character leaves [{...}]. The result is the "progress" field of the request.
std::string VanGmPlayerProgress::ToWireForm(const std::string& collectionJson) {
    std::string text = collectionJson;
    const std::string key = "\"ProgressList\":";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
        text.erase(at, key.size());
    }
    // Guards the subtraction below: size() is unsigned, so a text shorter than two characters
    // would wrap around to a huge length.
    if (text.size() < 2) {
        return {};
    }
    return text.substr(1, text.size() - 2);
}

void VanGmPlayerProgress::StartProgress(const std::string& stepName) {
    PlayerProgress step(stepName);
    Log.Debug("Progress Started: " + stepName);
    if (!_nonFinalizedProgressDictionary.ContainsKey(stepName)) {
        _nonFinalizedProgressDictionary.Add(stepName, std::move(step));
    } else if (_isPersistent) {
        // A level restored from the last run continues counting.
        _nonFinalizedProgressDictionary[stepName].Resume();
    } else {
        Log.Error("Same progress with key: " + stepName + "is ALREADY being tracked!");
    }
}

void VanGmPlayerProgress::StartProgress(int level) {
    if (level <= 0) {
        Log.Error("Level can NOT be lower than 1!");
        return;
    }
    // The first level start closes "GameStart" with status 1. The flag is set before the stop, so
    // this happens once even if the step is not open and StopProgress only logs.
    if (Prefs::GetInt(GameStartKey, 0) != 1) {
        Prefs::SetInt(GameStartKey, 1);
        StopProgress("GameStart", 1);
    }
    StartProgress(LevelStepName(level));
}

void VanGmPlayerProgress::StartProgress() {
    StartProgress(Prefs::GetInt(ProgressLevel, 1));
}

// Accepts any status: 1 is recorded as 1, everything else as 0. The range check is in the overload
// that takes a level.
void VanGmPlayerProgress::StopProgress(const std::string& stepName, int status) {
    PlayerProgress* open = GetNonFinalizedProgress(stepName);
    if (!open) {
        Log.Error("Player progress with key " + stepName + " does NOT exist!", "StopProgress");
        return;
    }
    Log.Debug("Progress Stopped.Name:" + stepName + " Status:" + std::to_string(status));
    open->Finalize(status == 1 ? 1 : 0);
    // The copy is taken before Remove, because open points into the dictionary and must not be
    // used once its entry is gone.
    PlayerProgress step = *open;
    _nonFinalizedProgressDictionary.Remove(stepName);
    SendProgress(std::move(step));
    // Status 2 differs from 0 only here: it is recorded as 0 but still moves the player on. With a
    // stored level of 5, stopping "L005" with 2 sends a lost step and stores 6. The search is for
    // a capital L, which "GameStart" lacks, so closing that step leaves the level alone. A custom
    // step name containing one would advance it.
    if ((status == 1 || status == 2) && stepName.find('L') != std::string::npos) {
        Prefs::SetInt(ProgressLevel, Prefs::GetInt(ProgressLevel, 1) + 1);
    }
}

// A wrong status is reported before a wrong level, so a call with both wrong logs just the status
// text. In either case the step stays open.
void VanGmPlayerProgress::StopProgress(int level, int status) {
    const bool validStatus = status >= 0 && status <= 2;
    if (validStatus && level >= 1) {
        StopProgress(LevelStepName(level), status);
    } else if (!validStatus) {
        Log.Error(
            "Stop progress could not be initiated. Please send one of the following options as status "
            "parameter:\n- 0: Player failed the level.\n- 1: Player succeeded the level.\n- 2: Player failed "
            "the level, but still increase the player's level in GM.");
    } else {
        Log.Error("Level can NOT be lower than 1!");
    }
}

// The single number is a status here, while in StartProgress, PauseProgress and ResumeProgress it
// is a level. With a stored level of 7, StopProgress(1) stops "L007" and stores 8.
void VanGmPlayerProgress::StopProgress(int status) {
    StopProgress(Prefs::GetInt(ProgressLevel, 1), status);
}

void VanGmPlayerProgress::PauseProgress(const std::string& stepName) {
    if (PlayerProgress* step = GetNonFinalizedProgress(stepName)) {
        step->Pause();
    } else {
        Log.Error("Player progress with key " + stepName + " does NOT exist!", "PauseProgress");
    }
}

void VanGmPlayerProgress::ResumeProgress(const std::string& stepName) {
    if (PlayerProgress* step = GetNonFinalizedProgress(stepName)) {
        step->Resume();
    } else {
        Log.Error("Player progress with key " + stepName + " does NOT exist!", "ResumeProgress");
    }
}

void VanGmPlayerProgress::PauseProgress(int level) {
    if (level <= 0) {
        Log.Error("Level can NOT be lower than 1!");
        return;
    }
    PauseProgress(LevelStepName(level));
}

void VanGmPlayerProgress::ResumeProgress(int level) {
    if (level <= 0) {
        Log.Error("Level can NOT be lower than 1!");
        return;
    }
    ResumeProgress(LevelStepName(level));
}

void VanGmPlayerProgress::PauseProgress() {
    PauseProgress(Prefs::GetInt(ProgressLevel, 1));
}

void VanGmPlayerProgress::ResumeProgress() {
    ResumeProgress(Prefs::GetInt(ProgressLevel, 1));
}

// Merges by Key, so repeated results of one step share an entry: "L003" lost after 40 and then 25
// seconds, each with a count of 1, becomes one record with count 2 and duration 65.
void VanGmPlayerProgress::AddFinalized(ProgressDictionary& dictionary, const PlayerProgress& step) {
    const std::string key = step.Key();
    if (dictionary.ContainsKey(key)) {
        PlayerProgress& existing = dictionary[key];
        existing.stepCount += step.stepCount;
        existing.stepDuration += step.stepDuration;
        return;
    }
    dictionary.Add(key, step);
}

void VanGmPlayerProgress::SendProgress(PlayerProgress playerProgress) {
    // The finalized dictionary must not change while its contents are on the way: a step added now
    // would be cleared with the delivered ones without having been sent. It waits in the list, and
    // SaveProgress stores it from there.
    if (CoroutineController::IsCoroutineRunning(SendCoroutineKey)) {
        _waitingToBeSentProgressList.push_back(std::move(playerProgress));
        SaveProgress();
        return;
    }
    AddFinalized(_finalizedPlayerProgressDictionary, playerProgress);
    // Stored before sending: a run that ends before the answer arrives resends it next time.
    SaveProgress();
    SendProgress();
}

// Takes a fresh snapshot of the finalized dictionary on each call, so the retry and the follow-up
// send also carry steps added since the last attempt.
void VanGmPlayerProgress::SendProgress() {
    _playerProgressCollection.ProgressList = GetPlayerProgressList();
    if (_playerProgressCollection.ProgressList.empty()) {
        Log.Error("PlayerProgressCollection is EMPTY", "SendProgress");
        return;
    }
    SendProgress(_playerProgressCollection.ToJson());
}

void VanGmPlayerProgress::SendProgress(const std::string& playerProgress) {
    CoroutineController::StartCoroutine(SendProgressRoutine(playerProgress), SendCoroutineKey, false);
}

// The text is taken by value because the coroutine outlives the call that started it; a reference
// could dangle after the first suspension.
platform::Routine VanGmPlayerProgress::SendProgressRoutine(std::string json) {
    // Ends instead of waiting. The callback builds a new snapshot once the client is ready, so the
    // text passed in here can be dropped.
    if (!VanGm::IsInitialized()) {
        Log.Error("VanGm is NOT Initialized yet!");
        VanGm::DoAfterInitialized([this] { SendProgress(); });
        SaveProgress();
        co_return;
    }
    // With tracking off, open, finalized and waiting steps are all discarded, in memory and in the
    // preferences. Steps that were open are then unknown to later StopProgress calls, which only
    // log. The stored level and the "GameStart" flag are kept.
    if (!_isTrackProgressActive) {
        Log.Error("Player Progress is disabled in GM. Please enable it.");
        _waitingToBeSentProgressList.clear();
        _nonFinalizedProgressDictionary.Clear();
        _finalizedPlayerProgressDictionary.Clear();
        DeleteProgress();
        co_return;
    }

    platform::HttpForm form = VanGm::CreateRequest();
    form.Add("playerId", std::to_string(VanGm::PlayerId()));
    form.Add("progress", ToWireForm(json));
    platform::HttpRequestOptions options;
    options.chunkedTransfer = false;
    options.timeoutSeconds = 30;
    Log.Debug("Sending UpdatePlayerProgress request");
    auto request = VanGmTransport::Post(VanGm::VanGmTrackerUrl + "/updatePlayerProgress", form, options);
    // The game goes on during this wait, and steps stopped meanwhile collect in the waiting list.
    // On return the finalized dictionary still holds exactly what was sent.
    co_await VanGmTransport::Completion(request);

    // Only HTTP 200 with a success code is delivered: a refusal of any code, another status or
    // a body that does not parse keeps the data, stored, and retries it.
    const bool delivered = VanGmTransport::Delivered(*request);
    if (!delivered) {
        Log.Error("UpdatePlayerProgress REJECTED! responseCode: " + std::to_string(request->ResponseCode()) +
                  " errorCode: " + request->Body());
        CoroutineController::DoAfterGivenTime(
            RetryInterval, [this] { SendProgress(); }, std::string(RetryCoroutineKey), true);
    } else {
        // Must come before the waiting steps are merged below, or they would be erased unsent.
        _finalizedPlayerProgressDictionary.Clear();
    }

    for (const auto& step : _waitingToBeSentProgressList) {
        Log.Debug("Adding Waiting Progress: " + step.stepName + std::to_string(step.status) +
                  " to Finalized Dictionary");
        AddFinalized(_finalizedPlayerProgressDictionary, step);
    }
    _waitingToBeSentProgressList.clear();
    // What is left (the sent steps when they were not taken, and those that finished while this
    // send ran) replaces the stored copy in one transaction: a run that ends now resends them,
    // and nothing that was delivered.
    Prefs::Batch([&] {
        SaveProgress();
        // The stored open steps are a copy from the last save and may still list one that has been
        // stopped and delivered since. The next pause in persistent mode writes a new copy.
        if (delivered && _isPersistent && Prefs::HasKey(NonFinalizedPlayerProgressKey)) {
            Prefs::DeleteKey(NonFinalizedPlayerProgressKey);
        }
    });

    // After a rejection the retry is already scheduled and takes the merged steps along, so
    // nothing is sent at once. Otherwise the follow-up is deferred, because this routine still
    // occupies the send key until it returns and a direct start would be refused.
    if (!CoroutineController::IsCoroutineRunning(RetryCoroutineKey) &&
        _finalizedPlayerProgressDictionary.Count() > 0) {
        CoroutineController::DoAfterFixedUpdate([this] { SendProgress(); });
    }
}

void VanGmPlayerProgress::PauseAllProgresses() {
    // In persistent mode this is where open steps reach the preferences; without it they are lost
    // when the run ends.
    if (_isPersistent) {
        SaveNonFinalizedProgress();
    }
    for (auto& [name, step] : _nonFinalizedProgressDictionary) {
        step.Pause();
    }
}

void VanGmPlayerProgress::ResumeAllProgresses() {
    for (auto& [name, step] : _nonFinalizedProgressDictionary) {
        step.Resume();
    }
}

std::vector<PlayerProgress> VanGmPlayerProgress::GetPlayerProgressList() const {
    return _finalizedPlayerProgressDictionary.Values();
}

PlayerProgress* VanGmPlayerProgress::GetNonFinalizedProgress(const std::string& stepName) {
    // Checked first because indexing a missing name, as LoadDictionary does to fill its result,
    // would add an entry.
    if (!_nonFinalizedProgressDictionary.ContainsKey(stepName)) {
        Log.Error("Player progress with key " + stepName + " does NOT exist!", "GetNonFinalizedProgress");
        return nullptr;
    }
    return &_nonFinalizedProgressDictionary[stepName];
}

// Writes two parallel arrays, as in {"m_keys":["L001"],"m_values":[{...}]}. The pairing is by
// position alone, which is why LoadDictionary refuses arrays of different length.
std::string VanGmPlayerProgress::DictionaryJson(const ProgressDictionary& dictionary) {
    std::vector<std::string> keys;
    std::vector<PlayerProgress> values;
    dictionary.WriteArrays(keys, values);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& value : values) {
        list.push_back(value.ToJson());
    }
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["m_keys"] = keys;
    j["m_values"] = std::move(list);
    return j.dump();
}

// All or nothing: entries go into a local dictionary that replaces the target only when every one
// was read. One bad entry rejects the whole text and leaves the target unchanged.
bool VanGmPlayerProgress::LoadDictionary(const char* key, ProgressDictionary& into) {
    const std::string text = Prefs::GetString(key);
    auto parsed = platform::Json::Parse(text);
    std::string problem;
    ProgressDictionary loaded;
    if (!parsed) {
        problem = parsed.Error();
    } else {
        const nlohmann::json* keys = platform::Json::Find(*parsed, "m_keys");
        const nlohmann::json* values = platform::Json::Find(*parsed, "m_values");
        if (!parsed->is_object() || !keys || !values || !keys->is_array() || !values->is_array() ||
            keys->size() != values->size()) {
            problem = "not a dictionary of index-aligned \"m_keys\" and \"m_values\"";
        } else {
            for (size_t i = 0; i < keys->size() && problem.empty(); ++i) {
                PlayerProgress record;
                if (!(*keys)[i].is_string() || !PlayerProgress::FromJson((*values)[i], record)) {
                    problem = "entry " + std::to_string(i) + " is not a named record";
                    break;
                }
                // If a name occurs twice, the later record wins.
                loaded[(*keys)[i].get<std::string>()] = record;
            }
        }
    }
    if (!problem.empty()) {
        const std::string aside = std::string(key) + UnreadableSuffix;
        platform::Log::Error("Stored progress \"" + std::string(key) + "\" cannot be read (" + problem +
                             "); kept aside as \"" + aside + "\"");
        // Deleting the key keeps the next start from failing on the same text. The copy goes to a
        // name such as "gmPlayerProgress.unreadable" and overwrites an earlier one there.
        Prefs::Batch([&] {
            Prefs::SetString(aside, text);
            Prefs::DeleteKey(key);
        });
        return false;
    }
    into = std::move(loaded);
    return true;
}

void VanGmPlayerProgress::SaveProgress() {
    // Merges into a copy: the waiting steps must stay out of the real dictionary until the running
    // send has ended.
    ProgressDictionary unsent = _finalizedPlayerProgressDictionary;
    for (const auto& step : _waitingToBeSentProgressList) {
        AddFinalized(unsent, step);
    }
    // The key is removed rather than stored empty, because the constructor takes its presence as a
    // sign that there is something to resend.
    if (unsent.Count() == 0) {
        if (Prefs::HasKey(PlayerProgressKey)) {
            Prefs::DeleteKey(PlayerProgressKey);
        }
        return;
    }
    Prefs::SetString(PlayerProgressKey, DictionaryJson(unsent));
}

// Does not check for persistent mode itself; PauseAllProgresses does so before calling.
void VanGmPlayerProgress::SaveNonFinalizedProgress() {
    for (auto& [name, step] : _nonFinalizedProgressDictionary) {
        step.SaveDuration();
    }
    Prefs::SetString(NonFinalizedPlayerProgressKey, DictionaryJson(_nonFinalizedProgressDictionary));
}

void VanGmPlayerProgress::DeleteProgress() {
    if (Prefs::HasKey(PlayerProgressKey)) {
        Prefs::DeleteKey(PlayerProgressKey);
    }
    if (_isPersistent && Prefs::HasKey(NonFinalizedPlayerProgressKey)) {
        Prefs::DeleteKey(NonFinalizedPlayerProgressKey);
    }
}

// Pause and focus share the same two actions, and nothing records which event stopped the steps:
// after both have paused them, the first return of either resumes them.
void VanGmPlayerProgress::OnPauseStateChanged(bool isPaused) {
    if (isPaused) {
        PauseAllProgresses();
    } else {
        ResumeAllProgresses();
    }
}

void VanGmPlayerProgress::OnFocusStateChanged(bool isFocused) {
    if (isFocused) {
        ResumeAllProgresses();
    } else {
        PauseAllProgresses();
    }
}

} // namespace vantor
