/*
 * Grants browser pages on loopback origins access to the server by adding headers to the answer
 * before routing. AnswerLoopbackOrigins asks IsLoopbackOrigin about the Origin header and ends the
 * request itself just for a preflight; otherwise it returns false and routing goes on, with or
 * without the headers.
 */
#include "CrossOrigin.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <string>

namespace gmdev {

bool IsLoopbackOrigin(std::string_view origin) {
    std::string_view rest;
    if (origin.starts_with("http://")) {
        rest = origin.substr(7);
    } else if (origin.starts_with("https://")) {
        rest = origin.substr(8);
    } else {
        return false;
    }
    // An origin is scheme://host[:port] and nothing more.
    std::string host;
    // Brackets hold an IPv6 host, whose own colons must not be taken for the port: "[::1]:9000"
    // gives host "::1" and rest ":9000".
    if (rest.starts_with("[")) {
        const size_t close = rest.find(']');
        if (close == std::string_view::npos) {
            return false;
        }
        host = std::string(rest.substr(1, close - 1));
        rest = rest.substr(close + 1);
    } else {
        const size_t colon = rest.find(':');
        host = std::string(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon);
    }
    // Two to six characters are a colon and one to five digits. A path without a port stays in
    // `host` and fails the checks below.
    if (!rest.empty()) {
        if (rest.front() != ':' || rest.size() < 2 || rest.size() > 6 ||
            rest.substr(1).find_first_not_of("0123456789") != std::string_view::npos) {
            return false;
        }
    }
    if (host == "localhost") {
        return true;
    }
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

bool AnswerLoopbackOrigins(const httplib::Request& request, httplib::Response& response) {
    const std::string origin = request.get_header_value("Origin");
    if (!IsLoopbackOrigin(origin)) {
        return false;
    }
    response.set_header("Access-Control-Allow-Origin", origin);
    // Tells caches that the answer depends on the origin, so one page's grant is not reused for
    // another.
    response.set_header("Vary", "Origin");
    // An OPTIONS request without this header is not a preflight and goes on to the routes.
    if (request.method != "OPTIONS" || !request.has_header("Access-Control-Request-Method")) {
        return false;
    }
    response.status = 204;
    response.set_header("Access-Control-Allow-Methods", "POST");
    response.set_header("Access-Control-Allow-Headers", "Content-Type");
    response.set_header("Access-Control-Max-Age", "600");
    return true;
}

} // namespace gmdev
