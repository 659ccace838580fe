/*
 * Runs HTTP transfers on one libcurl multi handle, without threads of its own. Start checks a URL,
 * configures an easy handle and queues a Transfer that owns everything curl points into while the
 * transfer runs. Poll then moves the data, turns curl's result messages into finished requests,
 * frees their handles and only afterwards runs completions. Refused requests wait in a separate
 * list for the next Poll. Nothing here locks, so calls on a client must come from one thread.
 */
#include "platform/http/HttpClient.h"

#include "platform/http/HttpUrl.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <curl/curl.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unistd.h>

namespace platform {

namespace {

// Not owned. The destructor clears it only when it still points at the client being destroyed, so
// a client bound later is left in place.
HttpClient* g_current = nullptr;

CURLM* Multi(void* p) {
    return static_cast<CURLM*>(p);
}

// An empty file counts as read and gives an empty string; a file that cannot be opened leaves
// `out` untouched.
bool ReadFile(const std::filesystem::path& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    *out = text.str();
    return !in.bad();
}

// Asks a short-lived easy handle for libcurl's own default path. The string belongs to curl, so it
// is copied before the handle is cleaned up. The fixed path is used when curl reports none.
std::string DefaultCaBundle() {
    std::string path;
    if (CURL* easy = curl_easy_init()) {
        char* built = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_CAINFO, &built) == CURLE_OK && built) {
            path = built;
        }
        curl_easy_cleanup(easy);
    }
    return path.empty() ? "/etc/ssl/certs/ca-certificates.crt" : path;
}

} // namespace

// Lives on the heap behind a unique_ptr because curl keeps raw pointers to it, its error buffer
// and its body; growing `_transfers` moves only the owner. It has no destructor that frees `easy`
// and `headers`: Remove, or the failure path in Start, must do that.
struct HttpClient::Transfer {
    std::shared_ptr<HttpRequest> request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    size_t maxAnswerBytes = 0;
    bool answerTooLarge = false;
    char error[CURL_ERROR_SIZE] = {};

    // libcurl's write callback: collects the answer up to the limit; past it the transfer stops.
    static size_t Append(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        std::string& answer = transfer->request->_body;
        const size_t n = size * count;
        // The stored size never passes the limit, so the subtraction cannot wrap. With a limit of
        // 1000 and 900 bytes held, a piece of 100 is taken and one of 101 is not. Returning 0
        // instead of n makes curl abort with a write error; the flag lets Poll report the real
        // reason.
        if (n > transfer->maxAnswerBytes - answer.size()) {
            transfer->answerTooLarge = true;
            return 0;
        }
        answer.append(data, n);
        return n;
    }
};

HttpClient::HttpClient(HttpClientSettings settings) : _maxAnswerBytes(settings.maxAnswerBytes) {
    static std::once_flag once;
    // libcurl's global setup must come before any handle is created and is needed once per
    // process, however many clients are made.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    _multi = curl_multi_init();
    if (!_multi) {
        Log::Error("HTTP client cannot be created: curl_multi_init failed");
    }
    if (!settings.extraCaFile.empty()) {
        PrepareCaBundle(settings);
    }
}

HttpClient::~HttpClient() {
    // Easy handles must leave the multi handle before it is cleaned up, and they may still refer
    // to `_caBundle`, which is destroyed after this body.
    CancelAll();
    if (_multi) {
        curl_multi_cleanup(Multi(_multi));
    }
    if (g_current == this) {
        g_current = nullptr;
    }
}

// Leaves `_caBundle` empty on an early return, and Start then keeps curl's default certificates.
// An unreadable system bundle does not end it: the extra file alone becomes the bundle.
void HttpClient::PrepareCaBundle(const HttpClientSettings& settings) {
    std::string extra;
    if (!ReadFile(settings.extraCaFile, &extra)) {
        Log::Error("Extra CA file " + settings.extraCaFile.string() +
                   " cannot be read; only the system's certificates are trusted");
        return;
    }
    if (extra.find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
        Log::Error("Extra CA file " + settings.extraCaFile.string() +
                   " holds no PEM certificate; only the system's certificates are trusted");
        return;
    }
    std::string systemPath =
        settings.systemCaBundle.empty() ? DefaultCaBundle() : settings.systemCaBundle.string();
    std::string system;
    if (!ReadFile(systemPath, &system)) {
        Log::Warning("System CA bundle " + systemPath + " cannot be read; trusting the extra CA file only");
    }
    // libcurl takes one set of CA certificates that replaces its default, so the two are joined,
    // in memory: a file of them would outlive a killed process.
    std::string combined = system;
    // Without the line break, the system's last END line and the first BEGIN line of the extra
    // file would run together and the PEM text could not be parsed there.
    if (!combined.empty() && combined.back() != '\n') {
        combined += '\n';
    }
    combined += extra;
    if (combined.back() != '\n') {
        combined += '\n';
    }
    _caBundle = std::move(combined);
}

