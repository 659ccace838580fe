/*
 * Checks an HTTP client end to end against real servers on loopback: form encoding, request
 * headers, answer limits, timeouts, cancellation, URL rules and TLS trust. A test starts a
 * request, usually turns the client with Drive until the handle reports done, then inspects code,
 * body and error on that handle. Completions run from Poll on the test's own thread, so they may
 * change locals without a lock, while server handlers run on other threads and share state with
 * the tests under a mutex. A raw-socket server and freshly generated certificates cover connection
 * drops and trust, which the fixture's plain server does not.
 */
#include "platform/http/HttpClient.h"

#include "platform/http/HttpUrl.h"
#include "platform/http/LoopbackServer.h"
#include "platform/json/Json.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using platform::HttpClient;
using platform::HttpClientSettings;
using platform::HttpForm;
using platform::HttpRequest;
using platform::HttpRequestOptions;

namespace {

// Polls as a frame loop would until the request is done; real network I/O, bounded.
bool Drive(HttpClient& client, const HttpRequest& request,
           std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!request.IsDone() && std::chrono::steady_clock::now() < deadline) {
        client.Poll();
        client.WaitForActivity(10);
    }
    // Completions run from Poll. A request that was refused at the start is already done, so the
    // loop body is skipped and this call is the one that lets its completion run.
    client.Poll();
    return request.IsDone();
}

// Handlers that echo what arrived, and one that holds its answer until the test lets it go.
class HttpClientTest : public ::testing::Test {
protected:
    // MakeServer runs while the fixture is still being constructed. That works because its
    // handlers only store this, and because _server is declared last: the mutex, condition
    // variable and flags exist before a server thread can use them.
    HttpClientTest() : _server(MakeServer()) {}
    // Must happen before the members are destroyed: the server's destructor stops and joins, and a
    // /hold handler still waiting would delay that for up to 10 s.
    ~HttpClientTest() override { Release(); }

    std::unique_ptr<httplib::Server> MakeServer() {
        auto server = std::make_unique<httplib::Server>();
        server->Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            nlohmann::json out;
            // Set to an array up front so that a request without parameters answers [] instead of
            // null. Each entry becomes a two-element array such as ["lang", "..."], the shape the
            // tests search for.
            out["fields"] = nlohmann::json::array();
            // Ordered pairs as received: httplib keeps params in a multimap, so read the raw body.
            for (const auto& [name, value] : req.params) {
                out["fields"].push_back({name, value});
            }
            out["body"] = req.body;
            // httplib returns an empty string for a header that did not arrive, so a test that
            // expects "" here is checking that the header was absent.
            out["contentLength"] = req.get_header_value("Content-Length");
            out["transferEncoding"] = req.get_header_value("Transfer-Encoding");
            out["contentType"] = req.get_header_value("Content-Type");
            out["hasExpect"] = req.has_header("Expect");
            res.set_content(out.dump(), "application/json");
        });
        server->Post("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("{\"ServerReturnCode\":7}", "application/json");
        });
        server->Post("/hold", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(_mutex);
            ++_held;
            // The wait gives up the mutex while it sleeps, so several requests can be held at once
            // and Release can get in. After 10 s the handler answers anyway, which bounds a test
            // that goes wrong.
            _cv.wait_for(lock, std::chrono::seconds(10), [this] { return _released; });
            res.set_content("late", "text/plain");
        });
        return server;
    }

    void Release() {
        {
            // The flag changes under the mutex so that a handler cannot test it, miss the
            // notification and then sleep. It is not reset, so a /hold request arriving later is
            // answered at once.
            std::lock_guard lock(_mutex);
            _released = true;
        }
        _cv.notify_all();
    }

    std::string Url(const std::string& path) const { return _server.Url("http", path); }

    std::mutex _mutex;
    std::condition_variable _cv;
    bool _released = false;
    int _held = 0;
    // Keep this the last member. Members are destroyed in reverse order, so the server's threads
    // are joined while the mutex and condition variable their handlers use are still alive.
    testsupport::LoopbackServer _server;
};

} // namespace

