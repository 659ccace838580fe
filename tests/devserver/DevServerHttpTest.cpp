/*
 * Exercises the server at the protocol level over loopback: routing, body parsing, size limits,
 * header time-outs and TLS. Every test starts the server first, sends its traffic and compares the
 * answers, often together with what Server() has recorded. Well-formed calls go through the
 * fixture's httplib client, RawExchange and RawSend put bytes on a plain socket that a client
 * library would not send, and CurlPost covers certificate checks. Several tests end with an
 * ordinary request, which shows that the bad traffic before it did not stop the server.
 */
#include "DevServer.h"
#include "DevServerFixture.h"

#include <arpa/inet.h>
#include <chrono>
#include <curl/curl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace gmdev {
namespace {

using testing::CommonFields;
using testing::DevServerTest;
using testing::InitializeForm;
using testing::PlayerForm;
using Json = nlohmann::json;

using DevServerHttp = DevServerTest;

// Sends raw bytes on a new connection and returns the server's answer: its head and as many body
// bytes as its Content-Length announces (or everything until the server closes).
std::string RawExchange(int port, const std::string& bytes) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // If the server neither closes nor completes its answer, recv fails after 10 seconds, so the
    // loop ends with the partial text instead of hanging the test.
    timeval timeout{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string answer;
    // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE
    // that would end the test process. After a failed connect or a short send the caller gets an
    // empty string.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size())) {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) {
            answer.append(buffer, static_cast<std::size_t>(n));
            const std::size_t headEnd = answer.find("\r\n\r\n");
            const std::size_t length = answer.find("Content-Length: ");
            // The header counts only when it stands before the blank line. Its name, colon and
            // space take 16 characters, and stoul stops at the line end. With headEnd at 120 and a
            // length of 50, reading stops at 120 + 4 + 50 = 174 bytes; without this a connection
            // kept alive would hold the loop until the time-out.
            if (headEnd != std::string::npos && length != std::string::npos && length < headEnd &&
                answer.size() >= headEnd + 4 + std::stoul(answer.substr(length + 16))) {
                break;
            }
        }
    }
    close(fd);
    return answer;
}

// Sends raw bytes on a new connection and closes it at once.
void RawSend(int port, const std::string& bytes) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    close(fd);
}

TEST_F(DevServerHttp, WrongMethodsAndUnknownPathsGetJsonErrors) {
    StartServer();
    // A hand-built Request lets one loop cover the methods by name. The ASSERT_TRUE has to come
    // first, as a failed exchange has no response to look into.
    for (const char* method : {"GET", "PUT", "DELETE", "PATCH", "OPTIONS"}) {
        httplib::Request request;
        request.method = method;
        request.path = "/tracker/initialize";
        const httplib::Result result = Client().send(request);
        ASSERT_TRUE(result) << method;
        EXPECT_EQ(result->status, 405) << method;
        EXPECT_EQ(result->get_header_value("Allow"), "POST") << method;
        EXPECT_EQ(Json::parse(result->body)["ServerReturnCode"], 4) << method;
    }
    const httplib::Result get = Client().Get("/somewhere/else");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 404);
    EXPECT_EQ(Json::parse(get->body)["ServerReturnCode"], 2);

    // Near misses of the real path: it must match whole and in the same case, and a double slash
    // is not collapsed. The last one decodes to bytes that are not valid UTF-8, and its answer
    // must still parse as JSON.
    for (const char* path : {"/tracker/initialize/more", "/initialize", "/tracker/", "/tracker/Initialize",
                             "/tracker//initialize", "/trackerinitialize", "/tracker/%FF%FE"}) {
        const httplib::Result result =
            Client().Post(path, InitializeForm("device-a").Encode(), "application/x-www-form-urlencoded");
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, 404) << path;
        EXPECT_EQ(Json::parse(result->body)["ServerReturnCode"], 2) << path;
    }
    EXPECT_TRUE(Server().Players().empty());
    // Refused calls are logged too: 5 methods, 1 GET and 7 paths make 13.
    EXPECT_EQ(Server().Requests().size(), 13u);
}

