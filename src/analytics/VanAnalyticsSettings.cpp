/*
 * Turns the settings file into a checked VanAnalyticsSettings value, or into one error message.
 * Load reads the optional switches through two small lambdas that share an ok flag, and treats the
 * developer key as mandatory. It fills a local object and returns it only when every check has
 * passed, so a caller never sees half-read settings. Nothing takes effect until Apply passes the
 * engine switch to the service.
 */
#include "analytics/VanAnalyticsSettings.h"

#include "platform/json/Json.h"
#include "platform/services/AnalyticsServices.h"

namespace vantor {

bool VanAnalyticsSettings::IsValidDevToken(const std::string& token) {
    if (token.size() != 22) {
        return false;
    }
    // Explicit ranges keep the check independent of the locale and reject every byte outside
    // ASCII. A 22-byte text with one hyphen fails here, while a 21-letter one already failed on
    // size.
    for (const char c : token) {
        const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alphanumeric) {
            return false;
        }
    }
    return true;
}

std::optional<VanAnalyticsSettings> VanAnalyticsSettings::Load(const std::filesystem::path& file,
                                                               std::string& error) {
    const std::string where = file.string();
    const std::optional<nlohmann::json> read = platform::Json::ReadObjectFile(file, error);
    if (!read) {
        return std::nullopt;
    }
    const nlohmann::json& root = *read;

    VanAnalyticsSettings settings;
    bool ok = true;
    // An absent path keeps the default in `out`, whereas a present value of the wrong type is an
    // error. Once ok is false, later calls do nothing, so the first error message survives.
    auto optionalBool = [&](const char* path, bool& out) {
        if (ok && platform::Json::Find(root, path)) {
            auto value = platform::Json::GetBool(root, path);
            if (!value) {
                error = where + ": " + value.Error();
                ok = false;
                return;
            }
            out = *value;
        }
    };
    auto optionalString = [&](const char* path, std::string& out) {
        if (ok && platform::Json::Find(root, path)) {
            auto value = platform::Json::GetString(root, path);
            if (!value) {
                error = where + ": " + value.Error();
                ok = false;
                return;
            }
            out = *value;
        }
    };

    // Checked separately from the later optional fields, because a failure in the token step would
    // otherwise overwrite this message.
    optionalBool("engineAnalytics.enabled", settings.EngineAnalyticsEnabled);
    if (!ok) {
        return std::nullopt;
    }
    // Read without the Find test used for optional fields: a missing key ends the load.
    auto token = platform::Json::GetString(root, "attribution.devToken");
    if (!token) {
        error = where + ": " + token.Error();
        return std::nullopt;
    }
    if (!IsValidDevToken(*token)) {
        // The value itself stays out of the message: it is a key.
        error = where + ": attribution.devToken: expected 22 letters and digits, found a text of " +
                std::to_string(token->size()) + " characters";
        return std::nullopt;
    }
    settings.DevToken = *token;
    // One check after the three calls is enough, since the first failure makes the others skip.
    optionalString("attribution.universalLinking.subDomain", settings.UniversalLinking.SubDomain);
    optionalBool("attribution.universalLinking.isTargetingAndroid",
                 settings.UniversalLinking.isTargetingAndroid);
    optionalString("attribution.universalLinking.pathPrefix", settings.UniversalLinking.PathPrefix);
    if (!ok) {
        return std::nullopt;
    }
    return settings;
}

void VanAnalyticsSettings::Apply() const {
    platform::EngineAnalyticsService::Instance().SetEnabled(EngineAnalyticsEnabled);
}

} // namespace vantor
