/*
 * Splits a URL with the page's URL class, passing the result from JavaScript to C++ as one
 * allocated string that SplitUrl cuts at the first newline and frees.
 */
#include "platform/http/detail/UrlParts.h"

#include <cstdlib>
#include <emscripten.h>

namespace platform::detail {
namespace {

// clang-format off
// "scheme\nhost" for a well-formed absolute URL, "\nreason" otherwise; the caller frees it.
EM_JS(char*, stompix_split_url, (const char* text), {
    let out;
    try {
        const url = new URL(UTF8ToString(text));
        // `protocol` includes the colon, so slice turns "https:" into "https".
        out = url.protocol.slice(0, -1) + "\n" + url.hostname;
    } catch (error) {
        out = "\n" + (error && error.message ? error.message : "not a URL");
    }
    const length = lengthBytesUTF8(out) + 1;
    const result = _malloc(length);
    stringToUTF8(out, result, length);
    return result;
});
// clang-format on

} // namespace

bool SplitUrl(const std::string& text, std::string& scheme, std::string& host, std::string& error) {
    char* raw = stompix_split_url(text.c_str());
    // The fallback has the same leading newline as a reported failure, so one check below covers
    // both.
    const std::string parts = raw ? raw : "\nout of memory";
    std::free(raw);
    const size_t newline = parts.find('\n');
    // A success starts with its scheme, as in "https\nexample.com", so a newline at position 0
    // marks a failure.
    if (newline == 0) {
        error = parts.substr(1);
        return false;
    }
    scheme = parts.substr(0, newline);
    host = parts.substr(newline + 1);
    return true;
}

} // namespace platform::detail
