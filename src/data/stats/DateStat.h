#pragma once
// A date stat, kept as a tick count with bounds.
#include "data/stats/BaseStat.h"
#include "data/stats/DateTime.h"

#include <cstdint>

namespace stompix {

class DateStat : public BaseStat, public StatAccessor<DateTime> {
public:
    /// Bounds from the smallest to the largest date.
    explicit DateStat(int64_t currentTicks)
        : _min(DateTime::MinTicks), _max(DateTime::MaxTicks), _current(currentTicks) {}
    /// Starts at the smallest date.
    DateStat() : DateStat(DateTime::MinTicks) {}

    int64_t Min() const { return _min; }
    int64_t Max() const { return _max; }
    int64_t Current() const { return _current; }
    /// Takes stored ticks as they are: no clamping, no dirty flag, no event (loading).
    void Restore(int64_t storedTicks) { _current = storedTicks; }

    StatType GetStatType() const override { return {StatKind::Date, typeid(DateTime), "DateTime"}; }
    std::string ValueText() const override { return DateTime{_current}.ToString(); }

    DateTime GetValue(std::type_identity<DateTime>) override { return DateTime{_current}; }
    /// Clamps the ticks like LongStat; the same ticks again return false.
    bool SetValue(const DateTime& value) override;

private:
    int64_t _min;
    int64_t _max;
    int64_t _current;
};

} // namespace stompix
