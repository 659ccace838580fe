#pragma once
// Level progress: how long the player spends on each level (and on named steps such as the
// one-time "GameStart") and how it ended, reported to the backend's "updatePlayerProgress".
// A step is started, paused and resumed with the app, and stopped with a result; a stopped step
// is finalized and queued. Finalized steps of one name and result are aggregated (count, total
// seconds) until the backend acknowledges them, and every unacknowledged step is kept in the
// stored preferences ("gmPlayerProgress"), so a restart resends it. Main thread only.
#include "backend/PlayerProgress.h"
#include "foundation/SerializableDictionary.h"
#include "foundation/VanLog.h"
#include "platform/event/Event.h"
#include "platform/routine/Routine.h"

#include <string>
#include <vector>

namespace vantor {

class VanGmPlayerProgress {
public:
    /// The body being sent: {"ProgressList": [...]}.
    struct PlayerProgressCollection {
        std::vector<PlayerProgress> ProgressList;
        /// Compact JSON with the records' keys in their fixed order.
        std::string ToJson() const;
    };
    using ProgressDictionary = SerializableDictionary<std::string, PlayerProgress>;

    static constexpr const char* PlayerProgressKey = "gmPlayerProgress";
    static constexpr const char* NonFinalizedPlayerProgressKey = "gmNonFinalizedPlayerProgress";
    static constexpr const char* RetryCoroutineKey = "gmRetrySendProgress";
    static constexpr const char* SendCoroutineKey = "gmSendProgress";
    static constexpr const char* GameStartKey = "gmProgressGameStart";
    static constexpr const char* ProgressLevel = "gmProgressLevel";
    static constexpr float RetryInterval = 10.0f;

    /// Subscribes to the client's readiness (takes the backend's trackProgress switch) and to the
    /// controller's pause and focus events; opens "GameStart" on the first run; loads and resends
    /// the stored finalized steps and, when `persistentProgressEnabled`, restores the stored
    /// open steps. A stored text that cannot be read is reported and kept aside under
    /// "<key>.unreadable".
    explicit VanGmPlayerProgress(bool persistentProgressEnabled);
    ~VanGmPlayerProgress();
    VanGmPlayerProgress(const VanGmPlayerProgress&) = delete;
    VanGmPlayerProgress& operator=(const VanGmPlayerProgress&) = delete;

    /// Opens a step. An open step of the same name is resumed in persistent mode; otherwise the
    /// error line "Same progress with key: <name>is ALREADY being tracked!" and nothing changes.
    void StartProgress(const std::string& stepName);
    /// Level 1 or more: stops "GameStart" (once per install) and opens the level's step.
    void StartProgress(int level);
    /// StartProgress with the stored level ("gmProgressLevel", 1 when absent).
    void StartProgress();
    /// Finalizes the open step with status 1 for 1 and 0 otherwise, queues it for sending and,
    /// for status 1 or 2 of a step whose name holds "L", advances the stored level.
    void StopProgress(const std::string& stepName, int status);
    /// Status 0 (lost), 1 (won) or 2 (lost, level still advances) of level 1 or more.
    void StopProgress(int level, int status);
    void StopProgress(int status);
    void PauseProgress(const std::string& stepName);
    void ResumeProgress(const std::string& stepName);
    void PauseProgress(int level);
    void ResumeProgress(int level);
    void PauseProgress();
    void ResumeProgress();

    /// Queues a finalized step: into the waiting list while a send runs, otherwise into the
    /// finalized dictionary (aggregated by Key) followed by SendProgress().
    void SendProgress(PlayerProgress playerProgress);
    /// Sends the finalized dictionary ("PlayerProgressCollection is EMPTY" when there is none).
    void SendProgress();
    /// Starts the send routine under "gmSendProgress" (refused while a send runs).
    void SendProgress(const std::string& playerProgress);

    /// Pauses every open step (after storing them in persistent mode) / resumes them.
    void PauseAllProgresses();
    void ResumeAllProgresses();

    /// The finalized records, in the dictionary's order.
    std::vector<PlayerProgress> GetPlayerProgressList() const;
    /// The open step, or nullptr after the error line "Player progress with key <name> does NOT
    /// exist!".
    PlayerProgress* GetNonFinalizedProgress(const std::string& stepName);
    /// Stores every unacknowledged step under "gmPlayerProgress": the finalized dictionary with
    /// the steps waiting for the running send merged in, so no finished step lives in memory
    /// only. Deletes the key when there is none.
    void SaveProgress();
    /// Adds the elapsed time of every open step to its duration and stores the open steps.
    void SaveNonFinalizedProgress();
    /// Deletes "gmPlayerProgress" and, in persistent mode, "gmNonFinalizedPlayerProgress".
    void DeleteProgress();

    void OnPauseStateChanged(bool isPaused);
    void OnFocusStateChanged(bool isFocused);

    /// "L" followed by the level with at least three digits (L001, L042, L1234).
    static std::string LevelStepName(int level);
    /// The wire form of a collection's JSON: the bare array of its records.
    static std::string ToWireForm(const std::string& collectionJson);

    /// The open steps, keyed by name (inspection).
    const ProgressDictionary& NonFinalized() const { return _nonFinalizedProgressDictionary; }
    /// Steps finished while a send runs (inspection).
    const std::vector<PlayerProgress>& Waiting() const { return _waitingToBeSentProgressList; }
    bool IsTrackProgressActive() const { return _isTrackProgressActive; }

    VanLog Log{"VanGm", DebugLevels::Debug};

private:
    platform::Routine SendProgressRoutine(std::string json);
    static void AddFinalized(ProgressDictionary& dictionary, const PlayerProgress& step);
    static std::string DictionaryJson(const ProgressDictionary& dictionary);
    bool LoadDictionary(const char* key, ProgressDictionary& into);

    ProgressDictionary _nonFinalizedProgressDictionary;
    ProgressDictionary _finalizedPlayerProgressDictionary;
    std::vector<PlayerProgress> _waitingToBeSentProgressList;
    bool _isTrackProgressActive = false;
    bool _isPersistent = false;
    PlayerProgressCollection _playerProgressCollection;
    platform::EventToken _pauseToken;
    platform::EventToken _focusToken;
};

} // namespace vantor
