/*
 * Checks the return code in a backend response and converts loosely typed JSON values to text or
 * integers. GetServerResult judges the code by its text form, obtained from ValueText, so a number
 * and a string with the same digits count alike. The integer conversions report unusable input as
 * nullopt instead of throwing.
 */
#include "backend/VanGmHelper.h"

#include "backend/detail/InvariantText.h"
#include "platform/json/Json.h"

#include <cmath>
#include <limits>

namespace vantor {

VanLog VanGmHelper::Log("VanGmHelper", DebugLevels::Info);

bool VanGmHelper::GetServerResult(std::string_view response, nlohmann::json& result) {
    auto parsed = platform::Json::Parse(response);
    result = parsed && parsed->is_object() ? std::move(parsed).Value() : nlohmann::json();

    int32_t code = -1;
    // find is called only on an object; for anything else the iterator is the end and the key
    // counts as missing.
    const auto it = result.is_object() ? result.find("ServerReturnCode") : result.end();
    const bool hasCode = result.is_object() && it != result.end();
    if (hasCode) {
        if (it->is_null()) {
            // The other side cannot read a null code at all: the whole response is unusable.
            Log.Error("Response CAN NOT be parsed: " + std::string(response));
            // Replacing result invalidates the iterator into it, so nothing may use the iterator
            // after this.
            result = nlohmann::json();
            return false;
        }
        const std::optional<int32_t> read = detail::ParseInt32(ValueText(*it));
        code = read.value_or(0);
        // Code 0 alone does not prove success, since unreadable text also leaves 0; read tells
        // them apart. Both 0 and "0" succeed, while true becomes "True", fails to parse and is
        // logged as code 0.
        if (read && code == 0) {
            return true;
        }
    }
    std::string line = "Server Error! ServerReturnCode: " + std::to_string(code);
    if (hasCode) {
        line += " result[\"ServerReturnCode\"] = " + ValueText(*it);
    }
    Log.Error(line);
    return false;
}

std::string VanGmHelper::ValueText(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::string:
        return value.get<std::string>();
    case nlohmann::json::value_t::number_integer:
        return std::to_string(value.get<int64_t>());
    case nlohmann::json::value_t::number_unsigned:
        // Kept apart from the signed case so that values above the int64_t maximum print
        // correctly.
        return std::to_string(value.get<uint64_t>());
    case nlohmann::json::value_t::number_float:
        return detail::FormatDouble(value.get<double>());
    case nlohmann::json::value_t::boolean:
        return value.get<bool>() ? "True" : "False";
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded:
        return {};
    default:
        return platform::Json::Serialize(value);
    }
}

std::optional<int32_t> VanGmHelper::ToInt32(const nlohmann::json& value) {
    // Both limits are exactly representable as double, so the range test below has no rounding
    // error.
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    switch (value.type()) {
    case nlohmann::json::value_t::number_integer: {
        const int64_t v = value.get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
            return std::nullopt;
        }
        return static_cast<int32_t>(v);
    }
    case nlohmann::json::value_t::number_unsigned: {
        const uint64_t v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            return std::nullopt;
        }
        return static_cast<int32_t>(v);
    }
    case nlohmann::json::value_t::number_float: {
        // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
        const double v = std::nearbyint(value.get<double>());
        // The negated form also rejects NaN, and the test must precede the cast, which is
        // undefined for values out of range.
        if (!(v >= lo && v <= hi)) {
            return std::nullopt;
        }
        return static_cast<int32_t>(v);
    }
    case nlohmann::json::value_t::boolean:
        return value.get<bool>() ? 1 : 0;
    case nlohmann::json::value_t::string:
        return detail::ParseInt32(value.get<std::string>());
    default:
        return std::nullopt;
    }
}

std::optional<int64_t> VanGmHelper::ToInt64(const nlohmann::json& value) {
    // is_number_integer is true for unsigned values as well, so they are excluded here and get the
    // range check below.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        return value.get<int64_t>();
    }
    if (value.is_number_unsigned()) {
        const uint64_t v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<int64_t>(v);
    }
    // Stricter than ToInt32: 5.0 and "5" give nullopt here but 5 there.
    return std::nullopt;
}

} // namespace vantor