TEST_F(DevServerHttp, BrokenFormsAndOtherBodyTypesAreRefused) {
    StartServer();
    // In order: a percent escape without hex digits, a repeated name, an empty name, and a value
    // that decodes to a byte that is not valid UTF-8.
    for (const char* body :
         {"clientApiVersion=1.2&secretKey=%zz", "gameId=1&gameId=2", "=1", "deviceId=%FF"}) {
        const httplib::Result result =
            Client().Post("/tracker/initialize", body, "application/x-www-form-urlencoded");
        ASSERT_TRUE(result) << body;
        EXPECT_EQ(result->status, 400) << body;
        EXPECT_EQ(Json::parse(result->body)["ServerReturnCode"], 1) << body;
    }
    // The body is well-formed JSON, so the refusal is about its content type, with a code of its
    // own.
    const httplib::Result json =
        Client().Post("/tracker/initialize", R"({"clientApiVersion":1.2})", "application/json");
    ASSERT_TRUE(json);
    EXPECT_EQ(json->status, 415);
    EXPECT_EQ(Json::parse(json->body)["ServerReturnCode"], 6);

    httplib::MultipartFormDataItems items = {{"clientApiVersion", "1.2", "", ""}, {"gameId", "42", "", ""}};
    const httplib::Result multipart = Client().Post("/tracker/initialize", items);
    ASSERT_TRUE(multipart);
    EXPECT_EQ(multipart->status, 415);

    // The server still answers on the same client afterwards.
    EXPECT_EQ(PostJson("initialize", InitializeForm("device-a"))["playerId"], 1);
}

TEST_F(DevServerHttp, FormsLargerThanTheLibraryFormLimitAreAccepted) {
    StartServer();
    const std::int64_t player = Initialize("device-a");
    Json records = Json::array();
    for (int level = 1; level <= 400; ++level) {
        records.push_back({{"stepName", "L" + std::to_string(1000 + level)},
                           {"stepCount", 1},
                           {"stepDuration", level},
                           {"status", level % 2}});
    }
    const FormFields form = PlayerForm(player, {{"progress", records.dump()}});
    // Guards the premise of the test: unless the encoded form exceeds 4 × 8192 = 32768 bytes, the
    // checks below say nothing about large forms.
    ASSERT_GT(form.Encode().size(), 8192u * 4);
    EXPECT_EQ(PostJson("updatePlayerProgress", form)["ServerReturnCode"], 0);
    ASSERT_EQ(Server().Progress().size(), 400u);
    // Index 399 is level 400, named 1000 + 400, so the list arrived complete and in order.
    EXPECT_EQ(Server().Progress()[399].stepName, "L1400");
}

TEST_F(DevServerHttp, BodiesOverTheSizeLimitGet413AndTheConnectionGoesOn) {
    // With the limit at 4096 bytes the 10000-character token is too large, while the initialize
    // form still fits.
    StartServer(false, [](DevServerOptions& options) { options.maxBodyBytes = 4096; });
    const std::int64_t player = Initialize("device-a");
    const FormFields big = PlayerForm(player, {{"pushToken", std::string(10000, 'x')}});
    const Json answer = PostJson("updatePlayerPushAttributes", big, 413);
    EXPECT_EQ(answer["ServerReturnCode"], 5);
    EXPECT_TRUE(Server().Attributes().empty());
    EXPECT_EQ(
        PostJson("updatePlayerPushAttributes", PlayerForm(player, {{"pushToken", "t"}}))["ServerReturnCode"],
        0);
}

