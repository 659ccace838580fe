// Pages served from this machine may call the server from a browser; pages from elsewhere may
// not read its answers.
#include "CrossOrigin.h"

#include "DevServerFixture.h"

#include <gtest/gtest.h>

namespace gmdev {
namespace {

using testing::DevServerTest;
using testing::InitializeForm;

TEST(CrossOrigin, OnlyLoopbackOriginsCount) {
    for (const char* origin :
         {"http://127.0.0.1:8080", "https://127.0.0.1", "http://127.5.6.7:1", "http://localhost:3000",
          "https://localhost", "http://[::1]:9000", "http://[::1]"}) {
        EXPECT_TRUE(IsLoopbackOrigin(origin)) << origin;
    }
    for (const char* origin :
         {"", "null", "http://example.com", "https://128.0.0.1", "http://127.0.0.1.example.com",
          "http://localhost.example.com", "http://[::2]", "ftp://127.0.0.1", "http://127.0.0.1:80/path",
          "http://127.0.0.1:", "http://127.0.0.1:1234567", "http://[::1", "http://user@127.0.0.1",
          "127.0.0.1"}) {
        EXPECT_FALSE(IsLoopbackOrigin(origin)) << origin;
    }
}

using CrossOriginHttp = DevServerTest;

TEST_F(CrossOriginHttp, PreflightsFromLoopbackPagesAreGrantedAndOthersAreNot) {
    StartServer();
    httplib::Request preflight;
    preflight.method = "OPTIONS";
    preflight.path = "/tracker/initialize";
    preflight.set_header("Origin", "http://127.0.0.1:8931");
    preflight.set_header("Access-Control-Request-Method", "POST");
    preflight.set_header("Access-Control-Request-Headers", "content-type");
    const httplib::Result granted = Client().send(preflight);
    ASSERT_TRUE(granted);
    EXPECT_EQ(granted->status, 204);
    EXPECT_EQ(granted->get_header_value("Access-Control-Allow-Origin"), "http://127.0.0.1:8931");
    EXPECT_EQ(granted->get_header_value("Access-Control-Allow-Methods"), "POST");
    EXPECT_EQ(granted->get_header_value("Access-Control-Allow-Headers"), "Content-Type");

    preflight.headers.erase("Origin");
    preflight.set_header("Origin", "https://example.com");
    const httplib::Result refused = Client().send(preflight);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 405); // an OPTIONS like any other: only POST is served
    EXPECT_FALSE(refused->has_header("Access-Control-Allow-Origin"));
}

TEST_F(CrossOriginHttp, AnswersNameTheLoopbackPageThatAsked) {
    StartServer();
    const httplib::Headers loopback{{"Origin", "http://localhost:8931"}};
    const httplib::Result answer =
        Client().Post("/tracker/initialize", loopback, InitializeForm("device-a").Encode(),
                      "application/x-www-form-urlencoded");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->get_header_value("Access-Control-Allow-Origin"), "http://localhost:8931");

    const httplib::Headers elsewhere{{"Origin", "https://example.com"}};
    const httplib::Result other =
        Client().Post("/tracker/initialize", elsewhere, InitializeForm("device-b").Encode(),
                      "application/x-www-form-urlencoded");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 200); // served as before; the browser keeps the answer from that page
    EXPECT_FALSE(other->has_header("Access-Control-Allow-Origin"));
}

} // namespace
} // namespace gmdev
