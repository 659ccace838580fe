/*
 * Converts faults between their command-line text and the Fault struct. Parse cuts the text at the
 * colons, resolves endpoint and kind, and then reads the remaining parts as value and count
 * according to the kind. ToString writes the same form back, and both directions take the words
 * from KindName and EndpointName.
 */
#include "Fault.h"

#include <charconv>
#include <cstdint>
#include <vector>

namespace gmdev {

namespace {

// Accepts the text only if the whole of it is a decimal number: "12x" stops before the end, and a
// leading "+", a space or an overflow of long long fails too.
std::optional<long long> ParseInteger(std::string_view text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// Keeps empty parts, so "a::b" gives three and a trailing colon adds an empty last one, which
// Parse then refuses as a count. The views point into `text` and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

bool KindTakesValue(Fault::Kind kind) {
    return kind == Fault::Kind::Status || kind == Fault::Kind::ServerReturnCode || kind == Fault::Kind::Delay;
}

} // namespace

std::string_view Fault::KindName(Kind kind) {
    switch (kind) {
    case Kind::Status:
        return "status";
    case Kind::ServerReturnCode:
        return "code";
    case Kind::Delay:
        return "delay";
    case Kind::Drop:
        return "drop";
    case Kind::Malformed:
        return "malformed";
    }
    return "";
}

std::optional<Fault> Fault::Parse(std::string_view text, std::string& error) {
    const std::string quoted = "fault \"" + std::string(text) + "\": ";
    const std::vector<std::string_view> parts = Split(text, ':');
    if (parts.size() < 2) {
        error = quoted + "expected ENDPOINT:KIND[:VALUE][:COUNT]";
        return std::nullopt;
    }
    Fault fault;
    // "*" leaves the endpoint empty, which means every endpoint. An unknown name must be refused
    // here, since its empty lookup result would otherwise turn the fault into a "*" fault.
    if (parts[0] != "*") {
        fault.endpoint = FindEndpoint(parts[0]);
        if (!fault.endpoint) {
            error = quoted + "unknown endpoint \"" + std::string(parts[0]) + "\"";
            return std::nullopt;
        }
    }
    bool known = false;
    for (Kind kind : {Kind::Status, Kind::ServerReturnCode, Kind::Delay, Kind::Drop, Kind::Malformed}) {
        if (parts[1] == KindName(kind)) {
            fault.kind = kind;
            known = true;
        }
    }
    if (!known) {
        error =
            quoted + "unknown kind \"" + std::string(parts[1]) + "\" (status, code, delay, drop, malformed)";
        return std::nullopt;
    }
    // Index of the optional count: 2 for kinds without a value, 3 for the others.
    // "initialize:status:503:2" has four parts, so part 3 is the count, while in
    // "initialize:drop:5" the 5 is already the count.
    std::size_t next = 2;
    if (KindTakesValue(fault.kind)) {
        if (parts.size() < 3) {
            error = quoted + "kind \"" + std::string(parts[1]) + "\" needs a value";
            return std::nullopt;
        }
        const std::optional<long long> value = ParseInteger(parts[2]);
        if (!value) {
            error = quoted + "value \"" + std::string(parts[2]) + "\" is not an integer";
            return std::nullopt;
        }
        // The ranges are checked on the long long, before the cast to int could change the number.
        if (fault.kind == Kind::Status && (*value < 200 || *value > 599)) {
            error = quoted + "status must be 200 to 599";
            return std::nullopt;
        }
        if (fault.kind == Kind::Delay && (*value < 0 || *value > 600000)) {
            error = quoted + "delay must be 0 to 600000 milliseconds";
            return std::nullopt;
        }
        if (fault.kind == Kind::ServerReturnCode && (*value < INT32_MIN || *value > INT32_MAX)) {
            error = quoted + "code must be a 32-bit integer";
            return std::nullopt;
        }
        fault.value = static_cast<int>(*value);
        next = 3;
    }
    if (parts.size() > next + 1) {
        error = quoted + "too many parts";
        return std::nullopt;
    }
    if (parts.size() == next + 1) {
        const std::optional<long long> count = ParseInteger(parts[next]);
        if (!count || *count < 1 || *count > INT32_MAX) {
            error = quoted + "count \"" + std::string(parts[next]) + "\" is not a positive integer";
            return std::nullopt;
        }
        fault.remaining = static_cast<int>(*count);
    }
    return fault;
}

std::string Fault::ToString() const {
    std::string text = endpoint ? std::string(EndpointName(*endpoint)) : std::string("*");
    text += ":";
    text += KindName(kind);
    if (KindTakesValue(kind)) {
        text += ":" + std::to_string(value);
    }
    if (remaining) {
        text += ":" + std::to_string(*remaining);
    }
    return text;
}

} // namespace gmdev
