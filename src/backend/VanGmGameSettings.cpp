/*
 * Turns the server's JSON settings into a settings object and lays it over the local one. FromJson
 * records a missing string as nullopt, and CopyFrom reads that as "keep mine", so the two must
 * agree on what absence means. Switches have no such third state: whatever FromJson produced for
 * them, even from a missing key, overwrites the local value. The string getters go through Text,
 * which hides absence from callers.
 */
#include "backend/VanGmGameSettings.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace vantor {

VanGmGameSettings::VanGmGameSettings(std::string appStoreId_, bool legacyMarketingEnabled_,
                                     bool subscriptionEnabled_, bool persistentProgressEnabled_)
    : appStoreId(std::move(appStoreId_)), subscriptionEnabled(subscriptionEnabled_),
      legacyMarketingEnabled(legacyMarketingEnabled_), PersistentProgressEnabled(persistentProgressEnabled_) {
}

VanGmGameSettings VanGmGameSettings::FromJson(const nlohmann::json& object) {
    VanGmGameSettings s;
    // An empty string in the JSON still counts as present, so a later CopyFrom blanks the local
    // value with it.
    auto text = [&](const char* key) -> std::optional<std::string> {
        if (object.is_object()) {
            if (auto it = object.find(key); it != object.end() && it->is_string()) {
                return it->get<std::string>();
            }
        }
        return std::nullopt;
    };
    // Accepts true/false or an integer, so 1 and -1 read as true and 0 as false; 1.0 or "true"
    // reads as false.
    auto flag = [&](const char* key) {
        if (object.is_object()) {
            if (auto it = object.find(key); it != object.end()) {
                if (it->is_boolean()) {
                    return it->get<bool>();
                }
                if (it->is_number_integer()) {
                    return it->get<int64_t>() != 0;
                }
            }
        }
        return false;
    };
    // A default-constructed object holds present, empty strings; each must be overwritten, with
    // nullopt if need be, or CopyFrom would erase local values.
    s.adjustFirstOpenEvent = text("adjustFirstOpenEvent");
    s.adjustFirstLevelCompletedEvent = text("adjustFirstLevelCompletedEvent");
    s.adjustInterstitialAttemptEvent = text("adjustInterstitialAttemptEvent");
    s.adjustInterstitialShowEvent = text("adjustInterstitialShowEvent");
    s.adjustRewardedShowEvent = text("adjustRewardedShowEvent");
    s.adjustPaymentInitEvent = text("adjustPaymentInitEvent");
    s.adjustGiftEvent = text("adjustGiftEvent");
    s.appStoreId = text("appStoreId");
    if (object.is_object()) {
        // A version sent as text, such as "1.5", is not a number and leaves 0, which CopyFrom
        // ignores.
        if (auto it = object.find("minClientVersion"); it != object.end() && it->is_number()) {
            s.minClientVersion = it->get<float>();
        }
    }
    s.trackProgress = flag("trackProgress");
    s.pushEnabled = flag("pushEnabled");
    s.liveTuneEnabled = flag("liveTuneEnabled");
    s.subscriptionEnabled = flag("subscriptionEnabled");
    s.leaderboardEnabled = flag("leaderboardEnabled");
    s.legacyMarketingEnabled = flag("legacyMarketingEnabled");
    return s;
}

void VanGmGameSettings::CopyFrom(const VanGmGameSettings& other) {
    auto take = [](std::optional<std::string>& mine, const std::optional<std::string>& theirs) {
        if (theirs) {
            mine = theirs;
        }
    };
    take(adjustFirstOpenEvent, other.adjustFirstOpenEvent);
    take(adjustFirstLevelCompletedEvent, other.adjustFirstLevelCompletedEvent);
    take(adjustInterstitialAttemptEvent, other.adjustInterstitialAttemptEvent);
    take(adjustInterstitialShowEvent, other.adjustInterstitialShowEvent);
    take(adjustRewardedShowEvent, other.adjustRewardedShowEvent);
    take(adjustPaymentInitEvent, other.adjustPaymentInitEvent);
    take(adjustGiftEvent, other.adjustGiftEvent);
    take(appStoreId, other.appStoreId);
    // The server can raise or lower the minimum but cannot reset it to 0: with 1.5 held locally, a
    // 0 leaves 1.5.
    if (std::fabs(other.minClientVersion) > std::numeric_limits<float>::denorm_min()) {
        minClientVersion = other.minClientVersion;
    }
    trackProgress = other.trackProgress;
    pushEnabled = other.pushEnabled;
    liveTuneEnabled = other.liveTuneEnabled;
    subscriptionEnabled = other.subscriptionEnabled;
    leaderboardEnabled = other.leaderboardEnabled;
    legacyMarketingEnabled = other.legacyMarketingEnabled;
}

const std::string& VanGmGameSettings::Text(const std::optional<std::string>& value) {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string empty;
    return value ? *value : empty;
}

} // namespace vantor
