#include "platform/json/Json.h"
#include "platform/services/AnalyticsServices.h"
#include "platform/services/DebugOptionRegistry.h"
#include "platform/services/OutsideSdks.h"
#include "platform/services/ServiceRecorder.h"
#include "support/EngineFixture.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Keeps what the conversion callbacks deliver, so a test can tell success from failure and count
// the calls. The app-open callbacks are left empty because no test here looks at them.
struct Receiver : IConversionDataReceiver {
    void onConversionDataSuccess(const std::string& d) override { data.push_back(d); }
    void onConversionDataFail(const std::string& e) override { errors.push_back(e); }
    void onAppOpenAttribution(const std::string&) override {}
    void onAppOpenAttributionFailure(const std::string&) override {}
    std::vector<std::string> data;
    std::vector<std::string> errors;
};

class Services : public testsupport::EngineTest {
protected:
    Services() {
        // The test's name is part of the folder name, which keeps the files of different tests in
        // this fixture apart.
        dir = fs::temp_directory_path() /
              ("stompix-services-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Files left by an earlier run would make the SDK see a known device, and the first-launch
        // checks would fail.
        fs::remove_all(dir);
        fs::create_directories(dir);
        ServiceRecorder::Instance().Open((dir / "events.jsonl").string());
        ServiceRecorder::Instance().ClearRecent();
    }
    ~Services() override {
        // Closed before the folder is removed, since its output file lies inside.
        ServiceRecorder::Instance().Close();
        AttributionSdk::Instance().Reset();
        SocialSdk::Instance().Reset();
        fs::remove_all(dir);
    }
    // One start of the attribution SDK as a fresh process would do it.
    std::string StartAttribution(Receiver& r) {
        AttributionSdk& sdk = AttributionSdk::Instance();
        // Forgets what the SDK holds in memory but leaves the files in the folder. That is how a
        // second start with the same folder finds the saved id and is no longer a first launch.
        sdk.Reset();
        sdk.SetDataDirectory(dir.string());
        sdk.InitSdk("Hq8TzLw3PdKx9NvRbJ2sYe", "com.vantor.stompix", &r);
        sdk.StartSdk();
        EXPECT_TRUE(r.data.empty()) << "callbacks arrive on a later frame";
        engine.Frame(0.01f);
        // An empty string means that no success callback came. It does not parse as JSON, so a
        // caller that asserts on the parsed value fails there.
        return r.data.empty() ? "" : r.data.back();
    }
    fs::path dir;
};

} // namespace

TEST_F(Services, OrganicConversionDataIsFirstLaunchOnlyOnce) {
    Receiver first;
    auto a = Json::Parse(StartAttribution(first));
    ASSERT_TRUE(a);
    EXPECT_EQ((*a)["af_status"], "Organic");
    EXPECT_EQ((*a)["is_first_launch"], true);
    const std::string id = AttributionSdk::Instance().GetAppsFlyerId();

    Receiver second;
    auto b = Json::Parse(StartAttribution(second));
    ASSERT_TRUE(b);
    // The first start saved its state, so the flag is now false although this receiver is new.
    EXPECT_EQ((*b)["is_first_launch"], false);
    EXPECT_EQ(AttributionSdk::Instance().GetAppsFlyerId(), id) << "the SDK's id is stable across starts";
}

TEST_F(Services, ConversionDataFileIsUsedAndABrokenOneReportsFailure) {
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the SDK starts and reads it.
    std::ofstream(dir / "attribution.json")
        << R"({"af_status":"Non-organic","media_source":"ads","click_time":"x"})";
    Receiver r;
    auto data = Json::Parse(StartAttribution(r));
    ASSERT_TRUE(data);
    EXPECT_EQ((*data)["af_status"], "Non-organic");
    // The file has no such field: the SDK adds it to the data it was given.
    EXPECT_EQ((*data)["is_first_launch"], true);

    // Unreadable data is reported once through the failure callback and is not replaced by the
    // organic default, so the success list stays empty.
    std::ofstream(dir / "attribution.json", std::ios::trunc) << "{not json";
    Receiver broken;
    StartAttribution(broken);
    EXPECT_TRUE(broken.data.empty());
    ASSERT_EQ(broken.errors.size(), 1u);
}

