#pragma once
// One HTTP request as its caller sees it: started by HttpClient, finished inside HttpClient::Poll
// on the main thread, read afterwards. Handles are shared: dropping yours does not stop the
// request (its completion still runs); Cancel() does.
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class HttpRequest {
public:
    /// Runs once, from HttpClient::Poll on the main thread, when the request has finished (also
    /// when it failed or was refused); never for a cancelled request.
    using Completion = std::function<void(HttpRequest&)>;

    HttpRequest(std::string method, std::string url) : _method(std::move(method)), _url(std::move(url)) {}

    const std::string& Method() const { return _method; }
    const std::string& Url() const { return _url; }

    /// True once the request has finished, failed, been refused or been cancelled.
    bool IsDone() const { return _done; }
    /// The HTTP status of the response; 0 when none arrived (network failure, time-out, refusal,
    /// cancellation).
    int64_t ResponseCode() const { return _responseCode; }
    /// The response body as received (empty until done).
    const std::string& Body() const { return _body; }
    /// Empty for a response with a status below 400. Otherwise the reason: the transfer's error
    /// ("Timeout was reached: ..."), the refusal, "Request cancelled", or "HTTP <status>".
    const std::string& Error() const { return _error; }
    /// True when the request ended without any HTTP response.
    bool IsNetworkError() const { return _done && _responseCode == 0; }
    bool IsCancelled() const { return _cancelled; }

    /// Sets the completion (replacing any). Set it before the request finishes, that is in the
    /// frame that started it: the completion of an already finished request is not run.
    void SetCompletion(Completion completion) { _completion = std::move(completion); }

    /// Stops the request: it is done at once with "Request cancelled" and its completion never
    /// runs. Does nothing to a finished request.
    void Cancel();

private:
    friend class HttpClient;
    void Finish(int64_t code, std::string error);
    /// Runs the completion once, unless the request was cancelled (HttpClient::Poll).
    void RunCompletion();

    std::string _method;
    std::string _url;
    std::string _body;
    std::string _error;
    Completion _completion;
    int64_t _responseCode = 0;
    bool _done = false;
    bool _cancelled = false;
};

} // namespace platform
