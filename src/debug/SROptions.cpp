/*
 * Turns the game's debug facts, values and actions into option records and hands them to the
 * debug-option registry at start-up. Options builds each record around closures that call back
 * into the container, then attaches ranges and availability checks to those that need them. Reads
 * fall back to 0 or a fixed text when their source is not there, while writes do nothing. The two
 * A/B buttons meet in SendAbTest, whose answer arrives later through a callback and, when the
 * backend accepted, ends in the wipe and quit. The state itself lives in the player record, the
 * backend client and the preferences, not in the container.
 */
#include "debug/SROptions.h"

#include "analytics/VanAnalyticsController.h"
#include "backend/VanGm.h"
#include "backend/VanGmConfig.h"
#include "backend/VanGmReporting.h"
#include "data/JenkinsBuffer.h"
#include "data/ProjectSettingsBuffer.h"
#include "data/player/PlayerData.h"
#include "data/player/StatKeys.h"
#include "data/stats/IntStat.h"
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

#include <algorithm>

namespace stompix {

namespace {

using platform::DebugOption;
using platform::DebugOptionKind;

// A local static is built at the first call, so the log can be used whatever order the program's
// other statics are built in.
const vantor::VanLog& Log() {
    static const vantor::VanLog log("SROptions", vantor::DebugLevels::Debug);
    return log;
}

// The check used by the setters. Unlike RecordClosed it writes a warning, so it belongs on write
// paths; the getters ask PlayerStats directly and stay quiet however often a panel reads them.
bool PlayerRecordOpen() {
    if (PlayerStats::IsInitialized()) {
        return true;
    }
    Log().Warning("The player record is not open yet.");
    return false;
}

// Availability checks return a reason, and an empty string means the option can be used now.
std::string RecordClosed() {
    return PlayerStats::IsInitialized() ? "" : "the player record is not open";
}

// The values a stat of the player record takes.
void StatRange(DebugOption& o, const char* key) {
    // Without an open record the option keeps the default limits of DebugOption. The limits are
    // read once, when the list is built, and do not follow a record opened later.
    if (!PlayerStats::IsInitialized()) {
        return;
    }
    // Only an IntStat carries integer limits. A key that is not found as one leaves the option's
    // limits as they were.
    if (const auto* stat = dynamic_cast<const IntStat*>(PlayerStats::Stats().Find(key))) {
        o.minValue = stat->Min();
        o.maxValue = stat->Max();
    }
}

// Checks for the configuration only. That is enough for editing the A/B numbers, which change
// values in memory and need no player id.
std::string NoBackendClient() {
    return vantor::VanGm::Config() ? ""
                                   : "the game-management backend client is not running (headless play runs "
                                     "it only with --backend-url)";
}

// Completes the sentence begun in BackendNotInitialized, so each text is a clause without a
// capital or a full stop.
std::string StatusText(vantor::VanGm::InitializationStatus status) {
    using S = vantor::VanGm::InitializationStatus;
    switch (status) {
    case S::Failed:
        return "its last try failed; it tries again every 10 s";
    case S::NotStarted:
        return "it has not started";
    case S::Initializing:
        return "it is waiting for the server's answer";
    case S::RetryingToSolveConnectionProblems:
        return "it cannot reach the server and is trying again";
    case S::WaitingToConnectInternet:
        return "it is waiting for a connection";
    // Leaves the switch for the text below: a client that counts as initialized by status but is
    // still refused is reported as having no player id.
    case S::Initialized:
        break;
    }
    return "it has no player id";
}

// The A/B buttons need a client that has its player id; the update is sent only then.
std::string BackendNotInitialized() {
    // A missing client is reported first, because its status would say nothing useful to the
    // reader.
    if (std::string why = NoBackendClient(); !why.empty()) {
        return why;
    }
    return vantor::VanGm::IsInitialized()
               ? ""
               : "the backend client has not initialized (" + StatusText(vantor::VanGm::Status()) + ")";
}

// Tells whether waiting can help. Only the two states before the first answer count; a failed or
// retrying client is refused at once instead of being waited for.
bool BackendStarting() {
    using S = vantor::VanGm::InitializationStatus;
    const S status = vantor::VanGm::Status();
    return vantor::VanGm::Config() && (status == S::NotStarted || status == S::Initializing);
}

// Text, Number and Button each fill only the callbacks that their kind uses, so the kind and the
// callbacks must be changed together.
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

// The default priority is taken from a fresh DebugOption, so options that give none sort the same
// as those made by Text, which never sets it.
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

// Sets the plain press callback only. A button whose work ends later also needs pressWithOutcome,
// which Options adds afterwards.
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

// Clears the subscribers but keeps the container itself, so closures that captured its address in
// the registry still point to a living object.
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

// The closures capture this, so the container must outlive the returned records; OnStartup meets
// that by using the static one. The order of the initializer matters, since it is the order within
// a category.
std::vector<platform::DebugOption> SROptions::Options() {
    const std::string jenkins = "Jenkins Informations";
    const std::string player = "Player Settings Informations";
    const std::string gamePlay = "GamePlay";
    const std::string abTest = "AbTest";
    const std::string analytics = "AnalyticsTest";
    const std::string leaderboard = "Leaderboard";
    std::vector<DebugOption> options = {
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
    // What each option takes and needs, so that nothing is reported done that did not happen.
    const auto option = [&options](const std::string& name) -> DebugOption& {
        // The result is dereferenced without a test, so each name looked up below must match a
        // name in the list above exactly. Renaming an option means changing both places. The
        // references stay valid because the vector does not grow after this point.
        return *std::find_if(options.begin(), options.end(),
                             [&](const DebugOption& o) { return o.name == name; });
    };
    // The checks are stored as functions, not as results, so the answer reflects the moment of
    // asking and not the moment of registration.
    for (const char* name : {"Level", "League", "PositionInTheLeague"}) {
        option(name).unavailable = &RecordClosed;
    }
    // Without this check a set would be dropped silently by the setter, which does nothing when
    // there is no configuration.
    for (const char* name : {"AbTestId", "AbTestGroup"}) {
        option(name).unavailable = &NoBackendClient;
    }
    // Sending needs more than editing does: an initialized client. The second check lets a caller
    // wait for one that is still starting rather than refuse.
    for (const char* name : {"UpdateAbTest", "ClearAbTest"}) {
        option(name).unavailable = &BackendNotInitialized;
        option(name).availableSoon = &BackendStarting;
    }
    StatRange(option("Level"), StatKeys::PlayerLevel);
    StatRange(option("PositionInTheLeague"), StatKeys::LeaderboardPosition);
    // The league is an index into the game-over table's leagues (-1: not entered yet).
    DebugOption& league = option("League");
    league.minValue = -1;
    // With 5 leagues the range becomes -1 to 4. With no table to count, the upper limit stays at
    // the default, because a count of 0 would otherwise give -1 and allow nothing but "not
    // entered".
    if (const size_t leagues = LeagueCount(); leagues > 0) {
        league.maxValue = static_cast<int>(leagues) - 1;
    }
    // Added beside the plain press callback, which calls the same method without an outcome. This
    // form lets the caller follow the request until the backend has answered.
    option("UpdateAbTest").pressWithOutcome = [this](DebugOption::Outcome done) {
        UpdateAbTest(std::move(done));
    };
    option("ClearAbTest").pressWithOutcome = [this](DebugOption::Outcome done) {
        ClearAbTest(std::move(done));
    };
    return options;
}

std::string SROptions::ItemName() const {
    return JenkinsBuffer::ItemName;
}

std::string SROptions::BuildNumber() const {
    return JenkinsBuffer::BuildNumber;
}

// Works on a copy, so the stored parameters keep their commas. For example "A=1,B=2" is shown as
// "A=1" and "B=2" on two lines; a space after a comma would stay at the start of the next line.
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

// An id of 0 stands for "none yet", so it is never shown as a number.
std::string SROptions::PlayerId() const {
    const int64_t id = vantor::VanGm::PlayerId();
    return id == 0 ? "Not Initialized yet." : std::to_string(id);
}

std::string SROptions::ConnectedServer() const {
    return std::string("GM") + " : " + vantor::VanGm::VanGmTrackerUrl;
}

// Reads 0 while the record is closed without logging, unlike the setter.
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

// Changes the configuration in memory and sends nothing; UpdateAbTest reads the value back from
// there when it is pressed.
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

// Reads the assignment at the moment of the press. Without a configuration both values read 0, but
// SendAbTest then refuses, so those zeros are not sent as a clear.
void SROptions::UpdateAbTest(platform::DebugOption::Outcome outcome) {
    SendAbTest(AbTestId(), AbTestGroup(), std::move(outcome));
}

void SROptions::ClearAbTest(platform::DebugOption::Outcome outcome) {
    SendAbTest(0, 0, std::move(outcome));
}

// The common path of both buttons. It repeats the availability check because a press may come
// directly, without the registry's check, and the client's state may have changed since.
void SROptions::SendAbTest(int id, int group, platform::DebugOption::Outcome outcome) {
    vantor::VanGmReporting* reporting = vantor::VanGm::Reporting();
    // Two things can stop the sending: a client that is not ready, which gives its reason, or a
    // ready client without a reporting object, for which the reason is empty and a fixed text is
    // used.
    if (const std::string why = BackendNotInitialized(); !why.empty() || !reporting) {
        Log().Warning("The A/B test assignment is not sent: " + (why.empty() ? "no reporting client" : why));
        // The outcome is optional: a plain press passes none and leaves only the warning. When
        // given, it must be called on this path too, or whoever waits would run into the timeout.
        if (outcome) {
            outcome(why.empty() ? "no reporting client" : why);
        }
        return;
    }
    // The outcome moves into the callback because the answer can come after this method has
    // returned. An empty string reports success and any other text is the reason for the failure.
    reporting->UpdateAbTestAttributes(id, group, [outcome = std::move(outcome)](bool success) {
        // The wipe and quit come last: whoever waits hears the outcome first.
        if (outcome) {
            outcome(success ? "" : "the backend did not accept the update");
        }
        OnAbTestUpdateCompleted(success);
    });
}

std::string SROptions::IsEmberAnalyticsEnabled() const {
    return platform::EngineAnalyticsService::Instance().Enabled() ? "True" : "False";
}

void SROptions::SendStringAndIntParameter() {
    // Sends one text value and one integer value, so both kinds of parameter go through the
    // reporting path. SendOnlyStringParameter is the counterpart with two texts.
    vantor::VanAnalyticsController::Report(
        "Test Event 1", std::nullopt,
        vantor::AnalyticsParameters{{"TestKey1", "TestValue1"}, {"TestKey2", 33}});
}

void SROptions::SendOnlyStringParameter() {
    vantor::VanAnalyticsController::Report(
        "Test Event 2", std::nullopt,
        vantor::AnalyticsParameters{{"TestKey1", "TestValue1"}, {"TestKey2", "TestValue2"}});
}

namespace {

// Finds the table through the panel definitions, so the game-over screen need not be showing. Each
// link may be absent, and then the result is null; the callers look it up anew each time and do
// not keep the pointer.
const LeaderboardTableElement* LeagueTable() {
    vantor::PanelManager* panels = vantor::Nav::Panel();
    if (!panels) {
        return nullptr;
    }
    platform::Ref<vantor::ContentBase> view;
    if (!panels->Definitions().TryGetValue(GameContentTypes::GameOverPanel, view)) {
        return nullptr;
    }
    // A null view or a view of another type both give null here.
    const auto* gameOver = dynamic_cast<const GameOverPanel*>(view.Get());
    return gameOver ? gameOver->GetLeaderboardTableElement() : nullptr;
}

} // namespace

size_t SROptions::LeagueCount() const {
    const LeaderboardTableElement* table = LeagueTable();
    return table ? table->GetLeagueData().size() : 0;
}

std::string SROptions::LeagueData() const {
    const LeaderboardTableElement* table = LeagueTable();
    if (!table) {
        return "";
    }
    std::string text;
    // The type is qualified because inside the class the plain name LeagueData means this method.
    for (const stompix::LeagueData& league : table->GetLeagueData()) {
        text += "\nLeague Name: " + league.LeagueName;
        text += "\nTotal Competitors: " + std::to_string(league.PlayerCount);
        text += "\nMin Progress: " + std::to_string(league.MINProgressAmount);
        // Each entry starts and ends with a line break, so a blank line separates two leagues and
        // the whole text begins with an empty line.
        text += "\nMax Progress: " + std::to_string(league.MAXProgressAmount) + "\n";
    }
    return text;
}

// The 0 given for a closed record is also a valid league index, so only the option's availability
// check tells the two apart.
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

// Passes the value on as given; the limits set in Options belong to the option record and are not
// applied here.
void SROptions::SetPositionInTheLeague(int value) {
    if (PlayerRecordOpen()) {
        PlayerData::Instance().SetLeaderboardPosition(value);
    }
}

// A refused update leaves the stored preferences and the running app as they are, so the button
// can be pressed again.
void SROptions::OnAbTestUpdateCompleted(bool success) {
    if (success) {
        DeleteStoredPrefsAndQuit();
    }
}

void SROptions::DeleteStoredPrefsAndQuit() {
    platform::Device::Quit();
    // There may be no current engine; the wipe below runs either way.
    if (platform::Engine* engine = platform::Engine::Current()) {
        engine->Quit();
    }
    platform::Prefs::DeleteAll();
}

} // namespace stompix
