/*
 * Checks the faults that make the dev server misbehave on request. A fault is written as endpoint,
 * kind, an optional value and an optional count, and is added to a running server or passed in its
 * options. Each test then posts forms and compares the answer with what the server stored and
 * logged. Status and delay faults let the request be processed, while code, malformed and drop
 * faults leave nothing stored.
 */
#include "DevServer.h"
#include "DevServerFixture.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace gmdev {
namespace {

using testing::CommonFields;
using testing::DevServerTest;
using testing::InitializeForm;
using testing::PlayerForm;
using Json = nlohmann::json;

using DevServerFaults = DevServerTest;

// A void function because ASSERT needs one; a failure here ends this helper, not the calling test.
void Add(DevServer& server, const char* text) {
    std::string error;
    ASSERT_TRUE(server.AddFault(text, error)) << error;
}

// The count of 2 falls to 1 after the first answer, and the fault is removed after the second, so
// the third request gets the normal status.
TEST_F(DevServerFaults, StatusFaultAnswersWithTheStatusForItsCount) {
    StartServer();
    Add(Server(), "initialize:status:503:2");

    const Json first = PostJson("initialize", InitializeForm("device-a"), 503);
    // The request is still processed: the usual body comes with the status.
    EXPECT_EQ(first["playerId"], 1);
    ASSERT_EQ(Server().Faults().size(), 1u);
    EXPECT_EQ(Server().Faults()[0].remaining, 1);
    PostJson("initialize", InitializeForm("device-a"), 503);
    EXPECT_TRUE(Server().Faults().empty());
    EXPECT_EQ(PostJson("initialize", InitializeForm("device-a"))["playerId"], 1);

    const auto requests = Server().Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].status, 503);
    // The log names the fault without its count, and holds an empty text for requests no fault
    // touched.
    EXPECT_EQ(requests[0].fault, "initialize:status:503");
    EXPECT_EQ(requests[2].fault, "");
    // All three requests count, including the two answered with 503.
    EXPECT_EQ(Server().Players()[0].initializeCount, 3);
}

TEST_F(DevServerFaults, CodeAndMalformedFaultsRefuseWithoutProcessing) {
    StartServer();
    const std::int64_t player = Initialize("device-a");
    const std::string progress = R"([{"stepName":"L001","stepCount":1,"stepDuration":5,"status":1}])";
    Add(Server(), "updatePlayerProgress:code:-1:1");
    Add(Server(), "initialize:malformed:1");

    EXPECT_EQ(PostJson("updatePlayerProgress", PlayerForm(player, {{"progress", progress}})),
              Json({{"ServerReturnCode", -1}}));
    EXPECT_TRUE(Server().Progress().empty());

    // The status stays 200 and only the body is broken, so a client has to notice it by parsing.
    // Device "device-b" is not stored, which is why its retry still gets the next id, 2.
    const auto malformed = Post("initialize", InitializeForm("device-b"));
    ASSERT_TRUE(malformed);
    EXPECT_EQ(malformed->status, 200);
    EXPECT_FALSE(Json::accept(malformed->body)) << malformed->body;
    EXPECT_EQ(Server().Players().size(), 1u);

    // Both were single-use: the retries go through.
    PostJson("updatePlayerProgress", PlayerForm(player, {{"progress", progress}}));
    EXPECT_EQ(Server().Progress().size(), 1u);
    EXPECT_EQ(PostJson("initialize", InitializeForm("device-b"))["playerId"], 2);
}

// Faults of different kinds act on the same request: the body comes from the one and the status
// from the other. The code fault still prevents processing.
TEST_F(DevServerFaults, CodeFaultCombinesWithStatus) {
    StartServer();
    Add(Server(), "*:code:7:1");
    Add(Server(), "*:status:500:1");
    EXPECT_EQ(PostJson("initialize", InitializeForm("device-a"), 500), Json({{"ServerReturnCode", 7}}));
    EXPECT_TRUE(Server().Players().empty());
}

