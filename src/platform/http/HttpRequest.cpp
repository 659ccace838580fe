/*
 * Moves a request into its final state; cancelling drops the completion and any partial body
 * first.
 */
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

void HttpRequest::Finish(int64_t code, std::string error) {
    _done = true;
    _responseCode = code;
    _error = std::move(error);
}

} // namespace platform
