#pragma once
// A list that raises Changed on every mutation. Elements that are observable models
// (std::shared_ptr<M>, M an IObservableModel) are watched: a change inside one counts as a change
// of the list.
//
// JSON form: {"_list": [...]}, written and read by nlohmann-json (to_json / from_json below).
#include "data/observable/IObservableModel.h"
#include "platform/event/Event.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace stompix {

template <class T>
class ObservableList {
public:
    ObservableList() = default;
    /// A new list with the elements of `other` (watched by this list as well); no event.
    ObservableList(const ObservableList& other) : _list(other._list) { WatchAll(); }
    ObservableList& operator=(const ObservableList& other) {
        if (this != &other) {
            Assign(other._list);
            RaiseChangedEvent();
        }
        return *this;
    }
    ~ObservableList() { UnwatchAll(); }

    /// Raised after every Add, Remove, RemoveAt, Clear and Set, and when a watched element
    /// changes. A handler may mutate the list.
    platform::Event<> Changed;

    void Add(T item) {
        Watch(item);
        _list.push_back(std::move(item));
        RaiseChangedEvent();
    }
    /// Removes the first element equal to `item`; false (and no event) when there is none.
    bool Remove(const T& item) {
        for (size_t i = 0; i < _list.size(); ++i) {
            if (_list[i] == item) {
                RemoveAt(i);
                return true;
            }
        }
        return false;
    }
    /// Throws std::out_of_range for an index past the end.
    void RemoveAt(size_t index) {
        Unwatch(_list.at(index));
        _list.erase(_list.begin() + static_cast<std::ptrdiff_t>(index));
        RaiseChangedEvent();
    }
    /// Removes every element; raises Changed once.
    void Clear() {
        UnwatchAll();
        _list.clear();
        RaiseChangedEvent();
    }
    /// The indexer's setter. Throws std::out_of_range for an index past the end.
    void Set(size_t index, T item) {
        T& slot = _list.at(index);
        Unwatch(slot);
        Watch(item);
        slot = std::move(item);
        RaiseChangedEvent();
    }
    /// The indexer's getter (read only: write through Set). Throws std::out_of_range.
    const T& operator[](size_t index) const { return _list.at(index); }
    size_t Count() const { return _list.size(); }
    bool Contains(const T& item) const {
        for (const T& e : _list) {
            if (e == item) {
                return true;
            }
        }
        return false;
    }
    const std::vector<T>& Items() const { return _list; }
    typename std::vector<T>::const_iterator begin() const { return _list.begin(); }
    typename std::vector<T>::const_iterator end() const { return _list.end(); }

    void RaiseChangedEvent() { Changed.Invoke(); }

    /// Replaces the contents without raising Changed (deserialization).
    void Assign(std::vector<T> items) {
        UnwatchAll();
        _list = std::move(items);
        WatchAll();
    }

private:
    void Watch(const T& item) {
        if constexpr (detail::IsObservableModelPtr<T>::value) {
            if (item) {
                item->PropertyChanged.Subscribe(this, &ObservableList::RaiseChangedEvent);
            }
        }
    }
    void Unwatch(const T& item) {
        if constexpr (detail::IsObservableModelPtr<T>::value) {
            if (item) {
                item->PropertyChanged.Unsubscribe(this, &ObservableList::RaiseChangedEvent);
            }
        }
    }
    void WatchAll() {
        for (const T& e : _list) {
            Watch(e);
        }
    }
    void UnwatchAll() {
        for (const T& e : _list) {
            Unwatch(e);
        }
    }

    std::vector<T> _list;
};

namespace detail {
/// Elements go to JSON as themselves; a model pointer as its model (null as null).
template <class T>
nlohmann::json ElementToJson(const T& value) {
    if constexpr (IsObservableModelPtr<T>::value) {
        return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
    } else {
        return nlohmann::json(value);
    }
}
/// Throws nlohmann::json::out_of_range when `j` is a number outside the range of the arithmetic
/// type T: converting it would be undefined (a fraction or a 64-bit value into int) or would wrap.
template <class T>
void ExpectNumberFits(const nlohmann::json& j) {
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        bool fits = true;
        if (j.is_number_float()) {
            const double v = j.get<double>();
            if constexpr (std::is_integral_v<T>) {
                // Converting truncates: everything above lowest - 1 and below max + 1 lands in range.
                fits = v > static_cast<double>(std::numeric_limits<T>::lowest()) - 1.0 &&
                       v < static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
            } else {
                fits = std::fabs(v) <= static_cast<double>(std::numeric_limits<T>::max());
            }
        } else if constexpr (std::is_integral_v<T>) {
            if (j.is_number_unsigned()) {
                fits = std::in_range<T>(j.get<uint64_t>());
            } else if (j.is_number_integer()) {
                fits = std::in_range<T>(j.get<int64_t>());
            }
        }
        if (!fits) {
            throw nlohmann::json::out_of_range::create(406, "number out of the element's range", &j);
        }
    }
}

template <class T>
T ElementFromJson(const nlohmann::json& j) {
    if constexpr (IsObservableModelPtr<T>::value) {
        if (j.is_null()) {
            return nullptr;
        }
        auto model = std::make_shared<typename T::element_type>();
        j.get_to(*model);
        return model;
    } else {
        ExpectNumberFits<T>(j);
        return j.get<T>();
    }
}
} // namespace detail

/// {"_list": [...]}.
template <class T>
void to_json(nlohmann::json& j, const ObservableList<T>& list) {
    nlohmann::json items = nlohmann::json::array();
    for (const T& e : list) {
        items.push_back(detail::ElementToJson(e));
    }
    j = nlohmann::json{{"_list", std::move(items)}};
}

/// Reads {"_list": [...]} without raising Changed; a missing "_list" gives an empty list. Throws
/// nlohmann::json::exception when the shape or an element does not fit.
template <class T>
void from_json(const nlohmann::json& j, ObservableList<T>& list) {
    std::vector<T> items;
    const auto& object = j.get_ref<const nlohmann::json::object_t&>();
    if (const auto it = object.find("_list"); it != object.end()) {
        for (const auto& e : it->second.get_ref<const nlohmann::json::array_t&>()) {
            items.push_back(detail::ElementFromJson<T>(e));
        }
    }
    list.Assign(std::move(items));
}

} // namespace stompix
