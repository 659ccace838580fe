#pragma once
// The common serializable dictionary: values are stored as they are. Named dictionaries of the
// system are plain subclasses with fixed types.
#include "foundation/SerializableDictionaryBase.h"

namespace vantor {

template <class TKey, class TValue>
class SerializableDictionary : public SerializableDictionaryBase<TKey, TValue, TValue> {
protected:
    TValue GetValue(const std::vector<TValue>& storage, int i) const override {
        return storage[static_cast<size_t>(i)];
    }
    void SetValue(std::vector<TValue>& storage, int i, const TValue& value) const override {
        storage[static_cast<size_t>(i)] = value;
    }
};

} // namespace vantor