// Returns a request in every case; a failure comes back as an already finished one through Refuse.
// Adding the handle moves no data, so the network work is left to Poll.
std::shared_ptr<HttpRequest> HttpClient::Start(const std::string& method, const std::string& url,
                                               std::string body, const HttpRequestOptions& options,
                                               HttpRequest::Completion completion) {
    auto request = std::make_shared<HttpRequest>(method, url);
    request->SetCompletion(std::move(completion));
    std::string why;
    const auto parsed = Admit(url, why);
    if (!parsed) {
        return Refuse(request, std::move(why));
    }
    // Admit lets plain http through only for loopback hosts, so from here on `plain` also means
    // loopback.
    const bool plain = parsed->scheme == "http";
    if (!_multi) {
        return Refuse(request, "Request refused: the HTTP client is not available");
    }

    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->body = std::move(body);
    transfer->easy = curl_easy_init();
    if (!transfer->easy) {
        return Refuse(request, "Request refused: out of memory");
    }
    CURL* easy = transfer->easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // Lets Poll get from a curl message, which names only the easy handle, back to its Transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
    transfer->maxAnswerBytes = _maxAnswerBytes;
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Transfer::Append);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    // An announced length past the limit stops the transfer before its body is read.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(_maxAnswerBytes));
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Admit has checked only this URL; a followed redirect could lead to one it would refuse. A
    // 3xx answer is therefore delivered as an ordinary response.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!_caBundle.empty()) {
        // NOCOPY makes curl read `_caBundle` in place, so the string must not change while
        // transfers exist; it is set only during construction.
        curl_blob blob{_caBundle.data(), _caBundle.size(), CURL_BLOB_NOCOPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    }
    if (plain) {
        // Loopback traffic must stay on this machine, whatever proxy the environment names.
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
    }
    if (options.timeoutSeconds > 0) {
        // Rounded up, so 0.0004 s becomes 1 ms and not 0, which curl takes as no timeout. The cap
        // of 2.0e6 s gives 2.0e9 ms, which still fits a 32-bit long. Zero or negative seconds set
        // no limit.
        auto ms = static_cast<long>(std::ceil(std::min(options.timeoutSeconds, 2.0e6) * 1000.0));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(ms, 1L));
    }

    // No 100-continue round trip, ever.
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    if (method == "POST") {
        // A connection of its own, closed afterwards: over a kept-alive connection that the
        // server dropped, libcurl would send the request again by itself.
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // curl does not copy these bytes; they stay valid because the Transfer holds the body
        // until its handle is removed.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->body.data());
        if (options.chunkedTransfer) {
            transfer->headers = curl_slist_append(transfer->headers, "Transfer-Encoding: chunked");
        } else {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(transfer->body.size()));
        }
        std::string type =
            "Content-Type: " + (options.contentType.empty() ? std::string("application/x-www-form-urlencoded")
                                                            : options.contentType);
        transfer->headers = curl_slist_append(transfer->headers, type.c_str());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    if (curl_multi_add_handle(Multi(_multi), easy) != CURLM_OK) {
        // The Transfer is not in `_transfers` yet, so RemoveFinished would never see it and its
        // curl objects are freed here.
        curl_slist_free_all(transfer->headers);
        curl_easy_cleanup(easy);
        return Refuse(request, "Request refused: the transfer cannot be started");
    }
    _transfers.push_back(std::move(transfer));
    // A new transfer has no socket that could become ready, so the next Poll has to be told to run
    // curl.
    _performSoon = true;
    return request;
}

// The handle leaves the multi handle before cleanup, and the header list is freed after the handle
// that uses it. The null `easy` marks the entry for erasing in RemoveFinished.
void HttpClient::Remove(Transfer& transfer) {
    curl_multi_remove_handle(Multi(_multi), transfer.easy);
    curl_easy_cleanup(transfer.easy);
    curl_slist_free_all(transfer.headers);
    transfer.easy = nullptr;
    transfer.headers = nullptr;
}