TEST_F(DevServerFaults, DropClosesTheConnectionWithoutAnswer) {
    StartServer();
    const std::int64_t player = Initialize("device-a");
    Add(Server(), "updatePlayerProgress:drop:1");
    const std::string progress = R"([{"stepName":"L001","stepCount":1,"stepDuration":5,"status":1}])";

    const httplib::Result dropped =
        Post("updatePlayerProgress", PlayerForm(player, {{"progress", progress}}));
    // A result without a response converts to false; here it means that the connection closed.
    EXPECT_FALSE(dropped);
    EXPECT_TRUE(Server().Progress().empty());
    const auto requests = Server().Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The dropped request is still logged, with status 0 and no return code, as nothing was sent.
    EXPECT_EQ(requests[1].status, 0);
    EXPECT_EQ(requests[1].fault, "updatePlayerProgress:drop");
    EXPECT_FALSE(requests[1].serverReturnCode);

    // The server goes on serving, on a new connection.
    PostJson("updatePlayerProgress", PlayerForm(player, {{"progress", progress}}));
    EXPECT_EQ(Server().Progress().size(), 1u);
}

TEST_F(DevServerFaults, WildcardFaultAppliesToEveryEndpointUntilCleared) {
    StartServer();
    // Without a count the fault stays until it is cleared, as the three calls to different
    // endpoints show.
    Add(Server(), "*:status:502");
    // The id can be taken from a 502 answer because a status fault keeps the usual body.
    const std::int64_t player = PostJson("initialize", InitializeForm("device-a"), 502)["playerId"];
    PostJson("updatePlayerPushAttributes", PlayerForm(player, {{"pushToken", "t"}}), 502);
    FormFields keys = CommonFields();
    keys.Add("keys", "1_1");
    PostJson("updateSessionDataSuccess", keys, 502);
    Server().ClearFaults();
    PostJson("updateSessionDataSuccess", keys, 200);
}

TEST_F(DevServerFaults, DelayedAnswerArrivesAfterTheDelay) {
    StartServer();
    Add(Server(), "initialize:delay:80:1");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(PostJson("initialize", InitializeForm("device-a"))["playerId"], 1);
    // Only the lower bound is checked, since a busy machine may take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(80));
}

TEST_F(DevServerFaults, StopEndsAPendingDelayWithoutAnswering) {
    std::mutex mutex;
    std::condition_variable handled;
    int lines = 0;
    StartServer(false, [&](DevServerOptions& options) {
        options.requestLog = [&](const std::string&) {
            std::lock_guard lock(mutex);
            ++lines;
            handled.notify_all();
        };
    });
    // Ten minutes, far beyond the client's read timeout of 30 seconds, so the test can end early
    // only if Stop breaks off the wait.
    Add(Server(), "initialize:delay:600000");
    // Starts without a response; the thread assigns it, so it is read only after the join.
    httplib::Result result{nullptr, httplib::Error::Unknown};
    std::thread client([&] { result = Post("initialize", InitializeForm("device-a")); });
    {
        // The request is logged (and stored) before its answer waits.
        std::unique_lock lock(mutex);
        ASSERT_TRUE(handled.wait_for(lock, std::chrono::seconds(20), [&] { return lines == 1; }));
    }
    Server().Stop();
    client.join();
    EXPECT_FALSE(result);
    // The player was stored before the delay began, so it is there although the client got no
    // answer.
    EXPECT_EQ(Server().Players().size(), 1u);
}

// The count of 1 is used up by the first request, so the second gets the normal code 0.
TEST_F(DevServerFaults, FaultsGivenAtStartAreInForce) {
    Fault fault;
    fault.endpoint = Endpoint::Initialize;
    fault.kind = Fault::Kind::ServerReturnCode;
    fault.value = 12;
    fault.remaining = 1;
    StartServer(false, [&](DevServerOptions& options) { options.faults.push_back(fault); });
    EXPECT_EQ(PostJson("initialize", InitializeForm("device-a"))["ServerReturnCode"], 12);
    EXPECT_EQ(PostJson("initialize", InitializeForm("device-a"))["ServerReturnCode"], 0);
}

} // namespace
} // namespace gmdev
