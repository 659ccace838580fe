/*
 * Drives the remote settings provider and the variables bound to it without a server. Settings
 * come from a backend answer or, when the connection is missing or fails, from the copy stored
 * under "settings". Either way the provider updates existing variables at once and raises
 * Initialized a little later, so tests must step the engine before they check readiness. Lookups
 * made before any settings arrive return the caller's default.
 */
#include "backend/VanGmRemoteSettings.h"

#include "BackendFixture.h"
#include "backend/RemoteBool.h"
#include "backend/RemoteFloat.h"
#include "backend/RemoteInt.h"
#include "backend/RemoteString.h"

using namespace backendtest;
using vantor::RemoteBool;
using vantor::RemoteFloat;
using vantor::RemoteInt;
using vantor::RemoteString;
using vantor::VanGm;

namespace {

// The provider on a bare engine, fed by hand.
class RemoteSettings : public BackendTest {
protected:
    // Boots an engine with an empty scene: it gives the provider frames to run its delayed work
    // in, but starts no app that would feed settings by itself.
    void SetUp() override {
        BackendTest::SetUp();
        engine = std::make_unique<platform::Engine>();
        engine->Scenes().Register("Main", [](platform::Scene&) {});
        engine->Boot("Main");
    }
    vantor::VanGmRemoteSettings& Provider() { return *VanGm::RemoteSettings(); }
    // The settings are a JSON text inside the JSON answer, not a nested object, so the provider
    // parses them in a second step. This also lets a test pass any text.
    static nlohmann::json Answer(const std::string& settingsText) {
        return nlohmann::json{{"ServerReturnCode", 0}, {"playerId", 1}, {"settings", settingsText}};
    }
};

TEST_F(RemoteSettings, LookupsBeforeArrivalLogAndReturnDefaults) {
    RemoteInt interval("idfaAuthorizationInterval", 3);
    EXPECT_EQ(Provider().GetInt("idfaAuthorizationInterval", 3), 3);
    EXPECT_FALSE(Provider().HasKey("idfaAuthorizationInterval"));
    EXPECT_EQ(Provider().GetArray<int>("list", {1, 2}), (std::vector<int>{1, 2}));
    // One line for each of the three lookups above; creating the variable does not add one.
    EXPECT_EQ(capture.Count("[VanRemoteSettingsProvider] : VanRemoteSettings did NOT received!"), 3);
    EXPECT_EQ(interval.Value, 3);
    EXPECT_FALSE(interval.IsUpdated());
}

TEST_F(RemoteSettings, TypedLookupsReadTheValueTexts) {
    Provider().VanGmOnInitialized(Answer(R"({"n": 4, "f": 0.5, "nf": "x", "b": "TRUE", "s": "hi",
        "o": {"k": 1}, "list": [1, "2", "x", 3.0], "strings": [], "notList": 5, "idfaAuthorizationInterval": "abc"})"),
                                  VanGm::GameSettings());
    auto& p = Provider();
    EXPECT_TRUE(p.IsRemoteSettingsReceived());
    EXPECT_EQ(p.GetInt("n", 9), 4);
    EXPECT_EQ(p.GetInt("nf", 9), 0); // present but not a number: 0, not the default
    EXPECT_EQ(p.GetInt("missing", 9), 9);
    EXPECT_FLOAT_EQ(p.GetFloat("f", 9), 0.5f);
    EXPECT_TRUE(p.GetBool("b", false));
    // The key exists but its text "hi" is not a true value, so the result is false and not the
    // default true.
    EXPECT_FALSE(p.GetBool("s", true));
    EXPECT_EQ(p.GetString("n", ""), "4");
    EXPECT_EQ(p.GetObject("o", nlohmann::json::object()), (nlohmann::json{{"k", 1}}));
    // A number is not an object, so here the default does come back, unlike GetInt on a text that
    // is no number.
    EXPECT_EQ(p.GetObject("n", nlohmann::json{{"d", 0}}), (nlohmann::json{{"d", 0}}));
    // Elements are converted one by one: the text "2" and 3.0 become integers, and "x" is left out
    // instead of becoming 0.
    EXPECT_EQ(p.GetArray<int>("list", {}), (std::vector<int>{1, 2, 3}));
    // An empty list counts as no value and gives the default.
    EXPECT_EQ(p.GetArray<std::string>("strings", {"d"}), (std::vector<std::string>{"d"}));
    EXPECT_EQ(p.GetArray<int>("notList", {7}), (std::vector<int>{7}));
    EXPECT_TRUE(capture.Contains("[VanRemoteSettingsProvider] : Incoming object is NOT list!!!!"));

    // The key exists but does not read as a number: the variable becomes 0, not its default 3.
    RemoteInt interval("idfaAuthorizationInterval", 3);
    EXPECT_EQ(interval.Value, 0);
    EXPECT_TRUE(interval.IsUpdated());
    RemoteFloat f("f", 1);
    RemoteString s("s", "d");
    RemoteBool missing("nope", true);
    EXPECT_EQ(f.ConvertToString(), "0.5");
    EXPECT_EQ(std::string(s), "hi");
    EXPECT_TRUE(missing.Value);
    EXPECT_TRUE(capture.Contains("[RemoteVariable] : Key: 'nope' does not exist in VanRemoteSettings."));
    // The text is stored as it was received, spaces included, and not written anew from the parsed
    // settings.
    EXPECT_EQ(platform::Prefs::GetString("settings").substr(0, 8), R"({"n": 4,)");
}

