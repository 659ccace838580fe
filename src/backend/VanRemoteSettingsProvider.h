#pragma once
// The base of remote-settings providers: named values the backend sends to switch features and
// tune texts without a new build, with typed lookups and the two readiness events.
#include "backend/VanGmHelper.h"
#include "foundation/VanLog.h"
#include "platform/event/Event.h"

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace vantor {

class VanRemoteSettingsProvider {
public:
    /// The routine key of the delayed readiness signal.
    static constexpr const char* InitializationKey = "gmRemoteSettingsInitialization";

    virtual ~VanRemoteSettingsProvider() = default;

    /// Raised one physics step (scaled game time) after settings were received or found
    /// missing, with whether they were received. The controller's readiness follows it.
    platform::Event<bool> Initialized;
    /// Raised at once when settings were received or found missing (remote variables update).
    platform::Event<bool> RemoteSettingsReceived;

    /// Initialized has been raised at least once.
    bool IsInitialized() const { return _isInitialized; }
    /// A settings object is available (from the backend or from storage).
    bool IsRemoteSettingsReceived() const { return _isRemoteSettingsReceived; }

    /// Runs `action` at once when initialized; otherwise once, when Initialized is next raised
    /// (whatever its flag).
    void DoAfterInitialized(std::function<void()> action);
    /// Sets IsRemoteSettingsReceived, raises RemoteSettingsReceived, then after one physics step
    /// of scaled game time (keyed "gmRemoteSettingsInitialization") sets IsInitialized and raises
    /// Initialized.
    void SetRemoteSettingsReceived(bool isSuccess);

    // Typed lookups. Before settings are received each writes the error line
    // "VanRemoteSettings did NOT received!" and returns its default.
    virtual bool HasKey(const std::string& key) = 0;
    virtual int32_t GetInt(const std::string& key, int32_t defaultValue) = 0;
    virtual float GetFloat(const std::string& key, float defaultValue) = 0;
    virtual bool GetBool(const std::string& key, bool defaultValue) = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) = 0;
    /// The object under `key`, or `defaultValue` when the key is absent or not an object.
    virtual nlohmann::json GetObject(const std::string& key, const nlohmann::json& defaultValue) = 0;
    /// The list under `key` with each element converted to T (elements that do not convert are
    /// skipped); `defaultValue` when the key is absent, the converted list is empty, or the value
    /// is not a list (then after the error line "Incoming object is NOT list!!!!").
    template <class T>
    std::vector<T> GetArray(const std::string& key, const std::vector<T>& defaultValue);

    VanLog Log{"VanRemoteSettingsProvider", DebugLevels::Info};

protected:
    /// The raw value under `key`, nullptr when absent. Only called once settings are received.
    virtual const nlohmann::json* RawValue(const std::string& key) const = 0;

    bool _isInitialized = false;
    bool _isRemoteSettingsReceived = false;

private:
    template <class T>
    static bool Convert(const nlohmann::json& value, T& out);
};

template <class T>
bool VanRemoteSettingsProvider::Convert(const nlohmann::json& value, T& out) {
    if constexpr (std::is_same_v<T, std::string>) {
        out = VanGmHelper::ValueText(value);
        return !value.is_null();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (value.is_boolean()) {
            out = value.get<bool>();
            return true;
        }
        return false;
    } else if constexpr (std::is_integral_v<T>) {
        if (auto v = VanGmHelper::ToInt32(value)) {
            out = static_cast<T>(*v);
            return true;
        }
        return false;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (value.is_number()) {
            out = value.get<T>();
            return true;
        }
        return false;
    } else {
        try {
            out = value.get<T>();
            return true;
        } catch (const nlohmann::json::exception&) {
            return false;
        }
    }
}

template <class T>
std::vector<T> VanRemoteSettingsProvider::GetArray(const std::string& key,
                                                   const std::vector<T>& defaultValue) {
    std::vector<T> fallback = defaultValue;
    if (!_isRemoteSettingsReceived) {
        Log.Error("VanRemoteSettings did NOT received!");
        return fallback;
    }
    const nlohmann::json* value = RawValue(key);
    if (!value) {
        return fallback;
    }
    if (!value->is_array()) {
        Log.Error("Incoming object is NOT list!!!!");
        return fallback;
    }
    std::vector<T> converted;
    for (const auto& element : *value) {
        T item{};
        if (Convert(element, item)) {
            converted.push_back(std::move(item));
        }
    }
    return converted.empty() ? fallback : converted;
}

} // namespace vantor