TEST_F(HttpClientTest, FormPostArrivesWithLengthAndNoExpect) {
    HttpClient client;
    HttpForm form;
    form.Add("clientApiVersion", "1.2");
    // Each special character would damage the form if sent raw: & would split the field, + would
    // be read back as a space and % would start an escape. They must travel as %26, %2B and %25,
    // and the space as %20.
    form.Add("secretKey", "a b&c=d+e%f");
    // The escapes are UTF-8 bytes: C3 BC is one letter and E2 9C 93 one check mark. Encoding works
    // byte by byte, giving %C3%BC and %E2%9C%93.
    form.Add("lang", "Deutsch \xC3\xBC\xE2\x9C\x93");
    form.Add("empty", "");

    int completions = 0;
    auto request = client.PostForm(Url("/echo"), form, {}, [&](HttpRequest& r) {
        ++completions;
        EXPECT_TRUE(r.IsDone());
    });
    // Starting a request does not finish it: before the first Poll it is pending and counted as
    // active, and it leaves the count once it is done.
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(client.ActiveCount(), 1);
    ASSERT_TRUE(Drive(client, *request));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_EQ(request->Error(), "");
    EXPECT_EQ(client.ActiveCount(), 0);

    auto echo = platform::Json::Parse(request->Body());
    ASSERT_TRUE(echo) << echo.Error();
    const auto& v = *echo;
    EXPECT_EQ(v["body"], form.Encode());
    EXPECT_EQ(v["body"],
              "clientApiVersion=1.2&secretKey=a%20b%26c%3Dd%2Be%25f&lang=Deutsch%20%C3%BC%E2%9C%93&empty=");
    EXPECT_EQ(v["contentLength"], std::to_string(form.Encode().size()));
    EXPECT_EQ(v["transferEncoding"], "");
    EXPECT_EQ(v["contentType"], "application/x-www-form-urlencoded");
    EXPECT_EQ(v["hasExpect"], false);
    nlohmann::json fields = v["fields"];
    EXPECT_NE(std::find(fields.begin(), fields.end(), nlohmann::json({"secretKey", "a b&c=d+e%f"})),
              fields.end());
    EXPECT_NE(
        std::find(fields.begin(), fields.end(), nlohmann::json({"lang", "Deutsch \xC3\xBC\xE2\x9C\x93"})),
        fields.end());

    // Polling again runs nothing twice.
    client.Poll();
    EXPECT_EQ(completions, 1);
}

TEST_F(HttpClientTest, CompletionMayStartTheNextRequest) {
    HttpClient client;
    std::shared_ptr<HttpRequest> second;
    // The completion runs inside client.Poll and calls Post on the same client, so Poll has to
    // tolerate its set of requests growing while it delivers completions.
    auto first = client.Post(Url("/echo"), "step=1", {},
                             [&](HttpRequest&) { second = client.Post(Url("/echo"), "step=2"); });
    ASSERT_TRUE(Drive(client, *first));
    ASSERT_TRUE(second);
    ASSERT_TRUE(Drive(client, *second));
    EXPECT_EQ((*platform::Json::Parse(second->Body()))["body"], "step=2");
}

TEST_F(HttpClientTest, ChunkedSwitchAndLargeBodies) {
    HttpClientSettings settings;
    // The 3 MiB body comes back inside a JSON answer, which is well past the default limit of 1
    // MiB. With 8 MiB the limit plays no part in this test.
    settings.maxAnswerBytes = 8 * 1024 * 1024; // the echo sends the body back
    HttpClient client(settings);
    const std::string big(3 * 1024 * 1024, 'x'); // curl would add Expect above 1 MiB
    struct Case {
        bool chunked;
        std::string body;
    } cases[] = {{false, big}, {true, big}, {true, "a=1"}, {false, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.chunked) + " " + std::to_string(c.body.size()));
        HttpRequestOptions options;
        options.chunkedTransfer = c.chunked;
        // Not form data on purpose: httplib parses form-encoded bodies into parameters and by
        // default rejects them at a size far below 3 MiB.
        options.contentType = "text/plain";
        auto request = client.Post(Url("/echo"), c.body, options);
        ASSERT_TRUE(Drive(client, *request));
        ASSERT_EQ(request->ResponseCode(), 200) << request->Error();
        auto v = *platform::Json::Parse(request->Body());
        // Compared with == inside EXPECT_TRUE because EXPECT_EQ would print both multi-megabyte
        // strings on a mismatch.
        EXPECT_TRUE(v["body"] == c.body);
        EXPECT_EQ(v["hasExpect"], false);
        EXPECT_EQ(v["contentType"], "text/plain");
        if (c.chunked) {
            EXPECT_EQ(v["transferEncoding"], "chunked");
            EXPECT_EQ(v["contentLength"], "");
        } else {
            EXPECT_EQ(v["transferEncoding"], "");
            // For the empty body this expects "0": a POST without content still has to announce
            // its length instead of leaving the header out.
            EXPECT_EQ(v["contentLength"], std::to_string(c.body.size()));
        }
    }
}

