#pragma once
// An ordered list of form fields, encoded as application/x-www-form-urlencoded.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class HttpForm {
public:
    /// Appends one field; fields keep the order they were added in, and a name may repeat.
    void Add(std::string name, std::string value);
    /// The fields as added.
    const std::vector<std::pair<std::string, std::string>>& Fields() const { return _fields; }
    /// "name=value&name=value" with both sides percent-encoded.
    std::string Encode() const;

    /// Percent-encodes every byte except the unreserved characters A-Z a-z 0-9 - . _ ~
    /// (a space becomes %20), so any UTF-8 text survives a form decoder unchanged.
    static std::string UrlEncode(std::string_view text);

private:
    std::vector<std::pair<std::string, std::string>> _fields;
};

} // namespace platform
