#pragma once
// The parts of a web address that decide whether it may be used: its scheme and host.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct HttpUrl {
    /// Lower case: "http" or "https" (Parse accepts no other).
    std::string scheme;
    /// As the URL names it, IPv6 addresses in brackets ("[::1]").
    std::string host;

    /// Parses an absolute http or https URL with a host. On failure returns nullopt and, when
    /// `error` is given, the reason.
    static std::optional<HttpUrl> Parse(std::string_view url, std::string* error = nullptr);

    /// True for localhost, 127.0.0.0/8 in dotted form and [::1].
    bool IsLoopback() const;
};

} // namespace platform
