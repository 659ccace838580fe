#pragma once
// A stat holding an observable list, kept as the list's JSON text ({"_list": [...]}). Mutating
// the list (Get<ObservableList<T>>() returns it by reference) marks the stat dirty and refreshes
// the text.
#include "data/observable/ObservableList.h"
#include "data/stats/StringStat.h"
#include "data/stats/detail/JsonText.h"

#include <stdexcept>
#include <string>

namespace stompix {

template <class T>
class ListStat : public StringStat, public StatAccessor<ObservableList<T>> {
public:
    /// Empty text: an empty list. Otherwise the JSON of a list; a bare array ("[1,2]") is
    /// accepted too. Throws std::invalid_argument when the text cannot be read.
    explicit ListStat(const std::string& currentJson = "") : StringStat("") {
        if (!currentJson.empty() && !detail::ReadJsonInto(Wrap(currentJson), _observableList)) {
            throw std::invalid_argument("ListStat: cannot read " + currentJson);
        }
        SetCurrentText(detail::JsonText(_observableList));
        _observableList.Changed.Subscribe(this, &ListStat::ObservableListOnChanged);
    }
    ~ListStat() override { _observableList.Changed.Unsubscribe(this, &ListStat::ObservableListOnChanged); }

    /// Takes `text` as the stat's text and rebuilds the list from it (no event, not dirty);
    /// false, and nothing changed, when the text cannot be read as this list.
    bool Reconstruct(const std::string& text) override {
        ObservableList<T> parsed;
        if (!detail::ReadJsonInto(Wrap(text), parsed)) {
            return false;
        }
        _observableList.Assign(parsed.Items());
        SetCurrentText(text);
        return true;
    }

    StatType GetStatType() const override {
        return {StatKind::ObservableList, typeid(ObservableList<T>), StatTypeName<ObservableList<T>>()};
    }
    /// Only ObservableList<T> is accepted (the text is not written directly).
    void ValidateType(std::type_index type) const override {
        if (type != std::type_index(typeid(ObservableList<T>))) {
            throw InvalidCastException();
        }
    }

    ObservableList<T>& GetValue(std::type_identity<ObservableList<T>>) override { return _observableList; }
    /// Replaces the contents with those of `value`; false when their JSON equals the current one.
    bool SetValue(const ObservableList<T>& value) override {
        if (detail::JsonText(value) == Current()) {
            return false;
        }
        _observableList = value; // raises Changed: dirty, text refreshed
        return true;
    }
    using StringStat::GetValue;
    using StringStat::SetValue;

    void ObservableListOnChanged() {
        SetCurrentText(detail::JsonText(_observableList));
        MarkChanged();
    }

private:
    static std::string Wrap(const std::string& text) {
        return text.find("_list") == std::string::npos ? "{\"_list\" : " + text + "}" : text;
    }

    ObservableList<T> _observableList;
};

} // namespace stompix