TEST_F(HttpClientTest, AnAnswerPastTheLimitFailsTheRequest) {
    // The handlers share the answer: the server's thread may still be writing it after the client
    // has given up and this test has ended.
    const auto huge = std::make_shared<const std::string>(3 * 1024 * 1024, 'x');
    // The fixture's server is already running, so both routes are added before the first request
    // is sent; httplib does not lock its handler list.
    _server.Server().Post("/huge", [huge](const httplib::Request&, httplib::Response& res) {
        res.set_content(*huge, "application/json");
    });
    // No length announced: the answer streams in pieces until the client stops it.
    _server.Server().Post("/stream", [huge](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/json", [huge](size_t offset, httplib::DataSink& sink) {
            // The offset counts the bytes already sent. 3 MiB in pieces of 64 KiB makes 48 writes
            // before done. Each write can start at the beginning of the string because its bytes
            // are all the same.
            if (offset < huge->size()) {
                sink.write(huge->data(), 64 * 1024);
            } else {
                sink.done();
            }
            return true;
        });
    });
    HttpClient client; // the default limit: 1 MiB
    EXPECT_EQ(client.MaxAnswerBytes(), HttpClientSettings::DefaultMaxAnswerBytes);
    for (const char* path : {"/huge", "/stream"}) {
        SCOPED_TRACE(path);
        auto request = client.Post(Url(path), "a=1");
        ASSERT_TRUE(Drive(client, *request));
        // An oversized answer counts as no answer: although the server sent status 200, the code
        // stays 0 and no partial body is handed out. The route with a known length and the
        // streamed one must fail alike.
        EXPECT_EQ(request->ResponseCode(), 0);
        EXPECT_TRUE(request->Body().empty());
        EXPECT_EQ(request->Error(), "answer larger than 1048576 bytes");
    }
    // The same client goes on working after two aborted transfers.
    auto small = client.Post(Url("/echo"), std::string(1000, 'y'));
    ASSERT_TRUE(Drive(client, *small));
    EXPECT_EQ(small->ResponseCode(), 200) << small->Error();
}

