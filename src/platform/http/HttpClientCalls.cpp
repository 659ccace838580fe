// The parts of the HTTP client that the desktop (libcurl) and browser (fetch) transports share:
// the calls, and the rule for which URLs a request may go to.
#include "platform/http/HttpClient.h"
#include "platform/http/HttpUrl.h"

namespace platform {

std::shared_ptr<HttpRequest> HttpClient::Post(const std::string& url, std::string body,
                                              const HttpRequestOptions& options,
                                              HttpRequest::Completion completion) {
    return Start("POST", url, std::move(body), options, std::move(completion));
}

std::shared_ptr<HttpRequest> HttpClient::PostForm(const std::string& url, const HttpForm& form,
                                                  const HttpRequestOptions& options,
                                                  HttpRequest::Completion completion) {
    // Start labels the body as a urlencoded form unless the options name another content type.
    return Start("POST", url, form.Encode(), options, std::move(completion));
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url, const HttpRequestOptions& options,
                                             HttpRequest::Completion completion) {
    return Start("GET", url, {}, options, std::move(completion));
}

// `why` is written only on refusal and carries the full text that ends up in Error().
std::optional<HttpUrl> HttpClient::Admit(const std::string& url, std::string& why) {
    auto parsed = HttpUrl::Parse(url, &why);
    if (!parsed) {
        why = "Request refused: " + why;
        return std::nullopt;
    }
    if (parsed->scheme == "http" && !parsed->IsLoopback()) {
        why = "Request refused: plain http is allowed only to loopback addresses, use https: " + url;
        return std::nullopt;
    }
    return parsed;
}

// The request reads as done as soon as the caller gets it, with code 0 like a network error. Its
// completion waits in `_refused` for the next Poll, so it never runs inside the call that started
// the request.
std::shared_ptr<HttpRequest> HttpClient::Refuse(std::shared_ptr<HttpRequest> request, std::string why) {
    request->Finish(0, std::move(why));
    _refused.push_back(request);
    return request;
}

} // namespace platform
