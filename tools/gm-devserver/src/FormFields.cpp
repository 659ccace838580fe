/*
 * Turns a urlencoded form body into an ordered list of decoded name and value pairs, and back.
 * Parse cuts the body at "&" and "=" before it decodes, so an escaped %26 or %3D stays part of the
 * text, and checks for UTF-8 after decoding. A hash index maps a name to the position of its first
 * field, so list and index must change together. The first bad field ends parsing with no form
 * returned.
 */
#include "FormFields.h"

namespace gmdev {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool Decode(std::string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Both digits must lie inside the text: "%4" has size 2, so at i = 0 the test 2 >= 2
            // refuses it, while "%41" passes.
            if (i + 2 >= text.size()) {
                return false;
            }
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0) {
                return false;
            }
            // "%C3" gives 12 * 16 + 3 = 195, which may be one byte of a longer character; that is
            // why UTF-8 is checked on the whole decoded text.
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return true;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        unsigned int codePoint = 0;
        if (byte < 0x80) {
            ++i;
            continue;
        } else if ((byte & 0xE0) == 0xC0) {
            length = 2;
            codePoint = byte & 0x1F;
        } else if ((byte & 0xF0) == 0xE0) {
            length = 3;
            codePoint = byte & 0x0F;
        } else if ((byte & 0xF8) == 0xF0) {
            length = 4;
            codePoint = byte & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            // A continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // C0 AF would yield 0x2F, which fits in one byte, so it is refused. The upper limit below
        // also catches lead bytes F5 to F7, which pass the mask test above.
        const bool overlong = (length == 2 && codePoint < 0x80) || (length == 3 && codePoint < 0x800) ||
                              (length == 4 && codePoint < 0x10000);
        if (overlong || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

} // namespace

FormFields::FormFields(std::vector<Field> fields) : _fields(std::move(fields)) {
    _index.reserve(_fields.size());
    for (std::size_t i = 0; i < _fields.size(); ++i) {
        // emplace leaves an existing entry alone, so a repeated name keeps its first position
        // while its later fields stay in the list.
        _index.emplace(_fields[i].first, i);
    }
}

std::optional<FormFields> FormFields::Parse(std::string_view body, std::string& error) {
    FormFields form;
    std::size_t start = 0;
    // The last piece sets start to size + 1, which ends the loop. An empty body makes one empty
    // segment and gives a form without fields.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) {
            end = body.size();
        }
        const std::string_view segment = body.substr(start, end - start);
        start = end + 1;
        if (segment.empty()) {
            continue;
        }
        const std::size_t equals = segment.find('=');
        const std::string_view rawName = segment.substr(0, equals);
        const std::string_view rawValue =
            equals == std::string_view::npos ? std::string_view{} : segment.substr(equals + 1);
        std::string name;
        std::string value;
        if (!Decode(rawName, name) || !Decode(rawValue, value)) {
            error = "broken percent escape in form field \"" + std::string(rawName) + "\"";
            return std::nullopt;
        }
        if (name.empty()) {
            error = "form field without a name";
            return std::nullopt;
        }
        if (!IsValidUtf8(name) || !IsValidUtf8(value)) {
            error = "form field is not UTF-8 text";
            return std::nullopt;
        }
        // The position is the list's size before the append below. Names are compared decoded, so
        // "a=1&%61=2" counts as given twice.
        if (!form._index.emplace(name, form._fields.size()).second) {
            error = "form field \"" + name + "\" given twice";
            return std::nullopt;
        }
        form._fields.emplace_back(std::move(name), std::move(value));
    }
    return form;
}

std::string FormFields::Encode() const {
    static constexpr char Hex[] = "0123456789ABCDEF";
    auto append = [](std::string& out, const std::string& text) {
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~') {
                out.push_back(c);
            } else if (byte == ' ') {
                out.push_back('+');
            } else {
                out.push_back('%');
                out.push_back(Hex[byte >> 4]);
                out.push_back(Hex[byte & 0x0F]);
            }
        }
    };
    std::string out;
    for (const auto& [name, value] : _fields) {
        // Even a field with empty name and value writes "=", so `out` is empty only before the
        // first field.
        if (!out.empty()) {
            out.push_back('&');
        }
        append(out, name);
        out.push_back('=');
        append(out, value);
    }
    return out;
}

const std::string* FormFields::Find(std::string_view name) const {
    const auto it = _index.find(std::string(name));
    // Points into the list, so a later Add can leave it dangling when the vector grows.
    return it == _index.end() ? nullptr : &_fields[it->second].second;
}

void FormFields::Add(std::string name, std::string value) {
    // Must come before the append: it needs the old size, and `name` is moved from afterwards.
    _index.emplace(name, _fields.size());
    _fields.emplace_back(std::move(name), std::move(value));
}

} // namespace gmdev