namespace {

// A plain HTTP/1.1 server on loopback that keeps its first connection open after the first answer
// and drops that connection when a second request arrives on it, as a server does that closes
// idle connections. It counts the requests it received.
class DroppingServer {
public:
    DroppingServer() {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, so the system picks a free one, which
        // getsockname then reads back. The thread starts last, once the listener and port are set.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(_listener, 8);
        socklen_t length = sizeof address;
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        _thread = std::thread([this] { Serve(); });
    }
    ~DroppingServer() {
        // The flag is set before the shutdown, which wakes a blocked accept and makes it fail, so
        // Serve returns. If the thread is in recv instead, the join can take until the peer closes
        // or the 5 s timeout passes.
        _stop = true;
        ::shutdown(_listener, SHUT_RDWR);
        ::close(_listener);
        _thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/post"; }
    std::vector<std::string> Bodies() {
        // Returns a copy taken under the lock, since the serving thread may still be appending.
        std::lock_guard lock(_mutex);
        return _bodies;
    }

private:
    // One request's body, or nothing when the peer closed or stayed silent for 5 s.
    static std::optional<std::string> ReadRequest(int fd, std::string& buffer) {
        for (;;) {
            // Looks in the buffer before receiving, because an earlier read may already have
            // brought in the start or the whole of the next request.
            const size_t end = buffer.find("\r\n\r\n");
            if (end != std::string::npos) {
                size_t length = 0;
                const size_t at = buffer.find("Content-Length: ");
                // The header counts only when it lies before the blank line, so body text cannot
                // pass for it. The 16 skipped characters are "Content-Length: " itself, and
                // without the header the length stays 0.
                if (at != std::string::npos && at < end) {
                    length = std::stoul(buffer.substr(at + 16));
                }
                // The body starts 4 bytes after end, past the blank line. For "n=1" the length is
                // 3, so the request is complete at end + 7 bytes. Only those are erased, and what
                // follows stays for the next call.
                if (buffer.size() >= end + 4 + length) {
                    std::string body = buffer.substr(end + 4, length);
                    buffer.erase(0, end + 4 + length);
                    return body;
                }
            }
            char chunk[4096];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) {
                return std::nullopt;
            }
            buffer.append(chunk, static_cast<size_t>(n));
        }
    }
    void Serve() {
        // Connections are served one after another: a new one waits in the listen queue until the
        // current one is closed.
        for (int connection = 0; !_stop; ++connection) {
            const int fd = ::accept(_listener, nullptr, nullptr);
            if (fd < 0) {
                return;
            }
            timeval wait{5, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            std::string buffer;
            for (int request = 0;; ++request) {
                std::optional<std::string> body = ReadRequest(fd, buffer);
                if (!body) {
                    break;
                }
                {
                    // Recorded before the decision to drop the connection. If the client resent
                    // the lost request on a new connection, "n=2" would therefore appear a second
                    // time and the test would fail.
                    std::lock_guard lock(_mutex);
                    _bodies.push_back(*body);
                }
                if (connection == 0 && request == 1) {
                    break; // the kept connection is dropped under the second request
                }
                // The length matches the two bytes of {}, and with no Connection: close header
                // HTTP/1.1 keeps the connection open for reuse. MSG_NOSIGNAL turns a write to a
                // departed peer into an error instead of a signal that would end the process.
                const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}";
                ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
            }
            ::close(fd);
        }
    }

    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _thread;
    std::mutex _mutex;
    std::vector<std::string> _bodies;
};

} // namespace

TEST(HttpClientDelivery, APostIsNeverSentTwiceByTheTransferLayer) {
    DroppingServer server;
    HttpClient client;
    auto first = client.Post(server.Url(), "n=1");
    ASSERT_TRUE(Drive(client, *first));
    EXPECT_EQ(first->ResponseCode(), 200) << first->Error();
    auto second = client.Post(server.Url(), "n=2");
    ASSERT_TRUE(Drive(client, *second));
    // Whatever became of the second request, the server saw it once.
    EXPECT_EQ(server.Bodies(), (std::vector<std::string>{"n=1", "n=2"}));
}

TEST_F(HttpClientTest, ErrorStatusKeepsCodeAndBody) {
    HttpClient client;
    auto request = client.Post(Url("/fail"), "x=1");
    ASSERT_TRUE(Drive(client, *request));
    EXPECT_EQ(request->ResponseCode(), 500);
    EXPECT_EQ(request->Body(), "{\"ServerReturnCode\":7}");
    // An HTTP error status fills Error() too, so only IsNetworkError() tells a server that
    // answered badly from one that gave no answer.
    EXPECT_EQ(request->Error(), "HTTP 500");
    EXPECT_FALSE(request->IsNetworkError());
}

TEST_F(HttpClientTest, TimeoutEndsTheRequestWithoutAResponse) {
    HttpClient client;
    HttpRequestOptions options;
    // The limits are staggered: the request should end after 0.3 s, the test allows 3 s, Drive 5
    // s, and /hold answers after 10 s. Finishing in time therefore shows that the timeout ended
    // it, not the handler.
    options.timeoutSeconds = 0.3;
    bool completed = false;
    auto start = std::chrono::steady_clock::now();
    auto request = client.Post(Url("/hold"), "x=1", options, [&](HttpRequest&) { completed = true; });
    ASSERT_TRUE(Drive(client, *request, std::chrono::seconds(5)));
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(completed);
    EXPECT_EQ(request->ResponseCode(), 0);
    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_NE(request->Error().find("Timeout"), std::string::npos) << request->Error();
    EXPECT_LT(took, std::chrono::seconds(3));
}

