#pragma once
// A dictionary that raises Changed on every mutation, keeping insertion order. Values that are
// observable models (std::shared_ptr<M>, M an IObservableModel) are watched: a change inside one
// counts as a change of the dictionary.
//
// JSON form: {"_keys": [...], "_values": [...]}, two parallel arrays filled from the dictionary
// in its order (both empty for an empty dictionary). Reading rebuilds the dictionary pair by pair:
// a key without a value gets the value type's default, a repeated key keeps its last value.
#include "data/observable/IObservableModel.h"
#include "data/observable/ObservableList.h"
#include "platform/event/Event.h"

#include <cstddef>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace stompix {

template <class K, class V>
class ObservableDict {
public:
    using Entry = std::pair<K, V>;

    ObservableDict() = default;
    ObservableDict(const ObservableDict& other) : _entries(other._entries) {
        Reindex();
        WatchAll();
    }
    ObservableDict& operator=(const ObservableDict& other) {
        if (this != &other) {
            Assign(other._entries);
            RaiseChangedEvent();
        }
        return *this;
    }
    ~ObservableDict() { UnwatchAll(); }

    /// Raised after every Add, Remove, Clear and Set, and when a watched value changes.
    platform::Event<> Changed;

    /// Adds a new key; throws std::invalid_argument when the key is already present.
    void Add(K key, V value) {
        if (_index.count(key) != 0) {
            throw std::invalid_argument("ObservableDict: the key is already present");
        }
        Watch(value);
        _index.emplace(key, _entries.size());
        _entries.emplace_back(std::move(key), std::move(value));
        RaiseChangedEvent();
    }
    /// The indexer's setter: replaces the value of a present key or adds a new one.
    void Set(const K& key, V value) {
        const auto it = _index.find(key);
        if (it == _index.end()) {
            Add(key, std::move(value));
            return;
        }
        V& slot = _entries[it->second].second;
        Unwatch(slot);
        Watch(value);
        slot = std::move(value);
        RaiseChangedEvent();
    }
    /// Removes a key; false (and no event) when absent.
    bool Remove(const K& key) {
        const auto it = _index.find(key);
        if (it == _index.end()) {
            return false;
        }
        const size_t at = it->second;
        Unwatch(_entries[at].second);
        _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(at));
        Reindex();
        RaiseChangedEvent();
        return true;
    }
    /// Removes every entry; raises Changed once.
    void Clear() {
        UnwatchAll();
        _entries.clear();
        _index.clear();
        RaiseChangedEvent();
    }
    /// The indexer's getter; throws std::out_of_range for an absent key.
    const V& At(const K& key) const {
        const auto it = _index.find(key);
        if (it == _index.end()) {
            throw std::out_of_range("ObservableDict: key not found");
        }
        return _entries[it->second].second;
    }
    bool ContainsKey(const K& key) const { return _index.count(key) != 0; }
    bool TryGetValue(const K& key, V& value) const {
        const auto it = _index.find(key);
        if (it == _index.end()) {
            return false;
        }
        value = _entries[it->second].second;
        return true;
    }
    size_t Count() const { return _entries.size(); }
    const std::vector<Entry>& Entries() const { return _entries; }
    typename std::vector<Entry>::const_iterator begin() const { return _entries.begin(); }
    typename std::vector<Entry>::const_iterator end() const { return _entries.end(); }

    void RaiseChangedEvent() { Changed.Invoke(); }

    /// Replaces the contents without raising Changed (deserialization); a repeated key keeps its
    /// last value at the place of its first appearance.
    void Assign(std::vector<Entry> entries) {
        UnwatchAll();
        _entries.clear();
        _index.clear();
        for (auto& e : entries) {
            const auto it = _index.find(e.first);
            if (it != _index.end()) {
                _entries[it->second].second = std::move(e.second);
            } else {
                _index.emplace(e.first, _entries.size());
                _entries.push_back(std::move(e));
            }
        }
        WatchAll();
    }

private:
    void Reindex() {
        _index.clear();
        for (size_t i = 0; i < _entries.size(); ++i) {
            _index[_entries[i].first] = i;
        }
    }
    void Watch(const V& value) {
        if constexpr (detail::IsObservableModelPtr<V>::value) {
            if (value) {
                value->PropertyChanged.Subscribe(this, &ObservableDict::RaiseChangedEvent);
            }
        }
    }
    void Unwatch(const V& value) {
        if constexpr (detail::IsObservableModelPtr<V>::value) {
            if (value) {
                value->PropertyChanged.Unsubscribe(this, &ObservableDict::RaiseChangedEvent);
            }
        }
    }
    void WatchAll() {
        for (const auto& e : _entries) {
            Watch(e.second);
        }
    }
    void UnwatchAll() {
        for (const auto& e : _entries) {
            Unwatch(e.second);
        }
    }

    std::vector<Entry> _entries;
    std::map<K, size_t> _index;
};

/// {"_keys": [...], "_values": [...]}.
template <class K, class V>
void to_json(nlohmann::json& j, const ObservableDict<K, V>& dict) {
    nlohmann::json keys = nlohmann::json::array();
    nlohmann::json values = nlohmann::json::array();
    for (const auto& [k, v] : dict) {
        keys.push_back(detail::ElementToJson(k));
        values.push_back(detail::ElementToJson(v));
    }
    j = nlohmann::json{{"_keys", std::move(keys)}, {"_values", std::move(values)}};
}

/// Reads the two arrays without raising Changed (missing arrays read as empty). Throws
/// nlohmann::json::exception when the shape or an element does not fit.
template <class K, class V>
void from_json(const nlohmann::json& j, ObservableDict<K, V>& dict) {
    const auto& object = j.get_ref<const nlohmann::json::object_t&>();
    static const nlohmann::json::array_t empty;
    const auto keysIt = object.find("_keys");
    const auto valuesIt = object.find("_values");
    const auto& keys =
        keysIt == object.end() ? empty : keysIt->second.get_ref<const nlohmann::json::array_t&>();
    const auto& values =
        valuesIt == object.end() ? empty : valuesIt->second.get_ref<const nlohmann::json::array_t&>();
    std::vector<typename ObservableDict<K, V>::Entry> entries;
    for (size_t i = 0; i < keys.size(); ++i) {
        K key = detail::ElementFromJson<K>(keys[i]);
        V value = i < values.size() ? detail::ElementFromJson<V>(values[i]) : V{};
        entries.emplace_back(std::move(key), std::move(value));
    }
    dict.Assign(std::move(entries));
}

} // namespace stompix
