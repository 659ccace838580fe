#pragma once
// Splits an absolute URL into its scheme and host (internal to HttpUrl): libcurl's parser on
// the desktop, the browser's URL parser in the browser build (the parser of the fetch that will
// use the address).
#include <string>

namespace platform::detail {

/// False with the parser's reason in `error` when `url` is not a well-formed absolute URL.
bool SplitUrl(const std::string& url, std::string& scheme, std::string& host, std::string& error);

} // namespace platform::detail