TEST_F(HttpClientTest, CancelAndShutdownEndRequestsWithoutCompletion) {
    bool completed = false;
    auto client = std::make_unique<HttpClient>();
    auto cancelled = client->Post(Url("/hold"), "x=1", {}, [&](HttpRequest&) { completed = true; });
    auto dropped = client->Post(Url("/hold"), "x=2", {}, [&](HttpRequest&) { completed = true; });
    // Neither request can finish by itself while /hold waits, so this normally runs its 50 rounds,
    // giving both transfers time to get under way before one is cancelled.
    for (int i = 0; i < 50 && client->ActiveCount() == 2; ++i) {
        client->Poll();
        client->WaitForActivity(5);
    }
    // Cancelling marks the handle done immediately, without a Poll. The active count is checked
    // only after the next Poll.
    cancelled->Cancel();
    EXPECT_TRUE(cancelled->IsDone());
    EXPECT_TRUE(cancelled->IsCancelled());
    EXPECT_EQ(cancelled->Error(), "Request cancelled");
    client->Poll();
    EXPECT_EQ(client->ActiveCount(), 1);

    client.reset(); // the handle outlives the client
    EXPECT_TRUE(dropped->IsDone());
    EXPECT_TRUE(dropped->IsCancelled());
    EXPECT_FALSE(completed);
}