TEST_F(Services, RecordsGoToTheJsonLinesFileWithoutTheDeveloperKey) {
    Receiver r;
    StartAttribution(r);
    GameAnalyticsService::Instance().Reset();
    GameAnalyticsService::Instance().SetCustomId("42");
    GameAnalyticsService::Instance().Initialize();
    GameAnalyticsService::Instance().NewDesignEvent("Test Event 1:TestKey1_TestValue1");
    EngineAnalyticsService::Instance().CustomEvent("FirstOpen", nlohmann::json::object());
    // Closing finishes the file before it is read back below.
    ServiceRecorder::Instance().Close();

    std::ifstream in(dir / "events.jsonl");
    std::vector<nlohmann::json> lines;
    std::string line;
    while (std::getline(in, line)) {
        // The text searched for must be the same as the key passed to InitSdk in the fixture. If
        // only one of them is changed, this check no longer tests anything.
        EXPECT_EQ(line.find("Hq8TzLw3PdKx9NvRbJ2sYe"), std::string::npos) << "the key is never recorded";
        auto parsed = Json::Parse(line);
        ASSERT_TRUE(parsed) << line;
        lines.push_back(*parsed);
    }
    std::vector<std::string> calls;
    for (const auto& l : lines) {
        calls.push_back(l["service"].get<std::string>() + "." + l["call"].get<std::string>());
    }
    // The list is complete and in call order, so an extra, missing or moved record fails the test.
    // The callback's record lies between the start of the SDK and the analytics calls because a
    // frame was run in between.
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "Attribution.InitSdk", "Attribution.StartSdk", "Attribution.onConversionDataSuccess",
                         "GameAnalytics.SetCustomId", "GameAnalytics.Initialize",
                         "GameAnalytics.NewDesignEvent", "EngineAnalytics.CustomEvent"}));
    // Index 5 is the sixth record above, the design event. Its name must come back unchanged, with
    // its spaces and colon.
    EXPECT_EQ(lines[5]["eventName"], "Test Event 1:TestKey1_TestValue1");
}

TEST_F(Services, AStateWriteThatFailsKeepsTheDevicesIdentity) {
    Receiver first;
    StartAttribution(first);
    const std::string id = AttributionSdk::Instance().GetAppsFlyerId();
    // Read after a good start, this is the content that the failed write must leave untouched.
    const std::string saved = *Json::ReadFile(dir / "attribution-sdk.json");

    // The disk is full: the temporary file takes no byte.
    fs::create_symlink("/dev/full", dir / "attribution-sdk.json.tmp");
    // Writing to /dev/full always fails for lack of space. The link stands under the name of the
    // SDK's temporary file, so its next state write runs into that error.
    Receiver second;
    StartAttribution(second);
    EXPECT_EQ(*Json::ReadFile(dir / "attribution-sdk.json"), saved);
    // symlink_status looks at the link itself and not at the device it points to, so this proves
    // that the temporary entry was removed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "attribution-sdk.json.tmp")));

    // With the link gone, a normal start must still find the old state: the same id, and not a
    // first launch.
    Receiver third;
    auto data = Json::Parse(StartAttribution(third));
    ASSERT_TRUE(data);
    EXPECT_EQ((*data)["is_first_launch"], false);
    EXPECT_EQ(AttributionSdk::Instance().GetAppsFlyerId(), id);
}

TEST_F(Services, ARecordAfterATornLastLineStartsALineOfItsOwn) {
    // The recorder has to let go of the file before the test overwrites it, and it is opened again
    // afterwards to append.
    ServiceRecorder::Instance().Close();
    // A record cut off in the middle, with no line end, as a process that died while writing would
    // leave it.
    std::ofstream(dir / "events.jsonl", std::ios::trunc) << "{\"service\":\"Social\",\"call\":\"In";
    ServiceRecorder::Instance().Open((dir / "events.jsonl").string());
    ServiceRecorder::Instance().Record("Social", "Init");
    ServiceRecorder::Instance().Record("Social", "ActivateApp");
    ServiceRecorder::Instance().Close();

    std::ifstream in(dir / "events.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // The torn line plus two records. Had the first record been appended directly to the torn
    // text, there would be two lines and that record would not parse.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FALSE(Json::Parse(lines[0])) << "the torn line stays as it was";
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_TRUE(Json::Parse(lines[i])) << lines[i];
    }
}

