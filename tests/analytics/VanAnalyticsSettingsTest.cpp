/*
 * Checks the settings loader against the game's own content file and against broken files written
 * to a temporary directory, then checks that applied settings reach the engine's analytics
 * service. A failed Load gives a result that tests false and an error text opening with the file's
 * path. The last test sets the switch by hand and needs no file.
 */
#include "analytics/VanAnalyticsSettings.h"

#include "platform/services/AnalyticsServices.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

using vantor::VanAnalyticsSettings;

namespace {

TEST(VanAnalyticsSettings, TheGamesSettingsFileCarriesAUsableKey) {
    std::string error;
    const auto settings = VanAnalyticsSettings::Load(STOMPIX_SOURCE_DIR "/content/analytics.json", error);
    ASSERT_TRUE(settings) << error;
    EXPECT_TRUE(VanAnalyticsSettings::IsValidDevToken(settings->DevToken));
    EXPECT_TRUE(settings->EngineAnalyticsEnabled);
    EXPECT_FALSE(settings->UniversalLinking.SubDomain.empty());
}

TEST(VanAnalyticsSettings, AWrongFileNamesThePathAndNeverTheKey) {
    testsupport::TempDir dir;
    struct Case {
        std::string text;
        std::string expected; // after "<file>: "
    };
    const std::vector<Case> cases = {
        {R"({"attribution":{"devToken":"Hq8TzLw3PdKx9NvRbJ2sY"}})",
         "attribution.devToken: expected 22 letters and digits, found a text of 21 characters"},
        {R"({"attribution":{"devToken":"Hq8TzLw3PdKx9NvRbJ2s-e"}})",
         "attribution.devToken: expected 22 letters and digits, found a text of 22 characters"},
        {R"({"attribution":{}})", "attribution.devToken: missing"},
        {R"({"attribution":{"devToken":7}})", "attribution.devToken: expected string, found integer"},
        {R"({"engineAnalytics":{"enabled":"yes"},"attribution":{"devToken":"Hq8TzLw3PdKx9NvRbJ2sYe"}})",
         "engineAnalytics.enabled: expected boolean, found string"},
        {R"([])", "(root): expected object, found array"},
    };
    for (const auto& c : cases) {
        const auto file = dir / "analytics.json";
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // Load opens it. Each case truncates and reuses the same file.
        std::ofstream(file) << c.text;
        std::string error;
        EXPECT_FALSE(VanAnalyticsSettings::Load(file, error)) << c.text;
        EXPECT_EQ(error, file.string() + ": " + c.expected) << c.text;
        // These 20 characters begin every key text in the cases, so even a partly quoted key would
        // be caught.
        EXPECT_EQ(error.find("Hq8TzLw3PdKx9NvRbJ2s"), std::string::npos);
    }
    std::string error;
    EXPECT_FALSE(VanAnalyticsSettings::Load(dir / "missing.json", error));
    EXPECT_EQ(error, (dir / "missing.json").string() + ": cannot be read");
}

TEST(VanAnalyticsSettings, ApplyPutsTheEngineServiceSwitchInForce) {
    VanAnalyticsSettings settings;
    settings.EngineAnalyticsEnabled = false;
    // Off comes first, then on: whatever state the shared service starts in, one of the two calls
    // has to change it.
    settings.Apply();
    EXPECT_FALSE(platform::EngineAnalyticsService::Instance().Enabled());
    settings.EngineAnalyticsEnabled = true;
    settings.Apply();
    EXPECT_TRUE(platform::EngineAnalyticsService::Instance().Enabled());
}

} // namespace
