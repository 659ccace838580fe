#pragma once
// The stat store's levelled log: component name "PlayerStats", threshold Info. Debug lines are
// below the threshold and never written; warnings are written only while the log master switch is
// on (off by default), formatted "[PlayerStats] [prefix]: text".
#include <string>
#include <string_view>

namespace stompix::detail {

class StatsLog {
public:
    static void Debug(const std::string& line, std::string_view prefix = {});
    static void Warning(const std::string& line, std::string_view prefix = {});
    /// The master switch of this log (off by default).
    static void SetEnabled(bool enabled);
    /// The line as the log formats it.
    static std::string Format(const std::string& line, std::string_view prefix);
};

} // namespace stompix::detail
