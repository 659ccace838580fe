/*
 * Turns a JSON settings file into a settings value and then layers outside values over two of its
 * fields. Load checks the keys one after another and gives up at the first bad one, so the caller
 * gets either a complete value or nullopt with an error text. ApplyOverrides is meant to run on a
 * loaded value: it changes the base URL and CA file in place, and it is also the step that trims
 * the URL's trailing slashes.
 */
#include "backend/VanGmSettingsFile.h"

#include "platform/json/Json.h"

#include <cstdlib>

namespace vantor {

std::optional<VanGmSettingsFile> VanGmSettingsFile::Load(const std::filesystem::path& file,
                                                         std::string& error) {
    const std::string where = file.string();
    const std::optional<nlohmann::json> read = platform::Json::ReadObjectFile(file, error);
    if (!read) {
        return std::nullopt;
    }
    const nlohmann::json& root = *read;
    VanGmSettingsFile settings;
    auto fail = [&](const std::string& why) {
        error = where + ": " + why;
        return std::nullopt;
    };
    auto url = platform::Json::GetString(root, "baseUrl");
    if (!url) {
        return fail(url.Error());
    }
    settings.BaseUrl = *url;
    auto gameId = platform::Json::GetInt(root, "gameId");
    if (!gameId) {
        return fail(gameId.Error());
    }
    settings.GameId = *gameId;
    auto secret = platform::Json::GetString(root, "secretKey");
    if (!secret) {
        return fail(secret.Error());
    }
    settings.SecretKey = *secret;
    // The whole section may be absent, which leaves the GameSettings defaults. If it is present it
    // must be an object. The object itself is only checked, because the lookups below start again
    // at the root with dotted paths.
    if (platform::Json::Find(root, "gameSettings")) {
        auto object = platform::Json::GetObject(root, "gameSettings");
        if (!object) {
            return fail(object.Error());
        }
        // An absent key counts as success and leaves the default in place; only a present value of
        // the wrong type fails.
        auto optionalString = [&](const char* path, std::string& out) -> bool {
            if (!platform::Json::Find(root, path)) {
                return true;
            }
            auto v = platform::Json::GetString(root, path);
            if (!v) {
                error = where + ": " + v.Error();
                return false;
            }
            out = *v;
            return true;
        };
        auto optionalBool = [&](const char* path, bool& out) -> bool {
            if (!platform::Json::Find(root, path)) {
                return true;
            }
            auto v = platform::Json::GetBool(root, path);
            if (!v) {
                error = where + ": " + v.Error();
                return false;
            }
            out = *v;
            return true;
        };
        GameSettings& g = settings.LocalGameSettings;
        // The chain stops at the first failure, so the error text names that key.
        if (!optionalString("gameSettings.appStoreId", g.AppStoreId) ||
            !optionalBool("gameSettings.persistentProgressEnabled", g.PersistentProgressEnabled) ||
            !optionalBool("gameSettings.subscriptionEnabled", g.SubscriptionEnabled) ||
            !optionalBool("gameSettings.legacyMarketingEnabled", g.LegacyMarketingEnabled)) {
            return std::nullopt;
        }
    }
    return settings;
}

void VanGmSettingsFile::ApplyOverrides(const std::string& commandLineUrl,
                                       const std::string& commandLineCaFile) {
    // A variable set to an empty text counts as unset.
    if (const char* url = std::getenv("STOMPIX_BACKEND_URL"); url && *url) {
        BaseUrl = url;
    }
    if (const char* ca = std::getenv("STOMPIX_CA_FILE"); ca && *ca) {
        CaFile = ca;
    }
    if (!commandLineUrl.empty()) {
        BaseUrl = commandLineUrl;
    }
    if (!commandLineCaFile.empty()) {
        CaFile = commandLineCaFile;
    }
    // One slash joins the base URL and the endpoint name.
    while (!BaseUrl.empty() && BaseUrl.back() == '/') {
        // "/tracker//" ends as "/tracker". This also runs when nothing was overridden.
        BaseUrl.pop_back();
    }
}

} // namespace vantor
