#include "debug/SROptions.h"

#include "analytics/VanAnalyticsController.h"
#include "backend/VanGm.h"
#include "backend/VanGmConfig.h"
#include "backend/VanGmReporting.h"
#include "data/JenkinsBuffer.h"
#include "data/ProjectSettingsBuffer.h"
#include "data/player/PlayerData.h"
#include "data/stats/PlayerStats.h"
#include "foundation/VanLog.h"
#include "platform/device/Device.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Engine.h"
#include "platform/services/AnalyticsServices.h"
#include "screens/GameContentTypes.h"
#include "screens/GameOverPanel.h"
#include "screens/elements/LeaderboardTableElement.h"
#include "screens/navigation/Nav.h"

namespace stompix {

namespace {

using platform::DebugOption;
using platform::DebugOptionKind;

const vantor::VanLog& Log() {
    static const vantor::VanLog log("SROptions", vantor::DebugLevels::Debug);
    return log;
}

bool PlayerRecordOpen() {
    if (PlayerStats::IsInitialized()) {
        return true;
    }
    Log().Warning("The player record is not open yet.");
    return false;
}

DebugOption Text(std::string category, std::string name, std::string displayName,
                 std::function<std::string()> read) {
    DebugOption o;
    o.category = std::move(category);
    o.name = std::move(name);
    o.displayName = std::move(displayName);
    o.kind = DebugOptionKind::ReadOnly;
    o.read = std::move(read);
    return o;
}

DebugOption Number(std::string category, std::string name, std::string displayName, std::function<int()> get,
                   std::function<void(int)> set, int sortPriority = DebugOption{}.sortPriority) {
    DebugOption o;
    o.category = std::move(category);
    o.name = std::move(name);
    o.displayName = std::move(displayName);
    o.kind = DebugOptionKind::EditableInt;
    o.getInt = std::move(get);
    o.setInt = std::move(set);
    o.sortPriority = sortPriority;
    return o;
}

DebugOption Button(std::string category, std::string name, std::string displayName,
                   std::function<void()> press, int sortPriority = DebugOption{}.sortPriority) {
    DebugOption o;
    o.category = std::move(category);
    o.name = std::move(name);
    o.displayName = std::move(displayName);
    o.kind = DebugOptionKind::Button;
    o.press = std::move(press);
    o.sortPriority = sortPriority;
    return o;
}

} // namespace

SROptions& SROptions::Current() {
    static SROptions current;
    return current;
}

void SROptions::ResetStatics() {
    Current().PropertyChanged.Clear();
    Current().InterfacePropertyChangedEventHandler.Clear();
}

void SROptions::OnStartup() {
    platform::DebugOptionRegistry::Instance().Register(ContainerName, Current().Options());
}

void SROptions::OnPropertyChanged(const std::string& propertyName) {
    PropertyChanged.Invoke(this, propertyName);
    InterfacePropertyChangedEventHandler.Invoke(this, PropertyChangedEventArgs{propertyName});
}

std::vector<platform::DebugOption> SROptions::Options() {
    const std::string jenkins = "Jenkins Informations";
    const std::string player = "Player Settings Informations";
    const std::string gamePlay = "GamePlay";
    const std::string abTest = "AbTest";
    const std::string analytics = "AnalyticsTest";
    const std::string leaderboard = "Leaderboard";
    return {
        Text(jenkins, "ItemName", "ItemName", [this] { return ItemName(); }),
        Text(jenkins, "BuildNumber", "BuildNumber", [this] { return BuildNumber(); }),
        Text(jenkins, "BuildParameters", "BuildParameters", [this] { return BuildParameters(); }),
        Text(player, "BundleIdentifier", "BundleIdentifier", [this] { return BundleIdentifier(); }),
        Text(player, "BundleVersion", "BundleVersion", [this] { return BundleVersion(); }),
        Text(player, "BundleVersionCode", "BundleVersionCode", [this] { return BundleVersionCode(); }),
        Button("Device Options", "ClearStoredPrefs", "ClearStoredPrefs", [this] { ClearStoredPrefs(); }),
        Text(gamePlay, "PlayerId", "PlayerId", [this] { return PlayerId(); }),
        Text(gamePlay, "ConnectedServer", "ConnectedServer", [this] { return ConnectedServer(); }),
        Number(
            gamePlay, "Level", "Level", [this] { return Level(); }, [this](int v) { SetLevel(v); }),
        Number(
            abTest, "AbTestId", "ABTestId", [this] { return AbTestId(); }, [this](int v) { SetAbTestId(v); },
            4),
        Number(
            abTest, "AbTestGroup", "ABTestGroup", [this] { return AbTestGroup(); },
            [this](int v) { SetAbTestGroup(v); }, 5),
        Button(
            abTest, "UpdateAbTest", "Update AbTest", [this] { UpdateAbTest(); }, 6),
        Button(
            abTest, "ClearAbTest", "Clear AbTest", [this] { ClearAbTest(); }, 7),
        Text(analytics, "IsEmberAnalyticsEnabled", "IsEmberAnalyticsEnabled",
             [this] { return IsEmberAnalyticsEnabled(); }),
        Button(analytics, "SendStringAndIntParameter", "SendStringAndIntParameter",
               [this] { SendStringAndIntParameter(); }),
        Button(analytics, "SendOnlyStringParameter", "SendOnlyStringParameter",
               [this] { SendOnlyStringParameter(); }),
        Text(leaderboard, "LeagueData", "LeagueData", [this] { return LeagueData(); }),
        Number(
            leaderboard, "League", "League", [this] { return League(); }, [this](int v) { SetLeague(v); }),
        Number(
            leaderboard, "PositionInTheLeague", "PositionInTheLeague",
            [this] { return PositionInTheLeague(); }, [this](int v) { SetPositionInTheLeague(v); }),
    };
}

std::string SROptions::ItemName() const {
    return JenkinsBuffer::ItemName;
}

std::string SROptions::BuildNumber() const {
    return JenkinsBuffer::BuildNumber;
}

std::string SROptions::BuildParameters() const {
    std::string text = JenkinsBuffer::BuildParameters;
    for (char& c : text) {
        if (c == ',') {
            c = '\n';
        }
    }
    return text;
}

std::string SROptions::BundleIdentifier() const {
    return platform::Device::BundleId();
}

std::string SROptions::BundleVersion() const {
    return ProjectSettingsBuffer::BundleVersion;
}

std::string SROptions::BundleVersionCode() const {
    return ProjectSettingsBuffer::BundleVersionCode;
}

void SROptions::ClearStoredPrefs() {
    DeleteStoredPrefsAndQuit();
}

std::string SROptions::PlayerId() const {
    const int64_t id = vantor::VanGm::PlayerId();
    return id == 0 ? "Not Initialized yet." : std::to_string(id);
}

std::string SROptions::ConnectedServer() const {
    return std::string("GM") + " : " + vantor::VanGm::VanGmTrackerUrl;
}

int SROptions::Level() const {
    return PlayerStats::IsInitialized() ? PlayerData::Instance().PlayerLevel() : 0;
}

void SROptions::SetLevel(int value) {
    if (PlayerRecordOpen()) {
        PlayerData::Instance().SetPlayerLevel(value);
    }
}

int SROptions::AbTestId() const {
    const vantor::VanGmConfig* config = vantor::VanGm::Config();
    return config ? config->AbTestId() : 0;
}

void SROptions::SetAbTestId(int value) {
    if (vantor::VanGmConfig* config = vantor::VanGm::Config()) {
        config->SetAbTestId(value);
    }
}

int SROptions::AbTestGroup() const {
    const vantor::VanGmConfig* config = vantor::VanGm::Config();
    return config ? config->AbTestGroup() : 0;
}

void SROptions::SetAbTestGroup(int value) {
    if (vantor::VanGmConfig* config = vantor::VanGm::Config()) {
        config->SetAbTestGroup(value);
    }
}

void SROptions::UpdateAbTest() {
    if (vantor::VanGmReporting* reporting = vantor::VanGm::Reporting()) {
        reporting->UpdateAbTestAttributes(AbTestId(), AbTestGroup(), &SROptions::OnAbTestUpdateCompleted);
    }
}

void SROptions::ClearAbTest() {
    if (vantor::VanGmReporting* reporting = vantor::VanGm::Reporting()) {
        reporting->UpdateAbTestAttributes(0, 0, &SROptions::OnAbTestUpdateCompleted);
    }
}

std::string SROptions::IsEmberAnalyticsEnabled() const {
    return platform::EngineAnalyticsService::Instance().Enabled() ? "True" : "False";
}

void SROptions::SendStringAndIntParameter() {
    vantor::VanAnalyticsController::Report(
        "Test Event 1", std::nullopt,
        vantor::AnalyticsParameters{{"TestKey1", "TestValue1"}, {"TestKey2", 33}});
}

void SROptions::SendOnlyStringParameter() {
    vantor::VanAnalyticsController::Report(
        "Test Event 2", std::nullopt,
        vantor::AnalyticsParameters{{"TestKey1", "TestValue1"}, {"TestKey2", "TestValue2"}});
}

std::string SROptions::LeagueData() const {
    vantor::PanelManager* panels = vantor::Nav::Panel();
    if (!panels) {
        return "";
    }
    platform::Ref<vantor::ContentBase> view;
    if (!panels->Definitions().TryGetValue(GameContentTypes::GameOverPanel, view)) {
        return "";
    }
    const auto* gameOver = dynamic_cast<const GameOverPanel*>(view.Get());
    const LeaderboardTableElement* table = gameOver ? gameOver->GetLeaderboardTableElement() : nullptr;
    if (!table) {
        return "";
    }
    std::string text;
    for (const stompix::LeagueData& league : table->GetLeagueData()) {
        text += "\nLeague Name: " + league.LeagueName;
        text += "\nTotal Competitors: " + std::to_string(league.PlayerCount);
        text += "\nMin Progress: " + std::to_string(league.MINProgressAmount);
        text += "\nMax Progress: " + std::to_string(league.MAXProgressAmount) + "\n";
    }
    return text;
}

int SROptions::League() const {
    return PlayerStats::IsInitialized() ? PlayerData::Instance().LeaderboardLeagueIndex() : 0;
}

void SROptions::SetLeague(int value) {
    if (PlayerRecordOpen()) {
        PlayerData::Instance().SetLeaderboardLeagueIndex(value);
    }
}

int SROptions::PositionInTheLeague() const {
    return PlayerStats::IsInitialized() ? PlayerData::Instance().LeaderboardPosition() : 0;
}

void SROptions::SetPositionInTheLeague(int value) {
    if (PlayerRecordOpen()) {
        PlayerData::Instance().SetLeaderboardPosition(value);
    }
}

void SROptions::OnAbTestUpdateCompleted(bool success) {
    if (success) {
        DeleteStoredPrefsAndQuit();
    }
}

void SROptions::DeleteStoredPrefsAndQuit() {
    platform::Device::Quit();
    if (platform::Engine* engine = platform::Engine::Current()) {
        engine->Quit();
    }
    platform::Prefs::DeleteAll();
}

} // namespace stompix
