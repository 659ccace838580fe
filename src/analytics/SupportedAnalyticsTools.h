/*
 * Gives the analytics services explicit 32-bit numbers, counted from 0.
 */
#pragma once
#include <cstdint>

namespace vantor {

enum class SupportedAnalyticsTools : int32_t { GameAnalytics = 0, EmberAnalytics = 1 };

} // namespace vantor
