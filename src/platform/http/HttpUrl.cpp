/*
 * Turns URL text into a lower-cased scheme and host, and tells whether a host is the local
 * machine. Parse filters the characters first, hands the text to detail::SplitUrl, then checks the
 * pieces, so a returned HttpUrl has a non-empty host. IsLoopback looks at the stored host text
 * alone and resolves no names.
 */
#include "platform/http/HttpUrl.h"

#include "platform/http/detail/UrlParts.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <netinet/in.h>

namespace platform {

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

std::optional<HttpUrl> HttpUrl::Parse(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<HttpUrl> {
        if (error) {
            *error = std::move(why);
        }
        return std::nullopt;
    };
    std::string copy(text);
    if (copy.empty()) {
        return fail("empty URL");
    }
    auto unsafe = [](unsigned char c) { return c <= 0x20 || c == 0x7F; };
    // This must come before SplitUrl, which reads the text through c_str(): an embedded NUL would
    // cut it short there.
    if (std::any_of(copy.begin(), copy.end(), unsafe)) {
        // Shown with the offending bytes masked so the text cannot break a log line.
        std::replace_if(copy.begin(), copy.end(), unsafe, '?');
        return fail("URL contains spaces or control characters: " + copy);
    }
    std::string scheme;
    std::string host;
    std::string why;
    if (!detail::SplitUrl(copy, scheme, host, why)) {
        return fail("malformed URL (" + why + "): " + copy);
    }
    HttpUrl parsed{Lower(scheme), Lower(host)};
    if (parsed.scheme != "http" && parsed.scheme != "https") {
        return fail("unsupported scheme \"" + parsed.scheme + "\" (only http and https): " + copy);
    }
    if (parsed.host.empty()) {
        return fail("URL has no host: " + copy);
    }
    return parsed;
}

bool HttpUrl::IsLoopback() const {
    if (host == "localhost") {
        return true;
    }
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        // inet_pton takes no brackets, so "[::1]" is tested as "::1".
        std::string inner = host.substr(1, host.size() - 2);
        in6_addr v6{};
        return inet_pton(AF_INET6, inner.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
    }
    return false;
}

} // namespace platform
