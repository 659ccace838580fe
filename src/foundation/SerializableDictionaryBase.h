#pragma once
// A dictionary that a serializer which stores only arrays and plain fields can store: it lives
// as a hash dictionary and persists as two index-aligned arrays of keys and values. The
// conversion runs in the serializer's two hooks, OnAfterDeserialize (after loading) and
// OnBeforeSerialize (before saving). JSON persistence, {"m_keys": [...], "m_values": [...]},
// goes through to_json / from_json, which call the hooks.
//
// SerializableDictionaryBase<> is the empty, non-generic base of every such dictionary;
// SerializableDictionaryBase<TKey, TValue, TValueStorage> stores values as TValueStorage, which
// a subclass converts with GetValue / SetValue.
#include <concepts>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vantor {

template <class TKey = void, class TValue = void, class TValueStorage = TValue>
class SerializableDictionaryBase;

/// The non-generic base.
template <>
class SerializableDictionaryBase<void, void, void> {
public:
    virtual ~SerializableDictionaryBase() = default;
};

template <class TKey, class TValue, class TValueStorage>
class SerializableDictionaryBase : public SerializableDictionaryBase<> {
public:
    using KeyType = TKey;
    using ValueType = TValue;
    using StorageType = TValueStorage;
    using Dictionary = std::unordered_map<TKey, TValue>;
    using Pair = std::pair<const TKey, TValue>;
    using iterator = typename Dictionary::iterator;
    using const_iterator = typename Dictionary::const_iterator;

    SerializableDictionaryBase() = default;

    // Dictionary operations, forwarded to the live contents with their results and failures.

    /// The value of `key`, inserting a default one when missing (the indexer's set).
    TValue& operator[](const TKey& key) { return m_dict[key]; }
    /// The value of `key` (the indexer's get); throws std::out_of_range for a missing key.
    TValue& At(const TKey& key) { return m_dict.at(key); }
    const TValue& At(const TKey& key) const { return m_dict.at(key); }
    /// Adds an entry; throws std::invalid_argument when `key` is present already.
    void Add(const TKey& key, TValue value) {
        if (!m_dict.emplace(key, std::move(value)).second) {
            throw std::invalid_argument("An item with the same key has already been added.");
        }
    }
    void Add(const Pair& pair) { Add(pair.first, pair.second); }
    bool ContainsKey(const TKey& key) const { return m_dict.count(key) > 0; }
    /// True when `key` is present with an equal value.
    bool Contains(const Pair& pair) const {
        auto it = m_dict.find(pair.first);
        return it != m_dict.end() && it->second == pair.second;
    }
    /// Removes `key`; false when it was not present.
    bool Remove(const TKey& key) { return m_dict.erase(key) > 0; }
    /// Removes the entry when `key` is present with an equal value.
    bool Remove(const Pair& pair) {
        if (!Contains(pair)) {
            return false;
        }
        m_dict.erase(pair.first);
        return true;
    }
    /// Copies the value of `key` into `value`; false (and `value` reset) when missing.
    bool TryGetValue(const TKey& key, TValue& value) const {
        auto it = m_dict.find(key);
        if (it == m_dict.end()) {
            value = TValue{};
            return false;
        }
        value = it->second;
        return true;
    }
    void Clear() { m_dict.clear(); }
    int Count() const { return static_cast<int>(m_dict.size()); }
    std::vector<TKey> Keys() const {
        std::vector<TKey> keys;
        keys.reserve(m_dict.size());
        for (const auto& [k, v] : m_dict) {
            keys.push_back(k);
        }
        return keys;
    }
    std::vector<TValue> Values() const {
        std::vector<TValue> values;
        values.reserve(m_dict.size());
        for (const auto& [k, v] : m_dict) {
            values.push_back(v);
        }
        return values;
    }
    /// Writes the entries into `array` from `index` on; throws std::out_of_range when it is short.
    void CopyTo(std::vector<std::pair<TKey, TValue>>& array, size_t index) const {
        if (index > array.size() || array.size() - index < m_dict.size()) {
            throw std::out_of_range("Destination array is not long enough to copy all the items.");
        }
        for (const auto& entry : m_dict) {
            array[index++] = entry;
        }
    }
    bool IsReadOnly() const { return false; }
    bool IsSynchronized() const { return false; }
    iterator begin() { return m_dict.begin(); }
    iterator end() { return m_dict.end(); }
    const_iterator begin() const { return m_dict.begin(); }
    const_iterator end() const { return m_dict.end(); }