TEST_F(RemoteSettings, StoredCopyFirstThenTheFreshOneAndReadinessOneStepLater) {
    platform::Prefs::SetString("settings", R"({"idfaAuthorizationInterval": 8})");
    RemoteInt interval("idfaAuthorizationInterval", 3);
    int updates = 0;
    interval.ValueUpdated.Subscribe([&] { ++updates; });
    std::vector<bool> initialized;
    Provider().Initialized.Subscribe([&](bool ok) { initialized.push_back(ok); });

    // This status makes the provider fall back to the stored copy. The variable changes during the
    // call, while readiness has to wait for the engine.
    VanGm::SetStatus(VanGm::InitializationStatus::WaitingToConnectInternet);
    EXPECT_EQ(interval.Value, 8);
    EXPECT_FALSE(Provider().IsInitialized());
    // Ready one physics step (0.02 s of game time) after the delayed call's first step.
    engine->Frame(0.01f);
    engine->Frame(0.01f);
    EXPECT_FALSE(Provider().IsInitialized());
    // The first two frames add up to 0.02 s and are still too early; these 0.015 s bring the next
    // physics step.
    engine->Frame(0.015f);
    EXPECT_TRUE(Provider().IsInitialized());

    VanGm::Initialized.Invoke(Answer(R"({"idfaAuthorizationInterval": 2})"), VanGm::GameSettings());
    EXPECT_EQ(interval.Value, 2);
    // One update for the stored 8 and one for the fresh 2.
    EXPECT_EQ(updates, 2);
    engine->Step(0.05f, 2);
    // Initialized is raised once for each source, so a subscriber must cope with a second call.
    EXPECT_EQ(initialized, (std::vector<bool>{true, true}));

    // A variable made after the settings arrived takes the value at once.
    RemoteInt late("idfaAuthorizationInterval", 3);
    EXPECT_EQ(late.Value, 2);
}

TEST_F(RemoteSettings, AnAnswerWithoutSettingsKeepsWhatAnEarlierFallbackGave) {
    platform::Prefs::SetString("settings", R"({"k": 1})");
    Provider(); // listening from here on
    // The fallback reads the stored copy now, so k is 1 from here on.
    VanGm::SetStatus(VanGm::InitializationStatus::Failed);
    // Changes the stored text behind the provider's back. A result of 2 below would mean that the
    // answer without settings had read the store again.
    platform::Prefs::SetString("settings", R"({"k": 2})");
    Provider().VanGmOnInitialized(nlohmann::json{{"ServerReturnCode", 0}}, VanGm::GameSettings());
    EXPECT_EQ(Provider().GetInt("k", 0), 1);
}

TEST_F(RemoteSettings, AnAnswerWithoutSettingsAndNoEarlierFallbackStillInitializes) {
    platform::Prefs::SetString("settings", R"({"k": 2})");
    // Nothing was loaded before this, so the answer without settings makes the provider read the
    // stored copy, where k is 2.
    Provider().VanGmOnInitialized(nlohmann::json{{"ServerReturnCode", 0}}, VanGm::GameSettings());
    engine->Step(0.05f, 2);
    EXPECT_TRUE(Provider().IsInitialized());
    EXPECT_EQ(Provider().GetInt("k", 0), 2);
}

TEST_F(RemoteSettings, ASettingsTextTooLargeToKeepIsUsedButNotStored) {
    platform::Prefs::SetString("settings", R"({"k": 1})");
    // The padding alone is as long as the limit, so the whole text is over it whatever the
    // constant is.
    std::string large =
        R"({"k": 2, "pad": ")" + std::string(vantor::VanGmRemoteSettings::MaxStoredBytes, 'x') + "\"}";
    Provider().VanGmOnInitialized(Answer(large), VanGm::GameSettings());
    EXPECT_EQ(Provider().GetInt("k", 0), 2);
    EXPECT_EQ(platform::Prefs::GetString("settings"), R"({"k": 1})") << "the last copy that fits stays";
    EXPECT_TRUE(capture.Contains("are used in this run but not stored (at most 262144)"));
}

TEST_F(RemoteSettings, AStoredTextThatDoesNotParseIsSetAsideNotUsed) {
    platform::Prefs::SetString("settings", R"({"k": 2,)");
    RemoteInt k("k", 5);
    std::vector<bool> initialized;
    Provider().Initialized.Subscribe([&](bool ok) { initialized.push_back(ok); });
    Provider().InitializeInOfflineMode();
    engine->Step(0.05f, 2);
    // Readiness is still announced, with false, so subscribers are not left waiting when there is
    // nothing usable.
    EXPECT_EQ(initialized, (std::vector<bool>{false}));
    EXPECT_FALSE(Provider().IsRemoteSettingsReceived());
    EXPECT_EQ(k.Value, 5);
    EXPECT_FALSE(platform::Prefs::HasKey("settings"));
    // The text moves to a second key unchanged, and with "settings" gone a later start won't meet
    // it again.
    EXPECT_EQ(platform::Prefs::GetString("settings.unreadable"), R"({"k": 2,)");
    EXPECT_TRUE(capture.Contains("Stored remote settings \"settings\" are not a JSON object"));
}

} // namespace
