#pragma once
// A text stat, and the base of the stats whose value is kept as JSON text.
#include "data/stats/BaseStat.h"

#include <string>

namespace stompix {

class StringStat : public BaseStat, public StatAccessor<std::string> {
public:
    explicit StringStat(std::string current) : _current(std::move(current)) {}

    const std::string& Current() const { return _current; }
    /// Takes a stored value: no dirty flag, no event (loading).
    void Restore(std::string stored) { _current = std::move(stored); }
    /// Rebuilds what the text describes; does nothing for a plain string. Returns false when the
    /// text cannot be read (the stat is then unchanged).
    virtual bool Reconstruct(const std::string& text);

    StatType GetStatType() const override { return {StatKind::String, typeid(std::string), "string"}; }
    std::string ValueText() const override { return _current; }

    std::string GetValue(std::type_identity<std::string>) override { return _current; }
    /// An equal text (byte for byte) returns false.
    bool SetValue(const std::string& value) override;

protected:
    void SetCurrentText(std::string text) { _current = std::move(text); }

private:
    std::string _current;
};

} // namespace stompix
