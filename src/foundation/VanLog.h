#pragma once
// A levelled logger owned per class. Each message becomes one line,
//     ComponentName() + "[prefix]" + ": " + message
// handed to the engine log at the severity of its level, provided the process-wide switch
// IsDebugModeOn is on. Main thread only.
#include "foundation/DebugLevels.h"
#include "platform/scene/StaticState.h"

#include <string>
#include <string_view>

namespace vantor {

class VanLog {
public:
    /// Master switch of every logger; while false nothing is ever written. Off by default; the
    /// game's command line (--log-debug) turns it on.
    static inline bool IsDebugModeOn = false;
    /// The switch back off (with the rest of the process-wide state).
    static void ResetStatics() { IsDebugModeOn = false; }

    /// `componentName` names the owner in every line (may be empty); `debugLevel` is the threshold.
    VanLog(std::string componentName, DebugLevels debugLevel);

    /// The owner's name as it starts a line: "[name] " (with one trailing space), or "" when the
    /// stored name is empty.
    std::string ComponentName() const;
    /// Stores the raw name (without brackets).
    void SetComponentName(std::string componentName) { _componentName = std::move(componentName); }

    /// Written as an engine warning "[DEBUG] <line>" when DebugLevel is Debug or lower.
    void Debug(std::string_view log, std::string_view prefix = "") const;
    /// Written as an engine information line when DebugLevel is Info or lower.
    void Info(std::string_view log, std::string_view prefix = "") const;
    /// Written as an engine warning when DebugLevel is Warning or lower.
    void Warning(std::string_view log, std::string_view prefix = "") const;
    /// Written as an engine error when DebugLevel is Error or lower.
    void Error(std::string_view log, std::string_view prefix = "") const;

    /// The threshold: messages of a lower level are dropped.
    DebugLevels DebugLevel;

private:
    bool Passes(DebugLevels level) const { return static_cast<int>(DebugLevel) <= static_cast<int>(level); }
    void ShowLog(std::string_view log, DebugLevels debugLevel, std::string_view prefix) const;

    std::string _componentName;

    static inline const bool _staticReset = platform::StaticState::Register("VanLog", &ResetStatics);
};

} // namespace vantor