void HttpClient::RemoveFinished() {
    for (auto& transfer : _transfers) {
        if (transfer->request->IsDone()) {
            Remove(*transfer);
        }
    }
    std::erase_if(_transfers, [](const std::unique_ptr<Transfer>& t) { return t->easy == nullptr; });
}

void HttpClient::Poll() {
    std::vector<std::shared_ptr<HttpRequest>> finished;
    // Taking the list first means a request refused inside a completion lands in the emptied
    // `_refused` and waits for the next Poll.
    finished.swap(_refused);
    // Requests cancelled by their callers since the last poll stop before any more data moves.
    RemoveFinished();

    if (_multi && !_transfers.empty() && TransfersNeedWork()) {
        int running = 0;
        curl_multi_perform(Multi(_multi), &running);
        long timeoutMs = -1;
        // A reported 40 ms is kept for the next look, while -1 (no timer) and 250 both become 100.
        // A 0 makes the next Poll run curl at once.
        curl_multi_timeout(Multi(_multi), &timeoutMs);
        // Even without a timer of curl's, look again within 100 ms.
        _nextTimer = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(timeoutMs < 0 || timeoutMs > 100 ? 100 : timeoutMs);
        _performSoon = false;
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(Multi(_multi), &queued)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&transfer));
            if (!transfer || transfer->request->IsDone()) {
                continue;
            }
            CURLcode result = message->data.result;
            long code = 0;
            curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &code);
            std::string error;
            // The limit is hit in two ways: Append counted too many bytes, or curl saw a too large
            // announced length. This comes before the general error case, which would report only
            // a write error.
            if (transfer->answerTooLarge || result == CURLE_FILESIZE_EXCEEDED) {
                error = "answer larger than " + std::to_string(_maxAnswerBytes) + " bytes";
                code = 0;
                transfer->request->_body.clear();
                transfer->request->_body.shrink_to_fit();
            } else if (result != CURLE_OK) {
                error = curl_easy_strerror(result);
                if (transfer->error[0] != '\0') {
                    error += std::string(": ") + transfer->error;
                }
                // A response cut short is not a response.
                code = 0;
                transfer->request->_body.clear();
            } else if (code >= 400) {
                // The status and body are kept: a 404 gives code 404 and "HTTP 404", so
                // IsNetworkError stays false.
                error = "HTTP " + std::to_string(code);
            }
            transfer->request->Finish(code, std::move(error));
            finished.push_back(transfer->request);
        }
    }

    // Handles are released before completions run, so a completion can start or cancel requests
    // without disturbing a loop over `_transfers`.
    RemoveFinished();

    for (auto& request : finished) {
        request->RunCompletion();
    }
}

bool HttpClient::TransfersNeedWork() {
    if (_performSoon || std::chrono::steady_clock::now() >= _nextTimer) {
        return true;
    }
    int ready = 0;
    // A zero timeout only asks which sockets are ready. If the question fails, curl is run anyway
    // so that transfers do not stall.
    if (curl_multi_wait(Multi(_multi), nullptr, 0, 0, &ready) != CURLM_OK) {
        return true;
    }
    return ready > 0;
}

// A request cancelled by its caller stays in `_transfers` until the next Poll, so finished entries
// are left out of the count.
int HttpClient::ActiveCount() const {
    return static_cast<int>(
        std::count_if(_transfers.begin(), _transfers.end(),
                      [](const std::unique_ptr<Transfer>& t) { return !t->request->IsDone(); }));
}

void HttpClient::CancelAll() {
    for (auto& transfer : _transfers) {
        transfer->request->Cancel();
        Remove(*transfer);
    }
    _transfers.clear();
    for (auto& request : _refused) {
        // Refused requests are already done and Cancel would return early, so the completion is
        // dropped directly.
        request->_completion = nullptr;
    }
    _refused.clear();
}

void HttpClient::WaitForActivity(int timeoutMs) {
    // Refused requests are not counted, so with only those waiting this returns at once and the
    // next Poll runs their completions.
    if (_multi && ActiveCount() > 0) {
        curl_multi_poll(Multi(_multi), nullptr, 0, timeoutMs, nullptr);
    }
}

HttpClient* HttpClient::Current() {
    return g_current;
}

void HttpClient::Bind(HttpClient* client) {
    g_current = client;
}

} // namespace platform
