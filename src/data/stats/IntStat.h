#pragma once
// A signed 32-bit stat with bounds.
#include "data/stats/BaseStat.h"

#include <cstdint>

namespace stompix {

class IntStat : public BaseStat, public StatAccessor<int32_t> {
public:
    IntStat(int32_t min, int32_t max, int32_t current) : _min(min), _max(max), _current(current) {}
    /// Starts at the minimum.
    IntStat(int32_t min, int32_t max) : IntStat(min, max, min) {}

    int32_t Min() const { return _min; }
    int32_t Max() const { return _max; }
    int32_t Current() const { return _current; }

    /// Takes a stored value as it is: no clamping, no dirty flag, no event (loading).
    void Restore(int32_t stored) { _current = stored; }

    StatType GetStatType() const override { return {StatKind::Int, typeid(int32_t), "int"}; }
    std::string ValueText() const override;

    int32_t GetValue(std::type_identity<int32_t>) override { return _current; }
    /// Below Min stores Min, else above Max stores Max; the same value again returns false.
    bool SetValue(const int32_t& value) override;

private:
    int32_t _min;
    int32_t _max;
    int32_t _current;
};

} // namespace stompix
