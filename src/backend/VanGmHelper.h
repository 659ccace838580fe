#pragma once
// Reading the backend's response envelope: a JSON object whose "ServerReturnCode" is 0 on
// success.
#include "foundation/VanLog.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

class VanGmHelper {
public:
    VanGmHelper() = delete;

    /// Parses `response`. `result` becomes the top-level object, or null when the text is not a
    /// JSON object (array, scalar, empty or broken text). Returns true only when `result` holds
    /// "ServerReturnCode" and its text form reads as the 32-bit integer 0. Otherwise writes the
    /// error line "Server Error! ServerReturnCode: <code>" (the code is -1 when the key is
    /// missing, 0 when its text is not an integer), followed, when the key is present, by
    /// ` result["ServerReturnCode"] = <raw text>`; `result` keeps the parsed object. A key whose
    /// value is null writes "Response CAN NOT be parsed: <response>" and sets `result` to null.
    static bool GetServerResult(std::string_view response, nlohmann::json& result);

    /// The text form of a parsed JSON value, as the protocol's other side prints it: strings as
    /// they are, integers in decimal, other numbers in their shortest form, booleans "True" or
    /// "False", null as "", arrays and objects as compact JSON.
    static std::string ValueText(const nlohmann::json& value);

    /// A parsed value as a 32-bit integer: integers in range as they are, other numbers rounded
    /// to the nearest (halves to even) when in range, booleans 1 or 0, strings whose text is an
    /// integer; nullopt for anything else (null, out of range, text that is not a number).
    static std::optional<int32_t> ToInt32(const nlohmann::json& value);

    /// A parsed value as a 64-bit integer: integers only (a number with a fraction, a string or
    /// anything else gives nullopt).
    static std::optional<int64_t> ToInt64(const nlohmann::json& value);

    static VanLog Log;
};

} // namespace vantor
