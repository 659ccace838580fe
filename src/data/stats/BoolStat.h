/*
 * Keeps one flag and reports a write as a change only when the flag flips, which then goes through
 * the base class to mark the stat dirty and raise Changed.
 */
#pragma once
// A flag stat.
#include "data/stats/BaseStat.h"

namespace stompix {

class BoolStat : public BaseStat, public StatAccessor<bool> {
public:
    explicit BoolStat(bool current) : _current(current) {}

    bool Current() const { return _current; }
    /// Takes a stored value: no dirty flag, no event (loading).
    void Restore(bool stored) { _current = stored; }

    StatType GetStatType() const override { return {StatKind::Bool, typeid(bool), "bool"}; }
    std::string ValueText() const override { return _current ? "True" : "False"; }

    bool GetValue(std::type_identity<bool>) override { return _current; }
    bool SetValue(const bool& value) override {
        if (value == _current) {
            return false;
        }
        // Stored before MarkChanged, so Changed handlers already read the new flag.
        _current = value;
        return MarkChanged();
    }

private:
    bool _current;
};

} // namespace stompix
