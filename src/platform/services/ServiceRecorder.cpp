/*
 * Builds one JSON object per call record, appends it to a file if one is open, and keeps the
 * newest ones in memory. Open closes the previous file first, so it can be called again to switch
 * paths. Record works with or without an open file, since the in-memory list is filled either way.
 */
#include "platform/services/ServiceRecorder.h"

#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"

namespace platform {

ServiceRecorder& ServiceRecorder::Instance() {
    static ServiceRecorder recorder;
    return recorder;
}

bool ServiceRecorder::Open(const std::string& path) {
    Close();
    if (path.empty()) {
        return true;
    }
    // A run that was killed mid-write leaves a torn last line: the next record starts a line of
    // its own instead of being glued onto it.
    bool torn = false;
    {
        // Opened at the end, so tellg gives the size; an empty or absent file has no last byte to
        // check.
        std::ifstream existing(path, std::ios::binary | std::ios::ate);
        if (existing && existing.tellg() > 0) {
            existing.seekg(-1, std::ios::end);
            torn = existing.get() != '\n';
        }
    }
    _file.open(path, std::ios::app);
    if (_file && torn) {
        _file << '\n';
        _file.flush();
    }
    if (!_file) {
        Log::Error("Service records cannot be written to " + path + "; keeping them in memory only.");
        return false;
    }
    return true;
}

void ServiceRecorder::Close() {
    if (_file.is_open()) {
        _file.close();
    }
    // Error flags from a failed open or write would otherwise linger in the reused stream.
    _file.clear();
}

void ServiceRecorder::Record(const std::string& service, const std::string& call, nlohmann::json fields) {
    nlohmann::json line = nlohmann::json::object();
    line["service"] = service;
    line["call"] = call;
    line["realtime"] = Time::RealtimeD();
    line["frame"] = Time::FrameCount();
    if (fields.is_object()) {
        // A field named like one of the keys set above replaces that value.
        for (auto& [k, v] : fields.items()) {
            line[k] = std::move(v);
        }
    }
    // Serialized before the object is moved into _recent below.
    const std::string text = Json::Serialize(line);
    if (_file.is_open()) {
        _file << text << '\n';
        _file.flush();
    }
    if (_debugLines) {
        Log::Info("[" + service + "] " + call + " " + text);
    }
    _recent.push_back(std::move(line));
    if (_recent.size() > 1000) {
        _recent.pop_front();
    }
}

} // namespace platform
