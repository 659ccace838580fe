#pragma once
// A stat holding an observable dictionary, kept as its JSON text ({"_keys": [...], "_values":
// [...]}). Mutating the dictionary (Get<ObservableDict<K, V>>() returns it by reference) marks the
// stat dirty and refreshes the text.
#include "data/observable/ObservableDict.h"
#include "data/stats/StringStat.h"
#include "data/stats/detail/JsonText.h"

#include <stdexcept>
#include <string>

namespace stompix {

template <class K, class V>
class DictStat : public StringStat, public StatAccessor<ObservableDict<K, V>> {
public:
    /// Empty text: an empty dictionary; otherwise its JSON. Throws std::invalid_argument when the
    /// text cannot be read.
    explicit DictStat(const std::string& currentJson = "") : StringStat("") {
        if (!currentJson.empty() && !detail::ReadJsonInto(currentJson, _observableDict)) {
            throw std::invalid_argument("DictStat: cannot read " + currentJson);
        }
        SetCurrentText(detail::JsonText(_observableDict));
        _observableDict.Changed.Subscribe(this, &DictStat::ObservableDictOnChanged);
    }
    ~DictStat() override { _observableDict.Changed.Unsubscribe(this, &DictStat::ObservableDictOnChanged); }

    /// Takes `text` as the stat's text and rebuilds the dictionary from it (no event, not dirty);
    /// false, and nothing changed, when the text cannot be read as this dictionary.
    bool Reconstruct(const std::string& text) override {
        ObservableDict<K, V> parsed;
        if (!detail::ReadJsonInto(text, parsed)) {
            return false;
        }
        _observableDict.Assign(parsed.Entries());
        SetCurrentText(text);
        return true;
    }

    StatType GetStatType() const override {
        return {StatKind::ObservableDict, typeid(ObservableDict<K, V>), StatTypeName<ObservableDict<K, V>>()};
    }
    /// Only ObservableDict<K, V> is accepted (the text is not written directly).
    void ValidateType(std::type_index type) const override {
        if (type != std::type_index(typeid(ObservableDict<K, V>))) {
            throw InvalidCastException();
        }
    }

    ObservableDict<K, V>& GetValue(std::type_identity<ObservableDict<K, V>>) override {
        return _observableDict;
    }
    /// Replaces the contents with those of `value`; false when their JSON equals the current one.
    bool SetValue(const ObservableDict<K, V>& value) override {
        if (detail::JsonText(value) == Current()) {
            return false;
        }
        _observableDict = value; // raises Changed: dirty, text refreshed
        return true;
    }
    using StringStat::GetValue;
    using StringStat::SetValue;

    void ObservableDictOnChanged() {
        SetCurrentText(detail::JsonText(_observableDict));
        MarkChanged();
    }

private:
    ObservableDict<K, V> _observableDict;
};

} // namespace stompix
