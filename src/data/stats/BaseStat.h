#pragma once
// The common base of every stat: a typed value with a change flag and a change event.
//
// A stat is read and written only under its own type: Get<T> and Set<T> first check T against
// the stat's type (ValidateType) and raise InvalidCastException (no text) otherwise, leaving the
// stat unchanged. So Get<int64_t> on an IntStat fails; it is not a widening.
#include "data/stats/InvalidCastException.h"
#include "data/stats/StatType.h"
#include "platform/event/Event.h"

#include <string>
#include <type_traits>
#include <typeindex>

namespace stompix {

/// Typed access implemented by each stat kind for the types it accepts.
template <class T>
class StatAccessor {
public:
    /// The value (the tag keeps the getters of different types apart in one class).
    virtual StatResult<T> GetValue(std::type_identity<T>) = 0;
    /// Stores `value` (after the kind's conversion and clamping); true when the value changed.
    virtual bool SetValue(const T& value) = 0;

protected:
    ~StatAccessor() = default;
};

class BaseStat {
public:
    BaseStat() = default;
    BaseStat(const BaseStat&) = delete;
    BaseStat& operator=(const BaseStat&) = delete;
    virtual ~BaseStat() = default;

    /// Raised whenever the stat is marked dirty, that is after every write that changed it.
    platform::Event<> Changed;

    /// True from the first changing write until the store saved the stat.
    bool IsDirty() const { return _isDirty; }
    /// Setting true raises Changed; setting false raises nothing.
    void SetIsDirty(bool dirty);

    /// The value under type T (containers by reference). Throws InvalidCastException for a T
    /// other than the stat's own.
    template <class T>
    StatResult<T> Get() {
        ValidateType(typeid(T));
        return Accessor<T>().GetValue(std::type_identity<T>{});
    }
    /// Writes under type T; true when the stored value changed (then the stat is dirty and
    /// Changed has fired). Throws InvalidCastException for a T other than the stat's own.
    template <class T>
    bool Set(const T& value) {
        ValidateType(typeid(T));
        return Accessor<T>().SetValue(value);
    }

    /// The stat's type tag.
    virtual StatType GetStatType() const = 0;
    /// Throws InvalidCastException (no text) when `type` is not accepted by this stat; the base
    /// accepts exactly GetStatType().Type.
    virtual void ValidateType(std::type_index type) const;
    /// The current value as log lines show it.
    virtual std::string ValueText() const = 0;

protected:
    /// The base write: marks the stat dirty (raising Changed) and returns true. Kinds call it
    /// exactly when their value changed.
    bool MarkChanged();

private:
    template <class T>
    StatAccessor<T>& Accessor() {
        auto* accessor = dynamic_cast<StatAccessor<T>*>(this);
        if (accessor == nullptr) {
            throw InvalidCastException();
        }
        return *accessor;
    }

    bool _isDirty = false;
};

} // namespace stompix
