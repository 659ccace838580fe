/*
 * Checks how foreground seconds and ad impressions become session records, and how long the client
 * holds on to them. A pause, a focus change or the thirty-second interval triggers a report;
 * accepted records leave the stored list, and their keys are then confirmed by a second call,
 * "updateSessionDataSuccess". A failed upload keeps its records in the preferences, so they go out
 * again under the same keys, even after a restart. Legacy mode replaces this exchange with a
 * single "updateSession" call. The tests drive focus, pause and time through the engine and
 * compare the client's calls with the server's rows.
 */
#include "backend/VanGmSessionReporting.h"

#include "BackendFixture.h"
#include "backend/VanGmReporting.h"
#include "foundation/CoroutineController.h"
#include "platform/json/Json.h"

#include <set>

using namespace backendtest;
using vantor::VanGm;
using vantor::VanGmSessionReporting;

namespace {

// Must equal the key under which the reporter starts its interval. With a different text the
// checks for a stopped interval would pass without proving anything.
constexpr const char* IntervalKey = "VanGmSessionReporting<SendSessionDataInInterval>";

class Sessions : public BackendTest {
protected:
    // Reaches through VanGm::Reporting() without a null check, so it belongs after StartApp.
    VanGmSessionReporting& Reporter() { return VanGm::Reporting()->SessionReporting(); }