    // Serializer hooks.

    /// After loading: when both arrays are present and of one length, the contents become
    /// m_keys[i] -> GetValue(m_values, i) (a repeated key keeps its last value) and the arrays are
    /// dropped; otherwise nothing changes and the arrays stay.
    void OnAfterDeserialize() {
        if (!m_keys || !m_values || m_keys->size() != m_values->size()) {
            return;
        }
        m_dict.clear();
        for (size_t i = 0; i < m_keys->size(); ++i) {
            m_dict[(*m_keys)[i]] = GetValue(*m_values, static_cast<int>(i));
        }
        m_keys.reset();
        m_values.reset();
    }
    /// Before saving: rebuilds both arrays from the current contents in enumeration order.
    void OnBeforeSerialize() {
        m_keys.emplace();
        m_values.emplace();
        WriteArrays(*m_keys, *m_values);
    }

    /// The persisted arrays: present between loading and OnAfterDeserialize, and after saving.
    const std::optional<std::vector<TKey>>& PersistedKeys() const { return m_keys; }
    const std::optional<std::vector<TValueStorage>>& PersistedValues() const { return m_values; }
    void SetPersisted(std::optional<std::vector<TKey>> keys,
                      std::optional<std::vector<TValueStorage>> values) {
        m_keys = std::move(keys);
        m_values = std::move(values);
    }

    /// Fills `keys` and `values` with the current contents, as OnBeforeSerialize does.
    void WriteArrays(std::vector<TKey>& keys, std::vector<TValueStorage>& values) const {
        keys.assign(m_dict.size(), TKey{});
        values.assign(m_dict.size(), TValueStorage{});
        int i = 0;
        for (const auto& [k, v] : m_dict) {
            keys[static_cast<size_t>(i)] = k;
            SetValue(values, i, v);
            ++i;
        }
    }

protected:
    /// The value held in `storage` at `i`.
    virtual TValue GetValue(const std::vector<TValueStorage>& storage, int i) const = 0;
    /// Stores `value` in `storage` at `i` (the vector is already long enough).
    virtual void SetValue(std::vector<TValueStorage>& storage, int i, const TValue& value) const = 0;

private:
    Dictionary m_dict;
    std::optional<std::vector<TKey>> m_keys;
    std::optional<std::vector<TValueStorage>> m_values;
};

/// Writes {"m_keys": [...], "m_values": [...]} after running the before-save step on a copy of
/// the arrays (the dictionary itself is not changed).
/// (Constrained on the concrete type so that it wins over the library's own form for containers.)
template <class D>
requires std::derived_from<D, SerializableDictionaryBase<>>
void to_json(nlohmann::json& j, const D& dictionary) {
    std::vector<typename D::KeyType> keys;
    std::vector<typename D::StorageType> values;
    dictionary.WriteArrays(keys, values);
    j = nlohmann::json::object();
    j["m_keys"] = keys;
    j["m_values"] = values;
}

/// Reads the arrays that are present (a missing or null one keeps its current state) and runs the
/// after-load hook. Input of the wrong kind throws nlohmann::json::type_error, as from_json does.
template <class D>
requires std::derived_from<D, SerializableDictionaryBase<>>
void from_json(const nlohmann::json& j, D& dictionary) {
    using TKey = typename D::KeyType;
    using TValueStorage = typename D::StorageType;
    if (!j.is_object()) {
        throw nlohmann::json::type_error::create(
            302, std::string("type must be object, but is ") + j.type_name(), &j);
    }
    std::optional<std::vector<TKey>> keys = dictionary.PersistedKeys();
    std::optional<std::vector<TValueStorage>> values = dictionary.PersistedValues();
    if (auto it = j.find("m_keys"); it != j.end() && !it->is_null()) {
        keys = it->template get<std::vector<TKey>>();
    }
    if (auto it = j.find("m_values"); it != j.end() && !it->is_null()) {
        values = it->template get<std::vector<TValueStorage>>();
    }
    dictionary.SetPersisted(std::move(keys), std::move(values));
    dictionary.OnAfterDeserialize();
}

} // namespace vantor
