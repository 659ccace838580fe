#include "platform/http/HttpRequest.h"

namespace platform {

void HttpRequest::Cancel() {
    if (_done) {
        return;
    }
    _cancelled = true;
    _completion = nullptr;
    _body.clear();
    Finish(0, "Request cancelled");
}

void HttpRequest::RunCompletion() {
    if (_cancelled || !_completion) {
        return;
    }
    // Taken out first so a completion that starts another request cannot run twice.
    auto completion = std::move(_completion);
    _completion = nullptr;
    completion(*this);
}

void HttpRequest::Finish(int64_t code, std::string error) {
    _done = true;
    _responseCode = code;
    _error = std::move(error);
}

} // namespace platform
