#pragma once
// The parameters of an analytics report: a string-keyed dictionary of plain values that keeps
// the order in which entries were added (the design-event name depends on it).
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace vantor {

using AnalyticsParameters = nlohmann::ordered_json;
/// No dictionary at all (distinct from an empty one).
using OptionalParameters = std::optional<AnalyticsParameters>;

/// A value's text as the services receive it: strings as they are, integers in decimal, other
/// numbers in the shortest round-trip form with a '.', booleans "True"/"False", null as "".
std::string ValueText(const AnalyticsParameters& value);

} // namespace vantor