TEST_F(Services, SocialSdkInitializesOnTheNextFrameOrFails) {
    SocialSdk& sdk = SocialSdk::Instance();
    int done = 0;
    sdk.Init([&] { ++done; }, nullptr);
    EXPECT_FALSE(sdk.IsInitialized());
    engine.Frame(0.01f);
    EXPECT_TRUE(sdk.IsInitialized());
    // The callback is counted only after the frame, because Init returns before the SDK is ready.
    EXPECT_EQ(done, 1);
    sdk.Reset();
    sdk.SetFailNextInit(true);
    sdk.Init([&] { ++done; }, nullptr);
    engine.Frame(0.01f);
    EXPECT_FALSE(sdk.IsInitialized());
    // The callback comes after a failed start as well. Callers must therefore ask IsInitialized
    // and not take the call itself as success.
    EXPECT_EQ(done, 2);
}

TEST(DebugOptionRegistry, SortsByCategoryThenPriorityAndAppliesCommands) {
    DebugOptionRegistry reg;
    int level = 3;
    int presses = 0;
    std::string offline;
    DebugOption levelOption;
    levelOption.category = "GamePlay";
    levelOption.name = levelOption.displayName = "Level";
    levelOption.kind = DebugOptionKind::EditableInt;
    levelOption.getInt = [&] { return level; };
    levelOption.setInt = [&](int v) { level = v; };
    // Both ends belong to the range: 1 and 500 are allowed, while 0 and 501 are refused in the
    // cases below.
    levelOption.minValue = 1;
    levelOption.maxValue = 500;
    DebugOption clear;
    clear.category = "AbTest";
    clear.name = "ClearAbTest";
    clear.displayName = "Clear AbTest";
    clear.sortPriority = 7;
    clear.kind = DebugOptionKind::Button;
    clear.press = [&] { ++presses; };
    // Returns the reason why the option cannot be used now. No text means it can be pressed, and
    // any text refuses the press and is quoted in the reply.
    clear.unavailable = [&] { return offline; };
    DebugOption id;
    id.category = "AbTest";
    id.name = "AbTestId";
    id.displayName = "ABTestId";
    id.sortPriority = 4;
    // With a reader and no setter the option can be shown but not changed, so "AbTestId=1" is
    // refused.
    id.read = [] { return std::string("12"); };
    reg.Register("Game", {levelOption, clear, id});
    std::vector<std::string> order;
    for (const auto* o : reg.Sorted()) {
        order.push_back(o->name);
    }
    // Within AbTest, priority 4 comes before 7 although that option was registered later. GamePlay
    // stays ahead of AbTest, so categories are not put in alphabetical order.
    EXPECT_EQ(order, (std::vector<std::string>{"Level", "AbTestId", "ClearAbTest"}));

    // One command with its expected outcome and exact reply. Options are found by name or by
    // display name, and the reply uses the name: "Clear AbTest" answers "ClearAbTest pressed".
    struct Case {
        std::string command;
        bool ok;
        std::string text;
    };
    const std::vector<Case> cases{
        {"Level", true, "Level = 3"},
        {"Level=7", true, "Level = 7"},
        {"Level=seven", false, "debug option 'Level' takes a whole number, not 'seven'"},
        {"Level=", false, "debug option 'Level' takes a whole number, not ''"},
        {"Level=7x", false, "debug option 'Level' takes a whole number, not '7x'"},
        {"Level=0", false, "debug option 'Level' takes a whole number from 1 to 500, not '0'"},
        {"Level=501", false, "debug option 'Level' takes a whole number from 1 to 500, not '501'"},
        {"Level=-99999999999999999999", false,
         "debug option 'Level' takes a whole number from 1 to 500, not '-99999999999999999999'"},
        {"ABTestId", true, "AbTestId = 12"},
        {"AbTestId=1", false, "debug option 'AbTestId' cannot be set"},
        {"Clear AbTest", true, "ClearAbTest pressed"},
        {"Nope", false, "no debug option named 'Nope'"},
    };
    // The cases share one registry and run in order. Level=7 takes effect and the refused values
    // after it must not, which the check for 7 after the loop confirms. The number too large for
    // an integer is reported as out of range, not as malformed.
    for (const auto& c : cases) {
        const auto r = reg.Apply(c.command);
        EXPECT_EQ(r.ok, c.ok) << c.command;
        EXPECT_EQ(r.text, c.text) << c.command;
    }
    EXPECT_EQ(level, 7);
    EXPECT_EQ(presses, 1);
    // An option that cannot be used now says why and does nothing; reading is always allowed.
    offline = "no server";
    // The option was pressed once in the loop. Now that there is a reason against it, the press
    // handler must not run, so the count stays at 1.
    const auto refused = reg.Apply("ClearAbTest");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.text, "debug option 'ClearAbTest' cannot be pressed now: no server");
    EXPECT_EQ(presses, 1);
}
