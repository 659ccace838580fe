/*
 * Collects name and value pairs and joins them into one percent-encoded form body.
 */
#include "platform/http/HttpForm.h"

namespace platform {

void HttpForm::Add(std::string name, std::string value) {
    _fields.emplace_back(std::move(name), std::move(value));
}

std::string HttpForm::Encode() const {
    std::string out;
    for (const auto& [name, value] : _fields) {
        // Each field adds at least '=', so out is empty only before the first one, even if that
        // field is blank.
        if (!out.empty()) {
            out += '&';
        }
        out += UrlEncode(name);
        out += '=';
        out += UrlEncode(value);
    }
    return out;
}

// Works byte by byte: "a b&c" becomes "a%20b%26c", and a two-byte UTF-8 character becomes two
// escapes.
std::string HttpForm::UrlEncode(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                          b == '-' || b == '.' || b == '_' || b == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += Hex[b >> 4];
            out += Hex[b & 0x0F];
        }
    }
    return out;
}

} // namespace platform
