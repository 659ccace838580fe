/*
 * Splits a URL with libcurl's URL API, copying both parts into strings before the handle is
 * released.
 */
#include "platform/http/detail/UrlParts.h"

#include <curl/curl.h>

namespace platform::detail {
namespace {

std::string Part(CURLU* url, CURLUPart part) {
    char* value = nullptr;
    std::string out;
    if (curl_url_get(url, part, &value, 0) == CURLUE_OK && value) {
        out = value;
    }
    // curl_url_get allocates the text it returns; it has been copied into `out` by now, and
    // curl_free accepts null.
    curl_free(value);
    return out;
}

} // namespace

bool SplitUrl(const std::string& text, std::string& scheme, std::string& host, std::string& error) {
    CURLU* url = curl_url();
    if (!url) {
        error = "out of memory";
        return false;
    }
    // Without flags no scheme is guessed, so "example.com/x" fails here.
    const CURLUcode rc = curl_url_set(url, CURLUPART_URL, text.c_str(), 0);
    if (rc != CURLUE_OK) {
        curl_url_cleanup(url);
        error = curl_url_strerror(rc);
        return false;
    }
    scheme = Part(url, CURLUPART_SCHEME);
    host = Part(url, CURLUPART_HOST);
    curl_url_cleanup(url);
    return true;
}

} // namespace platform::detail