    /// The records of every "updateSessionData" call the client started, oldest first.
    std::vector<std::vector<vantor::SentSessionData>> SentBatches() const {
        std::vector<std::vector<vantor::SentSessionData>> out;
        for (const auto& c : Calls("updateSessionData")) {
            std::string error;
            auto container = vantor::SentSessionDataContainer::Parse(c.Field("sessionData"), error);
            EXPECT_TRUE(container.has_value()) << error;
            // A text that does not parse fails the test but still adds an empty batch, so batch n
            // keeps belonging to call n.
            out.push_back(container ? container->impressionDataList : std::vector<vantor::SentSessionData>{});
        }
        return out;
    }
    // Puts one 0.25 s frame between losing and regaining focus. The tests use it to trigger a
    // report and to begin a new measurement.
    void LoseAndRegainFocus() {
        engine->SendApplicationFocus(false);
        Frame(0.25f);
        engine->SendApplicationFocus(true);
    }
};

TEST_F(Sessions, APauseReportsTheForegroundSecondsAsOneRecordAndConfirmsItsKey) {
    StartServer();
    StartApp();
    RunUntilInitialized();
    LoseAndRegainFocus(); // starts a fresh measurement
    // 12.5 s in steps of 0.25 s is 50 frames. Both numbers are exact in binary, so the sum lands
    // precisely on the half that the rounding check needs.
    Advance(12.5, 0.25f);
    engine->SendApplicationPause(true);
    Frame();
    Advance(1);

    const auto batches = SentBatches();
    ASSERT_FALSE(batches.empty());
    // The newest record of the newest batch; the focus change above may have sent earlier ones.
    const vantor::SentSessionData last = batches.back().back();
    EXPECT_EQ(last.d, 12); // 12.5 s, halves to even
    EXPECT_EQ(last.i, "{}");
    // The part of the key before its first underscore is the player id.
    EXPECT_EQ(last.k.substr(0, last.k.find('_')), std::to_string(VanGm::PlayerId()));
    const auto call = Calls("updateSessionData").back();
    EXPECT_EQ(call.Names(), (std::vector<std::string>{"clientApiVersion", "secretKey", "gameId", "playerId",
                                                      "sessionData"}));
    EXPECT_DOUBLE_EQ(call.options.timeoutSeconds, 10);
    // The last confirmation names this key alone, so no earlier key was still waiting.
    EXPECT_EQ(Calls("updateSessionDataSuccess").back().Field("keys"), last.k);
    // Accepted, confirmed, nothing left on the device.
    EXPECT_EQ(Reporter().SentSessionData(), "{}");
    EXPECT_EQ(Reporter().UpdatedSessionDataKeyString(), "");
    EXPECT_EQ(Reporter().Duration(), 0);
    bool confirmed = false;
    for (const auto& row : server->SessionRecords()) {
        // One and the same row has to match in key, confirmation and duration; a hit in an earlier
        // row is kept.
        confirmed = confirmed || (row.key == last.k && row.confirmed && row.duration == 12);
    }
    EXPECT_TRUE(confirmed);
}

TEST_F(Sessions, AReportWithNothingToSendLeavesTheIntervalStopped) {
    StartServer();
    StartApp();
    RunUntilInitialized();
    EXPECT_TRUE(vantor::CoroutineController::IsCoroutineRunning(IntervalKey));
    const size_t before = Calls("updateSessionData").size();
    // Stops the interval, finds nothing to send and so does not start it again.
    Reporter().ReportSession(0, false);
    EXPECT_FALSE(vantor::CoroutineController::IsCoroutineRunning(IntervalKey));
    // Longer than one interval of thirty seconds, so a timer still running would have sent a
    // report.
    Advance(40);
    EXPECT_EQ(Calls("updateSessionData").size(), before);
    // The seconds kept counting and go out with the next report.
    engine->SendApplicationPause(true);
    Frame();
    // A lower bound, because the seconds before the empty report count as well.
    EXPECT_GE(SentBatches().back().back().d, 40);
    EXPECT_TRUE(vantor::CoroutineController::IsCoroutineRunning(IntervalKey));
}

TEST_F(Sessions, TheIntervalReportsEveryThirtySecondsOfGameTime) {
    StartServer();
    StartApp();
    RunUntilInitialized();
    // Leaves the reports made during startup out of the count.
    const size_t before = Calls("updateSessionData").size();
    Advance(95, 0.25f);
    const auto batches = SentBatches();
    // Three rounds of 30 s and their answers fit into 95 s; a fourth would need at least 120 s.
    ASSERT_EQ(batches.size() - before, 3u);
    const auto calls = Calls("updateSessionData");
    // 30 s of game time from the restart of the interval, which follows the accepted answer.
    const double gap = calls[before + 1].at - calls[before].at;
    EXPECT_GE(gap, 30.0);
    // The extra second leaves room for the answer, after which the next thirty seconds begin.
    EXPECT_LE(gap, 31.0);
    EXPECT_TRUE(capture.Contains("[VanGmSessionReporting] : Interval arrived. Send Session Data!"));
}

TEST_F(Sessions, TwoAcceptedReportsBeforeAConfirmationAreConfirmedTogether) {
    StartServer();
    std::string error;
    // One 503 spoils the first confirmation; the upload before it was accepted, so its key has to
    // wait.
    ASSERT_TRUE(server->AddFault("updateSessionDataSuccess:status:503:1", error)) << error;
    StartApp();
    RunUntilInitialized();
    Advance(2);
    LoseAndRegainFocus(); // accepted; its confirmation fails
    Advance(3);
    LoseAndRegainFocus(); // accepted; both keys are confirmed
    Advance(1);
    const auto confirmations = Calls("updateSessionDataSuccess");
    ASSERT_GE(confirmations.size(), 2u);
    // Index 0 is the failed confirmation of the first key; index 1 is the one that carries both.
    const std::string keys = confirmations[1].Field("keys");
    const auto batches = SentBatches();
    ASSERT_GE(batches.size(), 2u);
    // Keys are joined with a comma, the older one first.
    EXPECT_EQ(keys, batches[batches.size() - 2].back().k + "," + batches.back().back().k);
    EXPECT_EQ(Reporter().UpdatedSessionDataKeyString(), "");
    EXPECT_TRUE(capture.Contains("[VanGmSessionReporting] : NotifyServer FAILED!\nresponseCode: 503"));
    for (const auto& row : server->KeyConfirmations()) {
        // The joined text must reach the server as separate keys; taken as one key, it would match
        // no record.
        EXPECT_TRUE(row.known) << row.key;
    }
}

TEST_F(Sessions, FailedReportsKeepTheirRecordsAndRetryUnderOneKey) {
    StartServer();
    std::string error;
    // Two failures use up both focus reports, so the third call, which is the retry, is accepted.
    ASSERT_TRUE(server->AddFault("updateSessionData:status:503:2", error)) << error;
    StartApp();
    RunUntilInitialized();
    Advance(2);
    LoseAndRegainFocus(); // fails: a retry is pending under "RetrySessionData"
    Advance(2);
    LoseAndRegainFocus(); // fails again: its retry is refused while the first is pending
    EXPECT_TRUE(capture.Contains("[CoroutineController] : Coroutine ALREADY exists! Key: RetrySessionData"));
    // Read before the retry, since an accepted upload empties the list.
    const size_t pending = Reporter().PendingRecords().size();
    EXPECT_EQ(pending, 2u);
    Advance(12);
    // The retry found nothing new: the same records went out again, no empty one was added.
    const auto batches = SentBatches();
    ASSERT_GE(batches.size(), 3u);
    EXPECT_EQ(batches[2].size(), pending);
    // Batches 0 and 1 are the failed reports and batch 2 is the retry. The first record keeps its
    // key when sent again, which lets copies be recognized.
    EXPECT_EQ(batches[2][0].k, batches[1][0].k);
    EXPECT_EQ(Reporter().SentSessionData(), "{}");
    // The server kept every copy it was sent (its 503 answers still stored them); by key there
    // are exactly the two records.
    std::set<std::string> keys;
    for (const auto& row : server->SessionRecords()) {
        keys.insert(row.key);
    }
    EXPECT_EQ(keys.size(), pending);
}

TEST_F(Sessions, PendingRecordsSurviveARestart) {
    StartServer();
    std::string error;
    // Without a count the fault stays until ClearFaults, so no upload is accepted before the
    // restart.
    ASSERT_TRUE(server->AddFault("updateSessionData:status:503", error)) << error;
    StartApp();
    RunUntilInitialized();
    // Passes one interval, which makes the first of the two records expected below.
    Advance(31);
    StopApp(); // to the background (one more record), then the process ends
    // An empty list is stored as "{}", so finding the member name shows that records were written.
    EXPECT_EQ(platform::Prefs::GetString("gmSentImpressionData").find("impressionDataList") !=
                  std::string::npos,
              true);
    // Has to come before the second start, or the stored records would be refused again.
    server->ClearFaults();
    StartApp();
    RunUntilInitialized();
    Advance(1);
    std::set<std::string> keys;
    int seconds = 0;
    for (const auto& row : server->SessionRecords()) {
        // insert reports true for a new key alone, so a record that was uploaded several times
        // adds its seconds once.
        if (keys.insert(row.key).second) {
            seconds += row.duration;
        }
    }
    EXPECT_EQ(keys.size(), 2u);
    EXPECT_GE(seconds, 31);
    EXPECT_EQ(platform::Prefs::GetString("gmSentImpressionData"), "{}");
}

TEST_F(Sessions, ImpressionsAreAggregatedPerNetworkAndFormat) {
    StartServer();
    StartApp();
    RunUntilInitialized();
    vantor::ImpressionData a;
    a.n = "net";
    a.f = "banner";
    a.c = 1;
    // Exact in binary, so two of them add up to 0.5 and the text comparison below is reliable.
    a.r = 0.25;
    Reporter().SaveAdWatched(a);
    Reporter().SaveAdWatched(a);
    Reporter().SaveAdWatched(vantor::AdFormat::Banner);
    Reporter().SaveAdWatched(vantor::AdFormat::Native);
    EXPECT_TRUE(
        capture.Contains("[VanGmSessionReporting] : Enter a valid AdFormat! Current AdFormat: Native"));
    // The two impressions with the same n and f merge: c is 1 + 1 = 2 and r is 0.25 + 0.25 = 0.5.
    // The call with just a format makes an entry of its own, with "NaN" as n and an empty f, and
    // the refused Native adds none.
    EXPECT_EQ(
        Reporter().RawImpressionData(),
        R"({"impressionDataList":[{"g":"","n":"net","f":"banner","c":2,"r":0.5},{"g":"","n":"NaN","f":"","c":1,"r":0.0}]})");
    Reporter().UpdateEstimatedAdRevenue(1, vantor::AdFormat::Banner);
    EXPECT_TRUE(
        capture.Contains("Can not update estimated ad revenues because legacy marketing is not enabled!"));
    Advance(2);
    engine->SendApplicationPause(true);
    Frame();
    const auto batches = SentBatches();
    ASSERT_FALSE(batches.empty());
    EXPECT_NE(batches.back().back().i.find(R"("n":"net","f":"banner","c":2)"), std::string::npos);
    // Once the impressions are in a record, the raw list starts over, so they are not reported
    // twice.
    EXPECT_EQ(Reporter().RawImpressionData(), "{}");
}

TEST_F(Sessions, LegacyModeSendsOneFireAndForgetCall) {
    StartServer();
    gmdev::TrackerSettings settings = server->Settings();
    settings.gameSettings["legacyMarketingEnabled"] = true;
    // Set before the app starts, because the client learns its game settings from the initialize
    // answer.
    server->SetSettings(settings);
    StartApp();
    RunUntilInitialized();
    Reporter().SaveAdWatched(vantor::AdFormat::RewardedVideo);
    Reporter().SaveAdWatched(vantor::AdFormat::Banner);
    Reporter().UpdateEstimatedAdRevenue(0.7, vantor::AdFormat::RewardedVideo);
    Reporter().UpdateEstimatedAdRevenue(2.9, vantor::AdFormat::Banner);
    Advance(2);
    LoseAndRegainFocus();
    Advance(1);
    const auto calls = Calls("updateSession");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Names(),
              (std::vector<std::string>{"clientApiVersion", "secretKey", "gameId", "playerId", "duration",
                                        "rewardedWatched", "interstitialWatched", "bannerWatched",
                                        "estBannerRevenue", "estInterstitialRevenue", "estRewardedRevenue"}));
    EXPECT_EQ(calls[0].Field("rewardedWatched"), "1");
    EXPECT_EQ(calls[0].Field("bannerWatched"), "1");
    // Revenue is cut to whole units, not rounded: 0.7 is sent as 0 and 2.9 as 2.
    EXPECT_EQ(calls[0].Field("estRewardedRevenue"), "0");
    EXPECT_EQ(calls[0].Field("estBannerRevenue"), "2");
    EXPECT_DOUBLE_EQ(calls[0].options.timeoutSeconds, 0);
    EXPECT_TRUE(Calls("updateSessionData").empty());
    ASSERT_EQ(server->LegacySessions().size(), 1u);
    EXPECT_GT(server->LegacySessions()[0].duration, 0);
    // The measured time is used up by this call too, although no confirmation follows it.
    EXPECT_EQ(Reporter().Duration(), 0);
}

TEST_F(Sessions, AStoredListThatDoesNotParseIsSetAside) {
    StartServer();
    // Valid JSON cut off inside the first record, stored before the start so that the client meets
    // it while loading.
    platform::Prefs::SetString("gmSentImpressionData", R"({"impressionDataList":[{"k":)");
    StartApp();
    RunUntilInitialized();
    EXPECT_TRUE(capture.Contains("Stored session records \"gmSentImpressionData\" cannot be read"));
    // The text is kept unchanged under a second key, so the damaged records are not lost.
    EXPECT_EQ(platform::Prefs::GetString("gmSentImpressionData.unreadable"),
              R"({"impressionDataList":[{"k":)");
    Advance(2);
    engine->SendApplicationPause(true);
    Frame();
    // Reporting goes on with a new list: the pause sends one batch, and it parses.
    EXPECT_EQ(SentBatches().size(), 1u);
}

} // namespace
