#pragma once
// A signed 64-bit stat with bounds.
#include "data/stats/BaseStat.h"

#include <cstdint>

namespace stompix {

class LongStat : public BaseStat, public StatAccessor<int64_t> {
public:
    LongStat(int64_t min, int64_t max, int64_t current) : _min(min), _max(max), _current(current) {}
    /// Starts at the minimum.
    LongStat(int64_t min, int64_t max) : LongStat(min, max, min) {}

    int64_t Min() const { return _min; }
    int64_t Max() const { return _max; }
    int64_t Current() const { return _current; }

    /// Takes a stored value as it is: no clamping, no dirty flag, no event (loading).
    void Restore(int64_t stored) { _current = stored; }

    StatType GetStatType() const override { return {StatKind::Long, typeid(int64_t), "long"}; }
    std::string ValueText() const override;

    int64_t GetValue(std::type_identity<int64_t>) override { return _current; }
    /// Stores min(Max, max(Min, value)); the same value again returns false.
    bool SetValue(const int64_t& value) override;

private:
    int64_t _min;
    int64_t _max;
    int64_t _current;
};

} // namespace stompix
