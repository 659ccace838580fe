#pragma once
// Per-request transfer options.
#include <string>

namespace platform {

struct HttpRequestOptions {
    /// Bounds the whole request (connect, send, receive) in seconds; 0 or less means no limit.
    double timeoutSeconds = 0;
    /// Off: the body goes with a Content-Length header. On: with chunked transfer encoding.
    /// No request ever sends an Expect header (no 100-continue round trip), whichever is chosen.
    bool chunkedTransfer = false;
    /// Content-Type of a POST body; empty means application/x-www-form-urlencoded.
    std::string contentType;
};

} // namespace platform