TEST(HttpUrl, PlainHttpOnlyTowardsLoopback) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"http://127.0.0.1:8080/tracker", true},
        {"http://127.255.1.2/", true},
        {"http://localhost/x", true},
        {"http://LOCALHOST:1/", true},
        {"http://[::1]:9/", true},
        {"http://2130706433/", true}, // 127.0.0.1 written as one number
        {"https://example.com/tracker", true},
        {"http://example.com/tracker", false},
        {"http://10.0.0.1/", false},
        {"http://128.0.0.1/", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://localhost.example.com/", false},
        {"http://[::2]/", false},
        {"http://[::ffff:8.8.8.8]/", false},
    };
    for (const auto& c : cases) {
        auto url = platform::HttpUrl::Parse(c.url);
        ASSERT_TRUE(url) << c.url;
        EXPECT_EQ(url->scheme == "https" || url->IsLoopback(), c.allowed) << c.url;
    }
    for (const char* bad : {"", "ftp://127.0.0.1/", "file:///etc/passwd", "127.0.0.1/x", "http://",
                            "http://a b/", "javascript:alert(1)"}) {
        std::string error;
        EXPECT_FALSE(platform::HttpUrl::Parse(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST_F(HttpClientTest, RefusedRequestsFailWithoutATransfer) {
    HttpClient client;
    int completions = 0;
    for (const char* url :
         {"http://example.com/tracker", "http://192.168.1.1/", "ftp://127.0.0.1/", "not a url"}) {
        // The handle goes out of scope at the end of each round, yet its completion still receives
        // the request in the later Poll, so the client has to keep refused requests alive until
        // then.
        auto request = client.PostForm(url, HttpForm(), {}, [&](HttpRequest& r) {
            ++completions;
            EXPECT_TRUE(r.IsNetworkError());
        });
        EXPECT_TRUE(request->IsDone()) << url;
        EXPECT_EQ(request->ResponseCode(), 0);
        EXPECT_EQ(request->Error().rfind("Request refused: ", 0), 0u) << request->Error();
    }
    EXPECT_EQ(client.ActiveCount(), 0);
    EXPECT_EQ(completions, 0) << "completions run from Poll, never from the call that started the request";
    client.Poll();
    EXPECT_EQ(completions, 4);
    EXPECT_NE(client.Get("http://example.com/")->Error().find("loopback"), std::string::npos);
}

namespace {

// A self-signed certificate for 127.0.0.1 and its key, as PEM files.
bool MakeCertificate(const std::filesystem::path& certFile, const std::filesystem::path& keyFile) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    bool ok = key && cert;
    if (ok) {
        // The field counts from zero, so 2 means X.509 version 3, which the extensions below
        // require.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from a minute ago, so it can be used at once, until an hour from now.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        // The alternative name lets a client match the address it connects to, and CA:TRUE lets
        // the same certificate act as the authority that vouches for it.
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                                  std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            // X509_add_ext stores a copy, so the extension is freed on each pass. Freeing null
            // does nothing, which covers an extension that could not be built.
            ok = ok && ext && X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        // Signing comes last because the signature covers the fields and extensions set above. It
        // returns the signature's size, or 0 on failure.
        ok = ok && X509_sign(cert, key, EVP_sha256()) > 0;
    }
    if (ok) {
        FILE* c = std::fopen(certFile.c_str(), "w");
        FILE* k = std::fopen(keyFile.c_str(), "w");
        ok = c && k && PEM_write_X509(c, cert) &&
             PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
        if (c) {
            std::fclose(c);
        }
        if (k) {
            std::fclose(k);
        }
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

} // namespace

TEST(HttpClientTls, SelfSignedServerNeedsTheExtraCa) {
    testsupport::TempDir dir;
    auto cert = dir / "dev-ca.pem";
    auto key = dir / "dev-key.pem";
    ASSERT_TRUE(MakeCertificate(cert, key));
    auto tls = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    ASSERT_TRUE(tls->is_valid());
    tls->Post("/tracker/initialize", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("{\"ServerReturnCode\":0,\"echo\":\"" + req.get_param_value("gameId") + "\"}",
                        "application/json");
    });
    testsupport::LoopbackServer server(std::move(tls));
    HttpForm form;
    form.Add("gameId", "42");

    {
        HttpClient standard;
        EXPECT_FALSE(standard.HasExtraCa());
        auto request = standard.PostForm(server.Url("https", "/tracker/initialize"), form);
        ASSERT_TRUE(Drive(standard, *request));
        EXPECT_EQ(request->ResponseCode(), 0);
        EXPECT_TRUE(request->Body().empty());
        EXPECT_NE(request->Error().find("certificate"), std::string::npos) << request->Error();
    }

    // The extra CA is added to the system's certificates, not used instead of them: a server of
    // the "system" CA and one of the extra CA are both trusted, and no file is written for it.
    auto systemCa = dir / "system-ca.pem";
    auto systemKey = dir / "system-key.pem";
    // Both certificates have the same subject and serial number but different keys, so the client
    // cannot tell the two authorities apart by name.
    ASSERT_TRUE(MakeCertificate(systemCa, systemKey));
    auto other = std::make_unique<httplib::SSLServer>(systemCa.c_str(), systemKey.c_str());
    other->Post("/ping", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("pong", "text/plain");
    });
    testsupport::LoopbackServer systemServer(std::move(other));
    // Where the joined bundle used to be written.
    const auto bundles = [] {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(std::filesystem::temp_directory_path())) {
            n += e.path().filename().string().rfind("stompix-ca-", 0) == 0 ? 1 : 0;
        }
        return n;
    };
    // Compared with a count taken beforehand, not with zero, because the shared temp directory may
    // already hold matching files.
    const int bundlesBefore = bundles();
    {
        HttpClientSettings settings;
        settings.extraCaFile = cert;
        settings.systemCaBundle = systemCa;
        HttpClient trusting(settings);
        EXPECT_TRUE(trusting.HasExtraCa());
        auto request = trusting.PostForm(server.Url("https", "/tracker/initialize"), form);
        ASSERT_TRUE(Drive(trusting, *request));
        EXPECT_EQ(request->ResponseCode(), 200) << request->Error();
        EXPECT_EQ(request->Body(), "{\"ServerReturnCode\":0,\"echo\":\"42\"}");
        auto ping = trusting.Post(systemServer.Url("https", "/ping"), "");
        ASSERT_TRUE(Drive(trusting, *ping));
        EXPECT_EQ(ping->Body(), "pong") << ping->Error();
        // Checked while the client is still alive, so a file that it would remove only on
        // destruction is noticed too.
        EXPECT_EQ(bundles(), bundlesBefore);
    }
}

TEST(HttpClientTls, UnusableExtraCaIsReported) {
    testsupport::TempDir dir;
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // client reads the file.
    std::ofstream(dir / "not-a-cert.pem") << "hello";
    for (auto file : {dir / "missing.pem", dir / "not-a-cert.pem"}) {
        // Created anew for each file and before the client, so it catches what the constructor
        // logs and the count of one applies to this file alone.
        testsupport::LogCapture log;
        HttpClientSettings settings;
        settings.extraCaFile = file;
        HttpClient client(settings);
        EXPECT_FALSE(client.HasExtraCa());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].text.find(file.string()), std::string::npos) << log.lines[0].text;
    }
}
