#pragma once
// One tracked step (a level "L001", or a named step such as "GameStart"): its name, how many
// finished runs it aggregates, their total duration in whole seconds and whether they succeeded.
// The stopwatch measures the current run on the engine's real-time clock and is not stored.
#include "backend/Stopwatch.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace vantor {

class PlayerProgress {
public:
    /// An unnamed step with a stopped stopwatch.
    PlayerProgress() = default;
    /// A step named `stepName` whose stopwatch is running.
    explicit PlayerProgress(std::string stepName);

    /// The finalized-record key: the name followed by the status in decimal ("L0071").
    std::string Key() const { return stepName + std::to_string(status); }
    /// Stops the stopwatch when it runs.
    void Pause() { _stopwatch.Stop(); }
    /// Starts the stopwatch when it is stopped.
    void Resume() { _stopwatch.Start(); }
    /// Stops the stopwatch, adds its seconds (nearest, halves to even) to stepDuration and
    /// resets it.
    void SaveDuration();
    /// stepCount = 1, status = targetStatus, then SaveDuration().
    void Finalize(int targetStatus);
    bool IsRunning() const { return _stopwatch.IsRunning(); }

    /// The record as JSON, keys in the order "stepName", "stepCount", "stepDuration", "status".
    nlohmann::ordered_json ToJson() const;
    /// Reads the four keys (missing or mistyped ones keep their defaults); the stopwatch is
    /// stopped. False when `object` is not a JSON object.
    static bool FromJson(const nlohmann::json& object, PlayerProgress& out);

    std::string stepName;
    int32_t stepCount = 0;
    int32_t stepDuration = 0;
    int32_t status = 0;

    bool operator==(const PlayerProgress& other) const {
        return stepName == other.stepName && stepCount == other.stepCount &&
               stepDuration == other.stepDuration && status == other.status;
    }

private:
    Stopwatch _stopwatch;
};

} // namespace vantor
