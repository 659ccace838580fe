#pragma once
// A 32-bit float stat with bounds.
#include "data/stats/BaseStat.h"

namespace stompix {

class FloatStat : public BaseStat, public StatAccessor<float> {
public:
    FloatStat(float min, float max, float current) : _min(min), _max(max), _current(current) {}
    /// Starts at the minimum.
    FloatStat(float min, float max) : FloatStat(min, max, min) {}

    float Min() const { return _min; }
    float Max() const { return _max; }
    float Current() const { return _current; }

    /// Takes a stored value as it is: no clamping, no dirty flag, no event (loading).
    void Restore(float stored) { _current = stored; }

    StatType GetStatType() const override { return {StatKind::Float, typeid(float), "float"}; }
    std::string ValueText() const override;

    float GetValue(std::type_identity<float>) override { return _current; }
    /// Clamps like IntStat; a value whose difference to the current one is below the smallest
    /// positive float counts as unchanged and returns false.
    bool SetValue(const float& value) override;

private:
    float _min;
    float _max;
    float _current;
};

} // namespace stompix
