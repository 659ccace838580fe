#pragma once
// Lets pages served from this machine talk to the server from a browser. A page's fetch to
// another origin (another port counts) is read only when the answer names the page's origin in
// Access-Control-Allow-Origin, and a request that is not a plain form POST is first asked about
// with an OPTIONS preflight. Both are granted to loopback origins (http or https on localhost,
// 127.0.0.0/8 or [::1]) and to no other: a page from elsewhere cannot read the answers.
#include <string_view>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace gmdev {

/// True for "http://127.0.0.1:8080", "https://localhost", "http://[::1]:9000" and the like.
bool IsLoopbackOrigin(std::string_view origin);

/// What the server's pre-routing step does for origins: answers preflights from loopback origins
/// (204, POST with Content-Type, cached for ten minutes) before any route sees them (true), and
/// adds the origin to every answer to one.
bool AnswerLoopbackOrigins(const httplib::Request& request, httplib::Response& response);

} // namespace gmdev
