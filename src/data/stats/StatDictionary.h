#pragma once
// The table of stats a game hands to the stat store: string key to stat, in insertion order (the
// order in which the store loads and saves them). It owns its stats.
#include "data/stats/BaseStat.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace stompix {

class StatDictionary {
public:
    StatDictionary() = default;
    StatDictionary(const StatDictionary&) = delete;
    StatDictionary& operator=(const StatDictionary&) = delete;

    /// Adds a stat under a new key; throws std::invalid_argument for a key already present or a
    /// null stat.
    void Add(std::string key, std::unique_ptr<BaseStat> stat);
    /// Removes every stat.
    void Clear() {
        _entries.clear();
        _index.clear();
    }
    /// Builds and adds a stat of kind S; returns it.
    template <class S, class... A>
    S& Emplace(std::string key, A&&... args) {
        auto stat = std::make_unique<S>(std::forward<A>(args)...);
        S& ref = *stat;
        Add(std::move(key), std::move(stat));
        return ref;
    }

    /// The stat under `key`; throws std::out_of_range naming the key when absent.
    BaseStat& At(std::string_view key) const;
    /// The stat under `key`, or nullptr.
    BaseStat* Find(std::string_view key) const;
    bool ContainsKey(std::string_view key) const { return Find(key) != nullptr; }

    size_t Count() const { return _entries.size(); }
    const std::string& KeyAt(size_t index) const { return _entries.at(index).first; }
    BaseStat& StatAt(size_t index) const { return *_entries.at(index).second; }

private:
    std::vector<std::pair<std::string, std::unique_ptr<BaseStat>>> _entries;
    std::map<std::string, size_t, std::less<>> _index;
};

} // namespace stompix
