/*
 * Keeps stats in insertion order in a vector, with a sorted index from key to position. Add
 * extends both together, and At and Find look keys up through the index.
 */
#include "data/stats/StatDictionary.h"

#include <stdexcept>

namespace stompix {

void StatDictionary::Add(std::string key, std::unique_ptr<BaseStat> stat) {
    if (!stat) {
        throw std::invalid_argument("StatDictionary: null stat for key " + key);
    }
    if (_index.find(key) != _index.end()) {
        throw std::invalid_argument("StatDictionary: duplicate key " + key);
    }
    // The size before the append is the new entry's position. The index copies the key here,
    // before the next line moves it away.
    _index.emplace(key, _entries.size());
    _entries.emplace_back(std::move(key), std::move(stat));
}

BaseStat& StatDictionary::At(std::string_view key) const {
    BaseStat* stat = Find(key);
    if (stat == nullptr) {
        throw std::out_of_range("The given key '" + std::string(key) +
                                "' was not present in the stat dictionary.");
    }
    return *stat;
}

BaseStat* StatDictionary::Find(std::string_view key) const {
    const auto it = _index.find(key);
    return it == _index.end() ? nullptr : _entries[it->second].second.get();
}

} // namespace stompix
