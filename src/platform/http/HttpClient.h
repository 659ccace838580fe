#pragma once
// The HTTP client over libcurl's multi interface. Requests are started from the main thread and
// advanced by Poll(), which the frame loop calls once per frame; Poll never blocks (name
// resolution runs on curl's resolver threads, sockets are non-blocking). Completions run inside
// Poll on the main thread.
//
// Security: server certificates are always verified against the system's trust store, plus one
// extra CA file when configured (a development server's own certificate), joined in memory (no
// file is written). Plain http is sent only to loopback hosts (localhost, 127.0.0.0/8, [::1]); any
// other http:// URL is refused before a connection is made. Redirects are not followed.
//
// Delivery: a POST is never sent twice by the transfer layer. Each goes on a connection of its
// own, so libcurl's resend of a request over a kept-alive connection that died under it cannot
// happen; a caller that wants a POST retried retries it itself. An answer larger than the
// client's limit is cut off and the request fails, so no answer can take the main thread's time
// and memory without bound.
#include "platform/http/HttpForm.h"
#include "platform/http/HttpRequest.h"
#include "platform/http/HttpRequestOptions.h"
#include "platform/http/HttpUrl.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct HttpClientSettings {
    /// Largest answer body taken, in bytes; a longer one fails the request ("answer larger than
    /// N bytes", no body, response code 0).
    static constexpr size_t DefaultMaxAnswerBytes = 1024 * 1024;

    /// A PEM file of CA certificates trusted in addition to the system's; empty for none.
    std::filesystem::path extraCaFile;
    /// The system's CA bundle; empty means the one libcurl was built with.
    std::filesystem::path systemCaBundle;
    size_t maxAnswerBytes = DefaultMaxAnswerBytes;
};

class HttpClient {
public:
    /// Sets up the transfer engine. An extra CA file that cannot be read or holds no
    /// certificate is logged as an error and left out; standard validation still applies.
    explicit HttpClient(HttpClientSettings settings = {});
    /// Cancels every request still running (they read as done with "Request cancelled"; no
    /// completion runs).
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Starts a POST of `body` to `url`. Never blocks. A URL that is malformed, not http/https,
    /// or plain http to a non-loopback host gives a request that is already done with the
    /// reason in Error(); its completion runs at the next Poll like any other.
    std::shared_ptr<HttpRequest> Post(const std::string& url, std::string body,
                                      const HttpRequestOptions& options = {},
                                      HttpRequest::Completion completion = {});
    /// Post of `form`, encoded as application/x-www-form-urlencoded.
    std::shared_ptr<HttpRequest> PostForm(const std::string& url, const HttpForm& form,
                                          const HttpRequestOptions& options = {},
                                          HttpRequest::Completion completion = {});
    /// Starts a GET of `url` (rules as Post).
    std::shared_ptr<HttpRequest> Get(const std::string& url, const HttpRequestOptions& options = {},
                                     HttpRequest::Completion completion = {});

    /// Advances every transfer without waiting, finishes those that ended and runs their
    /// completions (a completion may start new requests). Main thread, once per frame.
    void Poll();
    /// Requests started and not yet finished.
    int ActiveCount() const;
    /// Cancels every running request (as the destructor does).
    void CancelAll();
    /// Blocks until a transfer has something to do or `timeoutMs` passed; returns at once when
    /// nothing is running. For tools and tests that drive Poll in a loop, never the frame loop.
    void WaitForActivity(int timeoutMs);

    /// True when the extra CA file was loaded.
    bool HasExtraCa() const { return !_caBundle.empty(); }
    size_t MaxAnswerBytes() const { return _maxAnswerBytes; }

    /// The process-wide client set by the program (not owned), nullptr before that.
    static HttpClient* Current();
    static void Bind(HttpClient* client);

private:
    struct Transfer;

    std::shared_ptr<HttpRequest> Start(const std::string& method, const std::string& url, std::string body,
                                       const HttpRequestOptions& options, HttpRequest::Completion completion);
    // `url` parsed when a request may go there; otherwise nullopt and `why` says why it is refused
    // (malformed, or plain http off loopback).
    static std::optional<HttpUrl> Admit(const std::string& url, std::string& why);
    // Finishes `request` as refused with `why`; its completion runs on the next Update.
    std::shared_ptr<HttpRequest> Refuse(std::shared_ptr<HttpRequest> request, std::string why);
    void PrepareCaBundle(const HttpClientSettings& settings);
    void Remove(Transfer& transfer);
    void RemoveFinished();
    bool TransfersNeedWork();

    void* _multi = nullptr;
    // Transfers are advanced only when one of their sockets is ready, a transfer was added, or
    // curl's next timer is due, so waiting transfers cost one poll per frame, not one each.
    bool _performSoon = false;
    std::chrono::steady_clock::time_point _nextTimer{};
    std::vector<std::unique_ptr<Transfer>> _transfers;
    std::vector<std::shared_ptr<HttpRequest>> _refused;
    // The system's certificates and the extra ones, as one PEM text handed to libcurl.
    std::string _caBundle;
    size_t _maxAnswerBytes = HttpClientSettings::DefaultMaxAnswerBytes;
};

} // namespace platform