TEST_F(DevServerHttp, ChunkedBodiesAreRead) {
    StartServer();
    const std::string body = InitializeForm("device-chunked").Encode();
    // A content provider without a length makes httplib use chunked transfer encoding, so the
    // server has no Content-Length to go by and must read up to the closing chunk.
    const httplib::Result result = Client().Post(
        "/tracker/initialize",
        [&](std::size_t offset, httplib::DataSink& sink) {
            // offset counts the bytes already handed over. A body of 40 bytes would go out as 17,
            // 17 and 6; then offset equals the size and done() sends the closing chunk, without
            // which the request would not end.
            if (offset < body.size()) {
                // Several small chunks.
                sink.write(body.data() + offset, std::min<std::size_t>(17, body.size() - offset));
            } else {
                sink.done();
            }
            return true;
        },
        "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << result->body;
    ASSERT_EQ(Server().Players().size(), 1u);
    EXPECT_EQ(Server().Players()[0].deviceId, "device-chunked");
}

TEST_F(DevServerHttp, GarbageOnTheWireIsAnsweredAndServingGoesOn) {
    StartServer();
    // rfind from position 0 can match only at the very start, so 0 means that the answer begins
    // with this status. An empty answer gives npos and fails.
    EXPECT_EQ(RawExchange(Server().Port(), "\x16\x03\x01 not http at all\r\n\r\n").rfind("HTTP/1.1 400", 0),
              0u);
    // A POST without any body length: no body, so the fields are missing.
    const std::string noBody = RawExchange(
        Server().Port(), "POST /tracker/initialize HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(noBody.rfind("HTTP/1.1 400", 0), 0u) << noBody;
    // The field name shows that this 400 comes from the form checks, not from HTTP parsing.
    EXPECT_NE(noBody.find("clientApiVersion"), std::string::npos) << noBody;
    // A body that ends before its announced length, from a client that then goes away.
    RawSend(Server().Port(), "POST /tracker/initialize HTTP/1.1\r\nHost: x\r\nContent-Type: "
                             "application/x-www-form-urlencoded\r\nContent-Length: 500\r\n\r\nclientApi");
    // Id 1 shows that no request above created a player, including the one that delivered 9 of its
    // 500 announced bytes.
    EXPECT_EQ(PostJson("initialize", InitializeForm("device-a"))["playerId"], 1);
}

TEST_F(DevServerHttp, SilentConnectionsAreClosedAndCannotKeepARequestWaiting) {
    StartServer(false, [](DevServerOptions& options) { options.headerTimeoutMs = 400; });
    const int port = Server().Port();
    // Hundreds of connections that say nothing, and some that stop halfway through a header.
    std::vector<int> silent;
    for (int i = 0; i < 300; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // Every tenth connection, 30 of the 300, sends header lines without the blank line that
        // ends a head, so the server has to wait for more.
        if (i % 10 == 0) {
            const std::string part = "POST /tracker/initialize HTTP/1.1\r\nHost: x\r\n";
            send(fd, part.data(), part.size(), MSG_NOSIGNAL);
        }
        // The descriptors stay open until the last loop, because closing them here would release
        // the server from waiting.
        silent.push_back(fd);
    }
    // A real request still gets its answer, within a few header time-outs rather than the
    // threads' turns through every silent connection.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(PostJson("initialize", InitializeForm("device-a"))["playerId"], 1);
    // Waiting out 300 connections one after another would take 300 × 0.4 = 120 seconds, far beyond
    // this bound.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    // Every silent connection is closed by the server (it reads as ended, not as timed out).
    int closed = 0;
    for (const int fd : silent) {
        timeval wait{10, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char byte = 0;
        // The result is 0 at the end of the stream and -1 on a time-out. A time-out adds nothing
        // to the count, so one connection left open makes the total miss 300.
        const ssize_t n = recv(fd, &byte, 1, 0);
        closed += n == 0 || (n > 0 && byte == 'H') ? 1 : 0; // a closed one, or one answered with a 4xx
        close(fd);
    }
    EXPECT_EQ(closed, 300);
}

// Keeps the outcome of the transfer apart from the HTTP status: a connection dropped without an
// answer has an error in code and 0 in status, whereas an HTTP refusal has CURLE_OK and a 4xx.
struct CurlAnswer {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string body;
};

// Uses a new handle per call, so no connection or option carries over. An empty caFile leaves
// libcurl's default trust in place; verification stays on in both cases.
CurlAnswer CurlPost(const std::string& url, const std::string& body, const std::string& caFile) {
    CurlAnswer answer;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // libcurl keeps only this pointer and does not copy the data, so body has to live until
    // curl_easy_perform returns.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    // The server's threads run in this same process, and this option keeps libcurl from using
    // signals for its time-outs.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    if (!caFile.empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    // The unary plus makes the lambda a plain function pointer, which a variadic call needs. A
    // body can arrive in several pieces, hence the append; returning any other count would abort
    // the transfer.
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char* data, std::size_t size, std::size_t count, void* out) {
            static_cast<std::string*>(out)->append(data, size * count);
            return size * count;
        });
    answer.code = curl_easy_perform(curl);
    // Must come before the cleanup, which frees the handle. It is read after a failed transfer too
    // and gives 0 if no response came.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_easy_cleanup(curl);
    return answer;
}

using DevServerTls = DevServerTest;

TEST_F(DevServerTls, CurlTrustsTheGeneratedCertificateForLoopbackNames) {
    StartServer(true);
    const std::string ca = Server().CaFile().string();
    ASSERT_FALSE(ca.empty());
    EXPECT_EQ(Server().BaseUrl(), "https://127.0.0.1:" + std::to_string(Server().Port()) + "/tracker");
    const std::string body = InitializeForm("device-a").Encode();
    // libcurl compares the host in the URL with the certificate, so the certificate has to cover
    // both. The device is the same each time, which keeps the id at 1.
    for (const std::string host : {"127.0.0.1", "localhost"}) {
        const std::string url =
            "https://" + host + ":" + std::to_string(Server().Port()) + "/tracker/initialize";
        const CurlAnswer answer = CurlPost(url, body, ca);
        ASSERT_EQ(answer.code, CURLE_OK) << host << ": " << curl_easy_strerror(answer.code);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(Json::parse(answer.body)["playerId"], 1);
    }
    // Without the CA file the standard verification refuses it.
    EXPECT_EQ(CurlPost(Server().BaseUrl() + "/initialize", body, "").code, CURLE_PEER_FAILED_VERIFICATION);
}

TEST_F(DevServerTls, DroppedTlsConnectionFailsTheCallAndServingGoesOn) {
    StartServer(true);
    std::string error;
    // The fault hits the first initialize call and is then used up, so the identical call at the
    // end succeeds.
    ASSERT_TRUE(Server().AddFault("initialize:drop:1", error)) << error;
    const std::string url = Server().BaseUrl() + "/initialize";
    const std::string body = InitializeForm("device-a").Encode();
    const CurlAnswer dropped = CurlPost(url, body, Server().CaFile().string());
    // Nothing at all came back, not even a status line.
    EXPECT_NE(dropped.code, CURLE_OK) << curl_easy_strerror(dropped.code);
    EXPECT_EQ(dropped.status, 0);
    EXPECT_TRUE(dropped.body.empty());
    EXPECT_TRUE(Server().Players().empty());
    EXPECT_EQ(CurlPost(url, body, Server().CaFile().string()).status, 200);
}

TEST_F(DevServerTls, TheCertificateAuthorityIsKeptAcrossRestarts) {
    StartServer(true);
    // The first start leaves notes; the restart, which finds the authority in place, leaves none.
    EXPECT_FALSE(Server().StartNotes().empty());
    auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string ca = read(Server().CaFile());
    Server().Stop();
    std::string error;
    ASSERT_TRUE(Server().Start(error)) << error;
    EXPECT_TRUE(Server().StartNotes().empty());
    EXPECT_EQ(read(Server().CaFile()), ca);
    // BaseUrl is asked for again, as the port may differ after a restart. Success shows that the
    // restarted server's certificate still verifies against the kept file.
    EXPECT_EQ(
        CurlPost(Server().BaseUrl() + "/initialize", InitializeForm("d").Encode(), Server().CaFile().string())
            .status,
        200);
}

TEST_F(DevServerTls, PlainHttpServesWithoutCaFile) {
    StartServer(false);
    // Without TLS there is no authority to hand out, so callers must expect an empty path here.
    EXPECT_TRUE(Server().CaFile().empty());
    EXPECT_EQ(Server().BaseUrl().rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_EQ(CurlPost(Server().BaseUrl() + "/initialize", InitializeForm("d").Encode(), "").status, 200);
}

} // namespace
} // namespace gmdev
