/*
 * Checks which messages a logger lets through, at which severity they reach the platform log and
 * how a line is put together. Two gates apply: the static master switch, which is off by default,
 * and the threshold given to the logger. Tests that expect output therefore hold a DebugModeOn
 * guard, and LogCapture collects the lines.
 */
#include "foundation/VanLog.h"

#include "foundation/DebugModeOn.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using platform::LogSeverity;
using testsupport::LogCapture;
using vantor::DebugLevels;
using vantor::VanLog;

namespace {

// One message of each kind, with a letter of its own, so a captured line shows which call wrote
// it.
void WriteAllFour(const VanLog& log) {
    log.Debug("d");
    log.Info("i");
    log.Warning("w");
    log.Error("e");
}

} // namespace

TEST(VanLog, ThresholdsDecideWhichKindsAreWrittenAndAtWhichSeverity) {
    testsupport::DebugModeOn on;
    struct Case {
        DebugLevels threshold;
        std::vector<std::pair<LogSeverity, std::string>> expected;
    };
    // A threshold drops the kinds below it: None passes the four of them, Special none. Debug
    // lines go out at Warning severity and are told apart by their [DEBUG] mark.
    const std::vector<Case> cases = {
        {DebugLevels::None,
         {{LogSeverity::Warning, "[DEBUG] [C] : d"},
          {LogSeverity::Info, "[C] : i"},
          {LogSeverity::Warning, "[C] : w"},
          {LogSeverity::Error, "[C] : e"}}},
        {DebugLevels::Info,
         {{LogSeverity::Info, "[C] : i"},
          {LogSeverity::Warning, "[C] : w"},
          {LogSeverity::Error, "[C] : e"}}},
        {DebugLevels::Warning, {{LogSeverity::Warning, "[C] : w"}, {LogSeverity::Error, "[C] : e"}}},
        {DebugLevels::Exception, {{LogSeverity::Error, "[C] : e"}}},
        {DebugLevels::Special, {}},
    };
    for (const Case& c : cases) {
        // A fresh capture per case keeps the lines of earlier thresholds out of the comparison.
        LogCapture capture;
        WriteAllFour(VanLog("C", c.threshold));
        std::vector<std::pair<LogSeverity, std::string>> got;
        for (const auto& line : capture.lines) {
            got.emplace_back(line.severity, line.text);
        }
        EXPECT_EQ(got, c.expected) << "threshold " << static_cast<int>(c.threshold);
    }
}

TEST(VanLog, LineFormatWithAndWithoutNameAndPrefix) {
    testsupport::DebugModeOn on;
    LogCapture capture;
    VanLog("InputController", DebugLevels::Debug).Info("ready");
    VanLog("InputController", DebugLevels::Debug).Info("ready", "Init");
    VanLog("", DebugLevels::Debug).Info("ready");
    VanLog("", DebugLevels::Debug).Info("ready", "A");
    ASSERT_EQ(capture.lines.size(), 4u);
    EXPECT_EQ(capture.lines[0].text, "[InputController] : ready");
    // The space before the colon belongs to the bracketed name, so a prefix sits directly against
    // the colon, and without a name or prefix only ": " is left.
    EXPECT_EQ(capture.lines[1].text, "[InputController] [Init]: ready");
    EXPECT_EQ(capture.lines[2].text, ": ready");
    EXPECT_EQ(capture.lines[3].text, "[A]: ready");
}

TEST(VanLog, ComponentNameBracketsTheStoredName) {
    VanLog log("", DebugLevels::Info);
    // An empty name gives an empty string, not a pair of empty brackets.
    EXPECT_EQ(log.ComponentName(), "");
    log.SetComponentName("VanGm");
    EXPECT_EQ(log.ComponentName(), "[VanGm] ");
}

TEST(VanLog, MasterSwitchOffWritesNothingAtAnyLevel) {
    // Relies on the guards in other tests having put the switch back.
    ASSERT_FALSE(VanLog::IsDebugModeOn) << "off by default";
    LogCapture capture;
    for (DebugLevels threshold : {DebugLevels::None, DebugLevels::Debug, DebugLevels::Error}) {
        WriteAllFour(VanLog("C", threshold));
    }
    EXPECT_TRUE(capture.lines.empty());
}
