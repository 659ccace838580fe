#pragma once
// How the backend client sends its calls: a form-encoded POST on the process's HTTP client
// (platform::HttpClient::Current(), polled once per frame), awaited by the calling routine:
//
//     auto request = VanGmTransport::Post(url, form, options);
//     co_await VanGmTransport::Completion(request);
//     ... request->ResponseCode(), request->Body(), request->Error()
//
// No call blocks the frame. Certificates are always checked by the HTTP layer's standard
// validation (plus the extra CA file the program configured); plain http goes to loopback only.
#include "platform/event/Event.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpForm.h"
#include "platform/http/HttpRequest.h"
#include "platform/http/HttpRequestOptions.h"
#include "platform/routine/Routine.h"
#include "platform/scene/StaticState.h"

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace vantor {

class VanGmTransport {
public:
    VanGmTransport() = delete;

    /// Raised for every call the client starts, with its URL, form and options, before it is
    /// handed to the HTTP client (for inspection; the form carries the secret key, so a listener
    /// must never write it out).
    static platform::Event<const std::string&, const platform::HttpForm&, const platform::HttpRequestOptions&>
        RequestStarted;

    /// Starts the POST of `form` to `url`. Never blocks; the returned request is done once the
    /// HTTP client has finished it (or at once when the URL is refused).
    static std::shared_ptr<platform::HttpRequest> Post(const std::string& url, const platform::HttpForm& form,
                                                       const platform::HttpRequestOptions& options);

    /// Whether the backend took a call: HTTP 200 and an envelope whose "ServerReturnCode" reads
    /// 0 (VanGmHelper::GetServerResult, with its error lines). Anything else (no answer, another
    /// status, a refusal code, a body that does not parse) keeps the caller's data for the next
    /// try. `parsed` receives the envelope (null when the body is not a JSON object).
    static bool Delivered(const platform::HttpRequest& request, nlohmann::json& parsed);
    static bool Delivered(const platform::HttpRequest& request);

    /// The wait that ends in the first frame after `request` is done.
    static platform::WaitUntil Completion(std::shared_ptr<platform::HttpRequest> request);

    /// The process's HTTP client: the one bound with HttpClient::Bind, otherwise one this class
    /// creates and binds (standard validation, no extra CA file).
    static platform::HttpClient& Client();

    /// Drops the client this class created (if any) and every listener.
    static void Reset();

private:
    static inline const bool _staticReset = platform::StaticState::Register("VanGmTransport", &Reset);
};

} // namespace vantor
