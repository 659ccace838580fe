#pragma once
// Records what the outside-service layers were asked to do, one JSON object per line, in
// "events.jsonl" of the data directory, so a run can be inspected after it ends. Each line holds
// the service, the call, the real time and the call's own fields.
#include "platform/scene/StaticState.h"

#include <deque>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace platform {

class ServiceRecorder {
public:
    static ServiceRecorder& Instance();

    /// Appends later records to `path` (empty: keep them in memory only). Returns false, after
    /// logging an error, when the file cannot be opened.
    bool Open(const std::string& path);
    void Close();
    /// With debug lines on, every record is also written to the log as one line.
    void SetDebugLines(bool on) { _debugLines = on; }

    void Record(const std::string& service, const std::string& call,
                nlohmann::json fields = nlohmann::json::object());

    /// The most recent records (up to 1,000), oldest first; tests read them.
    const std::deque<nlohmann::json>& Recent() const { return _recent; }
    void ClearRecent() { _recent.clear(); }
    /// Forgets the records kept in memory (with the rest of the process-wide state); the file and
    /// the debug lines are the process's own and stay as they were set.
    static void ResetStatics() { Instance().ClearRecent(); }

private:
    static inline const bool _staticReset = StaticState::Register("ServiceRecorder", &ResetStatics);
    std::ofstream _file;
    std::deque<nlohmann::json> _recent;
    bool _debugLines = false;
};

} // namespace platform
