// The browser's side of HttpClient: requests go through the page's fetch(). The browser owns TLS
// and its certificate checks (an extra CA file cannot be added from a page), so those settings
// are not used here. Otherwise the contract is the desktop's: the same refusals (plain http only
// to loopback), the same request bodies and Content-Type, no Expect header, no redirects, the
// same time limits and error texts, and completions only inside Poll on the main thread. A body
// always goes with a Content-Length: fetch cannot send a chunked request body over HTTP/1.1.
#include "platform/http/HttpClient.h"

#include "platform/http/HttpUrl.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <cmath>
#include <emscripten.h>
#include <unordered_map>

namespace platform {

namespace {

// What the page's fetch reported, kept until the next Poll hands it to the request.
struct Arrival {
    bool arrived = false;
    int64_t code = 0;
    std::string body;
    std::string error;
};

HttpClient* g_current = nullptr;
int g_nextId = 1;
// Arrivals by the id the page's fetch reports back with; an id whose transfer is gone
// (cancelled, client destroyed) is ignored when its answer comes.
std::unordered_map<int, Arrival*>& Pending() {
    static std::unordered_map<int, Arrival*> pending;
    return pending;
}

// clang-format off
EM_JS(void, stompix_fetch_start, (int id, const char* method, const char* url, const char* contentType,
                                  const char* body, int bodyLength, double timeoutMs), {
    const fetches = Module.stompixFetches || (Module.stompixFetches = new Map());
    const controller = new AbortController();
    const entry = { controller: controller, timer: 0, timedOut: false };
    fetches.set(id, entry);
    const limit = timeoutMs;
    if (limit > 0) {
        entry.timer = setTimeout(function() { entry.timedOut = true; controller.abort(); }, limit);
    }
    const init = { method: UTF8ToString(method), redirect: "manual", cache: "no-store",
                   credentials: "omit", signal: controller.signal };
    if (init.method === "POST") {
        init.headers = { "Content-Type": UTF8ToString(contentType) };
        init.body = HEAPU8.slice(body, body + bodyLength);
    }
    const finish = function(status, bytes, error) {
        if (!fetches.has(id)) {
            return; // cancelled
        }
        fetches.delete(id);
        clearTimeout(entry.timer);
        const size = bytes ? bytes.length : 0;
        const data = _malloc(Math.max(size, 1));
        if (size) {
            HEAPU8.set(bytes, data);
        }
        const errorLength = lengthBytesUTF8(error) + 1;
        const errorText = _malloc(errorLength);
        stringToUTF8(error, errorText, errorLength);
        _stompix_fetch_arrived(id, status, data, size, errorText);
        _free(data);
        _free(errorText);
    };
    if (typeof fetch !== "function") {
        setTimeout(function() { finish(0, null, "Couldn't connect to server: this runtime has no fetch"); }, 0);
        return;
    }
    fetch(UTF8ToString(url), init).then(function(response) {
        if (response.type === "opaqueredirect") {
            // The desktop does not follow redirects either; the browser hides the status.
            finish(302, null, "HTTP 302");
            return;
        }
        return response.arrayBuffer().then(function(buffer) {
            finish(response.status, new Uint8Array(buffer), response.status >= 400 ? "HTTP " + response.status : "");
        });
    }).catch(function(error) {
        if (entry.timedOut) {
            finish(0, null, "Timeout was reached: no answer within " + limit + " milliseconds");
        } else {
            finish(0, null, "Couldn't connect to server: " + (error && error.message ? error.message : String(error)));
        }
    });
});

EM_JS(void, stompix_fetch_abort, (int id), {
    const fetches = Module.stompixFetches;
    const entry = fetches && fetches.get(id);
    if (entry) {
        fetches.delete(id);
        clearTimeout(entry.timer);
        entry.controller.abort();
    }
});
// clang-format on

} // namespace

struct HttpClient::Transfer {
    std::shared_ptr<HttpRequest> request;
    int id = 0; // 0 once the fetch has ended or was aborted
    Arrival arrival;
};

extern "C" EMSCRIPTEN_KEEPALIVE void stompix_fetch_arrived(int id, int status, const char* data, int length,
                                                           const char* error) {
    auto it = Pending().find(id);
    if (it == Pending().end()) {
        return;
    }
    Arrival& arrival = *it->second;
    Pending().erase(it);
    arrival.arrived = true;
    arrival.code = status;
    arrival.body.assign(data, static_cast<size_t>(length));
    arrival.error = error;
}

HttpClient::HttpClient(HttpClientSettings settings) {
    if (!settings.extraCaFile.empty()) {
        Log::Warning("Extra CA file " + settings.extraCaFile.string() +
                     " is not used: the browser checks server certificates against its own trust store");
    }
}

HttpClient::~HttpClient() {
    CancelAll();
    if (g_current == this) {
        g_current = nullptr;
    }
}

std::shared_ptr<HttpRequest> HttpClient::Start(const std::string& method, const std::string& url,
                                               std::string body, const HttpRequestOptions& options,
                                               HttpRequest::Completion completion) {
    auto request = std::make_shared<HttpRequest>(method, url);
    request->SetCompletion(std::move(completion));
    if (std::string why; !Admit(url, why)) {
        return Refuse(request, std::move(why));
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->id = g_nextId++;
    Pending()[transfer->id] = &transfer->arrival;
    const std::string contentType =
        options.contentType.empty() ? std::string("application/x-www-form-urlencoded") : options.contentType;
    double timeoutMs = 0;
    if (options.timeoutSeconds > 0) {
        timeoutMs = std::max(1.0, std::ceil(std::min(options.timeoutSeconds, 2.0e6) * 1000.0));
    }
    stompix_fetch_start(transfer->id, method.c_str(), url.c_str(), contentType.c_str(), body.data(),
                        static_cast<int>(body.size()), timeoutMs);
    _transfers.push_back(std::move(transfer));
    return request;
}

void HttpClient::Remove(Transfer& transfer) {
    Pending().erase(transfer.id);
    stompix_fetch_abort(transfer.id);
    transfer.id = 0;
}

void HttpClient::RemoveFinished() {
    for (auto& transfer : _transfers) {
        if (transfer->request->IsDone() && transfer->id != 0) {
            Remove(*transfer);
        }
    }
    std::erase_if(_transfers, [](const std::unique_ptr<Transfer>& t) { return t->id == 0; });
}

void HttpClient::Poll() {
    std::vector<std::shared_ptr<HttpRequest>> finished;
    finished.swap(_refused);
    RemoveFinished(); // requests cancelled by their callers since the last poll
    for (auto& transfer : _transfers) {
        if (transfer->arrival.arrived) {
            transfer->request->_body = std::move(transfer->arrival.body);
            transfer->request->Finish(transfer->arrival.code, std::move(transfer->arrival.error));
            finished.push_back(transfer->request);
            transfer->id = 0; // its fetch has ended
        }
    }
    std::erase_if(_transfers, [](const std::unique_ptr<Transfer>& t) { return t->id == 0; });
    for (auto& request : finished) {
        request->RunCompletion();
    }
}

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
        request->_completion = nullptr;
    }
    _refused.clear();
}

void HttpClient::WaitForActivity(int) {
    // The page's fetches complete between frames; there is nothing to wait on inside one.
}

HttpClient* HttpClient::Current() {
    return g_current;
}

void HttpClient::Bind(HttpClient* client) {
    g_current = client;
}

} // namespace platform
