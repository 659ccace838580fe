#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gmdev {

// The fields of one "application/x-www-form-urlencoded" body: an ordered list of (name, value)
// pairs, decoded. Names are unique within one form. Names are also kept in a hash index, so
// parsing a form and looking a field up take time in proportion to the form's size: a body of
// many fields (8 MiB allow about a million) costs milliseconds, not minutes.
class FormFields {
public:
    using Field = std::pair<std::string, std::string>;

    FormFields() = default;
    explicit FormFields(std::vector<Field> fields);

    // Decodes a form body: pairs separated by "&", name and value split at the first "=", "+" read
    // as a space and "%XX" as one byte. Empty segments ("a=1&&b=2") are skipped and a pair without
    // "=" has an empty value. Returns none and sets `error` to a one-line reason when the body has
    // a broken "%" escape, an empty field name, a name given twice, or a name or value that is
    // not valid UTF-8 after decoding.
    static std::optional<FormFields> Parse(std::string_view body, std::string& error);

    // Encodes the fields in order, escaping every byte outside A-Z a-z 0-9 "-._~" as "%XX"
    // (a space as "+"). Parse(Encode()) gives the same fields back.
    std::string Encode() const;

    // The value of the field `name`, or none when the form does not carry it.
    const std::string* Find(std::string_view name) const;

    // Appends a field; a later Find of the same name still returns the first value.
    void Add(std::string name, std::string value);

    const std::vector<Field>& Fields() const { return _fields; }
    std::size_t Size() const { return _fields.size(); }

private:
    std::vector<Field> _fields;
    std::unordered_map<std::string, std::size_t> _index; // a name's first field
};

} // namespace gmdev
