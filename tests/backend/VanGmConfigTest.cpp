/*
 * Checks how the client config derives its values from the preferences store, the device and the
 * advertising service, and how server settings merge into local ones. The fixture here boots only
 * an engine, with no server, HTTP client or controller, and the tests build the config directly.
 * Preferences are the shared state: a test writes a key, then reads it back through a config, so
 * the order of writes and constructions matters.
 */
#include "backend/VanGmConfig.h"

#include "BackendFixture.h"
#include "backend/VanGmGameSettings.h"

using namespace backendtest;
using vantor::VanGmConfig;
using vantor::VanGmGameSettings;

namespace {

class Config : public BackendTest {
protected:
    // The base set-up must come first, since it opens the preferences and fixes the device values
    // and the clock. The engine is stored in the fixture's own member, so the inherited tear-down
    // shuts it down.
    void SetUp() override {
        BackendTest::SetUp();
        engine = std::make_unique<platform::Engine>();
        engine->Scenes().Register("Main", [](platform::Scene&) {});
        engine->Boot("Main");
    }
};

TEST_F(Config, FirstRunMarksTheInstallAndFixesTheDeviceId) {
    VanGmConfig first(1, "k");
    EXPECT_TRUE(first.IsFirstSession());
    // The default of -1 tells a missing key apart from the stored 0 that marks later runs.
    EXPECT_EQ(platform::Prefs::GetInt("gmIsFirstTime", -1), 0);
    EXPECT_EQ(platform::Prefs::GetString("gmInitialLaunchTime"), "05 March 2024");
    EXPECT_EQ(first.UserAge(), 0);
    EXPECT_EQ(first.DeviceId(), platform::Device::UniqueId());
    EXPECT_EQ(first.DeviceId().size(), 32u);
    EXPECT_EQ(first.DeviceId().find("0123456789abcdef"), std::string::npos); // never the machine id itself

    // The stored id wins over a recomputed one (updates keep the id).
    platform::Prefs::SetString("gmDeviceId", "kept-id");
    VanGmConfig second(1, "k");
    EXPECT_FALSE(second.IsFirstSession());
    EXPECT_EQ(second.DeviceId(), "kept-id");
}

TEST_F(Config, UserAgeCountsFromMidnightOfTheFirstLaunchDay) {
    // Installed at 23:30 UTC the evening before: one day old at 08:00.
    platform::Prefs::SetInt("gmIsFirstTime", 0);
    // The stored text has a day but no time, so counting starts at midnight: 32 hours to 08:00 on
    // 5 March give 1 day, where 8.5 hours from 23:30 would give 0.
    platform::Prefs::SetString("gmInitialLaunchTime", "04 March 2024");
    VanGmConfig config(1, "k");
    EXPECT_EQ(config.UserAge(), 1);
    platform::Prefs::SetString("gmInitialLaunchTime", "not a date");
    // The same object answers differently now, so the age is worked out from the stored text on
    // each call; text that is no date gives 0.
    EXPECT_EQ(config.UserAge(), 0);
}

TEST_F(Config, TheAllZeroAdvertisingIdIsClearedAndRaisesNothing) {
    VanGmConfig config(1, "k");
    int raised = 0;
    VanGmConfig::AdvertisingIdReceived.Subscribe([&] { ++raised; });
    // Stored after construction and before the frame, so the empty id below shows that the zero
    // answer overwrote an older id.
    platform::Prefs::SetString("gmAdvertisingId", "stale");
    engine->Frame(0.1f); // the platform answers in the next frame (with the zero id here)
    EXPECT_TRUE(config.IsAdvertisingIdReceived());
    EXPECT_EQ(config.AdvertisingId(), "");
    EXPECT_EQ(raised, 0);
    config.OnAdvertisingIdReceived("38400000-8cf0-11bd-b23e-10b96e40000d", true, "");
    EXPECT_EQ(config.AdvertisingId(), "38400000-8cf0-11bd-b23e-10b96e40000d");
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(config.GetNonEmptyRefSource(), "Organic");
}

TEST(GameSettingsMerge, ServerCopyReplacesSwitchesAndKeepsAbsentTexts) {
    VanGmGameSettings local("local-store-id", true, true, true);
    local.liveTuneEnabled = true;
    local.minClientVersion = 1.5f;
    local.CopyFrom(
        VanGmGameSettings::FromJson(nlohmann::json{{"trackProgress", true}, {"minClientVersion", 0}}));
    EXPECT_EQ(local.AppStoreId(), "local-store-id");
    EXPECT_FALSE(local.LiveTuneEnabled());        // absent: off
    EXPECT_FALSE(local.LegacyMarketingEnabled()); // absent: off
    EXPECT_TRUE(local.TrackProgress());
    EXPECT_FLOAT_EQ(local.MinClientVersion(), 1.5f); // 0 keeps the local value
    EXPECT_TRUE(local.PersistentProgressEnabled);    // never copied
    local.CopyFrom(
        VanGmGameSettings::FromJson(nlohmann::json{{"appStoreId", "srv"}, {"minClientVersion", 2.0}}));
    EXPECT_EQ(local.AppStoreId(), "srv");
    EXPECT_FLOAT_EQ(local.MinClientVersion(), 2.0f);
}

} // namespace
