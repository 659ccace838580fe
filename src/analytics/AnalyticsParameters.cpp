/*
 * Picks a text form for one JSON value by testing its type in turn; arrays and objects, which
 * match no test, come out as compact JSON.
 */
#include "analytics/AnalyticsParameters.h"

#include "platform/compat/CharConv.h"

namespace vantor {

std::string ValueText(const AnalyticsParameters& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? "True" : "False";
    }
    // Must precede the integer test, which also accepts unsigned values: 18446744073709551615
    // would come out there as -1.
    if (value.is_number_unsigned()) {
        return std::to_string(value.get<uint64_t>());
    }
    if (value.is_number_integer()) {
        return std::to_string(value.get<int64_t>());
    }
    if (value.is_number_float()) {
        char buf[64];
        const auto r = compat::to_chars(buf, buf + sizeof(buf), value.get<double>());
        return std::string(buf, r.ptr);
    }
    if (value.is_null()) {
        return "";
    }
    return value.dump();
}

} // namespace vantor
