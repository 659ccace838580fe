/*
 * Holds the settings object that comes with the backend's initialize answer and serves it by key
 * through typed getters. A usable answer is put in force and, unless too large, stored. When the
 * connection waits or fails, or the answer holds nothing usable, InitializeInOfflineMode loads the
 * stored copy instead. An answer that arrives after such a fallback still replaces the settings.
 * The getters return the caller's default before settings are received or when the key is missing.
 */
#include "backend/VanGmRemoteSettings.h"

#include "backend/detail/InvariantText.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"

#include <algorithm>
#include <cctype>

namespace vantor {

using platform::Prefs;

namespace {

constexpr const char* UnreadableSuffix = ".unreadable";

std::string Lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // A blank text has to leave here: substr with npos as its start would throw.
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

VanGmRemoteSettings::VanGmRemoteSettings() {
    _initializedToken = VanGm::Initialized.Subscribe(
        [this](const nlohmann::json& parameters, const VanGmGameSettings& settings) {
            VanGmOnInitialized(parameters, settings);
        });
    _statusToken = VanGm::StatusChanged.Subscribe(
        [this](VanGm::InitializationStatus status) { VanGmOnStatusChanged(status); });
}

VanGmRemoteSettings::~VanGmRemoteSettings() {
    Unsubscribe();
}

// Can be called repeatedly: a token is reset once used, so the destructor does nothing more after
// an answer has been handled.
void VanGmRemoteSettings::Unsubscribe() {
    if (_initializedToken) {
        VanGm::Initialized.Unsubscribe(_initializedToken);
        _initializedToken = {};
    }
    if (_statusToken) {
        VanGm::StatusChanged.Unsubscribe(_statusToken);
        _statusToken = {};
    }
}

void VanGmRemoteSettings::VanGmOnInitialized(const nlohmann::json& parameters, const VanGmGameSettings&) {
    // Only the first initialize answer is handled. Dropping the status subscription too keeps a
    // later connection failure from putting the stored copy over fresh settings.
    Unsubscribe();
    const auto it = parameters.is_object() ? parameters.find(_remoteSettingsKey) : parameters.end();
    if (!parameters.is_object() || it == parameters.end()) {
        Log.Debug("Server did NOT return any RemoteSettings");
    } else {
        std::string text;
        nlohmann::json settings;
        // The settings may come as an object or as a string containing JSON. A string that parses
        // to something else, such as [1,2], leaves settings null and fails the object check below.
        if (it->is_string()) {
            text = it->get<std::string>();
            auto parsed = platform::Json::Parse(text);
            if (parsed && parsed->is_object()) {
                settings = std::move(parsed).Value();
            }
        } else if (it->is_object()) {
            settings = *it;
            text = platform::Json::Serialize(settings);
        }
        if (settings.is_object()) {
            _settings = std::move(settings);
            // The limit affects only the stored copy; the settings are already in force at this
            // point. A string is stored as received, an object in serialized form.
            if (text.size() <= MaxStoredBytes) {
                Prefs::SetString(_remoteSettingsKey, text);
            } else {
                // Read again at every start: a copy this large is not kept, the last one stays.
                platform::Log::Error("Remote settings of " + std::to_string(text.size()) +
                                     " bytes are used in this run but not stored (at most " +
                                     std::to_string(MaxStoredBytes) + ")");
            }
            SetRemoteSettingsReceived(true);
            return;
        }
        // Not stored: a broken copy must not replace the last good one.
        platform::Log::Error(
            "Remote settings of the initialize answer are not a JSON object and are not used");
    }
    // Without usable settings the game would wait for them forever: the stored copy stands in,
    // unless it already did earlier in this run (then the values in force stay).
    if (!_fellBackThisRun) {
        InitializeInOfflineMode();
    }
}

// Other states are ignored and the subscription stays. The first waiting or failed state removes
// it, so the fallback runs once from here, while the Initialized subscription stays to take a late
// answer.
void VanGmRemoteSettings::VanGmOnStatusChanged(VanGm::InitializationStatus status) {
    if (status != VanGm::InitializationStatus::WaitingToConnectInternet &&
        status != VanGm::InitializationStatus::Failed) {
        return;
    }
    if (_statusToken) {
        VanGm::StatusChanged.Unsubscribe(_statusToken);
        _statusToken = {};
    }
    InitializeInOfflineMode();
}

void VanGmRemoteSettings::InitializeInOfflineMode() {
    // Set even when no stored copy turns out to be usable, so a later answer without settings does
    // not repeat the attempt.
    _fellBackThisRun = true;
    bool usable = false;
    if (Prefs::HasKey(_remoteSettingsKey)) {
        const std::string text = Prefs::GetString(_remoteSettingsKey);
        auto parsed = platform::Json::Parse(text);
        if (parsed && parsed->is_object()) {
            _settings = std::move(parsed).Value();
            usable = true;
        } else {
            const std::string aside = std::string(_remoteSettingsKey) + UnreadableSuffix;
            platform::Log::Error(std::string("Stored remote settings \"") + _remoteSettingsKey +
                                 "\" are not a JSON object (" + (parsed ? "not an object" : parsed.Error()) +
                                 "); kept aside as \"" + aside + "\" and not used");
            // Moving the broken text aside means the next start finds no key and does not report
            // it again. Both changes go in one batch.
            Prefs::Batch([&] {
                Prefs::SetString(aside, text);
                Prefs::DeleteKey(_remoteSettingsKey);
            });
        }
    }
    // Reports the outcome in either case: false means there was no stored copy or it could not be
    // read, and _settings is left as it was.
    SetRemoteSettingsReceived(usable);
}

bool VanGmRemoteSettings::CheckReceived() {
    if (!_isRemoteSettingsReceived) {
        Log.Error("VanRemoteSettings did NOT received!");
        return false;
    }
    return true;
}

// The pointer leads into _settings and is valid only until the settings are replaced. A key whose
// value is JSON null still counts as present, so HasKey returns true for it.
const nlohmann::json* VanGmRemoteSettings::RawValue(const std::string& key) const {
    if (!_settings.is_object()) {
        return nullptr;
    }
    const auto it = _settings.find(key);
    return it == _settings.end() ? nullptr : &*it;
}

bool VanGmRemoteSettings::HasKey(const std::string& key) {
    return CheckReceived() && RawValue(key) != nullptr;
}

int32_t VanGmRemoteSettings::GetInt(const std::string& key, int32_t defaultValue) {
    if (!CheckReceived()) {
        return defaultValue;
    }
    const nlohmann::json* value = RawValue(key);
    if (!value) {
        return defaultValue;
    }
    // The default covers a missing key, not a bad value: with a default of 3, a missing key gives
    // 3, but a text that is not a number gives 0. GetFloat follows the same rule.
    return detail::ParseInt32(VanGmHelper::ValueText(*value)).value_or(0);
}

float VanGmRemoteSettings::GetFloat(const std::string& key, float defaultValue) {
    if (!CheckReceived()) {
        return defaultValue;
    }
    const nlohmann::json* value = RawValue(key);
    if (!value) {
        return defaultValue;
    }
    return detail::ParseFloat(VanGmHelper::ValueText(*value)).value_or(0.0f);
}

bool VanGmRemoteSettings::GetBool(const std::string& key, bool defaultValue) {
    if (!CheckReceived()) {
        return defaultValue;
    }
    const nlohmann::json* value = RawValue(key);
    if (!value) {
        return defaultValue;
    }
    // Case and surrounding blanks do not matter, so " True " is true. Any other text, "1" and
    // "yes" included, is false even when the default is true.
    const std::string text = Lower(Trimmed(VanGmHelper::ValueText(*value)));
    return text == "true";
}

std::string VanGmRemoteSettings::GetString(const std::string& key, const std::string& defaultValue) {
    if (!CheckReceived()) {
        return defaultValue;
    }
    const nlohmann::json* value = RawValue(key);
    // Values of other JSON types are returned as text too, through ValueText, rather than replaced
    // by the default.
    return value ? VanGmHelper::ValueText(*value) : defaultValue;
}

nlohmann::json VanGmRemoteSettings::GetObject(const std::string& key, const nlohmann::json& defaultValue) {
    nlohmann::json fallback = defaultValue;
    if (!CheckReceived()) {
        return fallback;
    }
    const nlohmann::json* value = RawValue(key);
    // Unlike the number getters, a present value of the wrong type, such as an array or a string,
    // gives the default. The result is a copy, so changing it does not touch the settings.
    return value && value->is_object() ? *value : fallback;
}

} // namespace vantor
