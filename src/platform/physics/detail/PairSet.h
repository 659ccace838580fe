#pragma once
// A compact open-addressing set of unordered id pairs. The ignore-collision table can hold
// millions of pairs (every pair of colliders inside a body), so it stores 8 bytes per entry.
#include <cstdint>
#include <utility>
#include <vector>

namespace platform::detail {

class PairSet {
public:
    static uint64_t Key(uint32_t a, uint32_t b) {
        if (a > b) {
            std::swap(a, b);
        }
        return (uint64_t(a) << 32) | b;
    }

    /// Returns true when the pair was not present.
    bool Insert(uint64_t key) {
        if ((_count + _tombs + 1) * 10 > _slots.size() * 7) {
            Grow();
        }
        size_t i = Probe(key);
        size_t firstTomb = SIZE_MAX;
        while (_slots[i] != kEmpty) {
            if (_slots[i] == key) {
                return false;
            }
            if (_slots[i] == kTomb && firstTomb == SIZE_MAX) {
                firstTomb = i;
            }
            i = (i + 1) & (_slots.size() - 1);
        }
        if (firstTomb != SIZE_MAX) {
            _slots[firstTomb] = key;
            --_tombs;
        } else {
            _slots[i] = key;
        }
        ++_count;
        return true;
    }

    /// Returns true when the pair was present.
    bool Erase(uint64_t key) {
        if (_slots.empty()) {
            return false;
        }
        for (size_t i = Probe(key); _slots[i] != kEmpty; i = (i + 1) & (_slots.size() - 1)) {
            if (_slots[i] == key) {
                _slots[i] = kTomb;
                --_count;
                ++_tombs;
                return true;
            }
        }
        return false;
    }

    bool Contains(uint64_t key) const {
        if (_count == 0) {
            return false;
        }
        for (size_t i = Probe(key); _slots[i] != kEmpty; i = (i + 1) & (_slots.size() - 1)) {
            if (_slots[i] == key) {
                return true;
            }
        }
        return false;
    }

    size_t Size() const { return _count; }

private:
    // Ids start at 1, so neither value is a valid key.
    static constexpr uint64_t kEmpty = 0;
    static constexpr uint64_t kTomb = 1;

    size_t Probe(uint64_t key) const {
        uint64_t h = key * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
        return static_cast<size_t>(h) & (_slots.size() - 1);
    }

    void Grow() {
        std::vector<uint64_t> old;
        old.swap(_slots);
        // Tombstones are dropped by the rehash; the table doubles only when live keys need it.
        size_t size = old.empty() ? 64 : old.size();
        while ((_count + 1) * 2 > size) {
            size *= 2;
        }
        _slots.assign(size, kEmpty);
        _tombs = 0;
        _count = 0;
        for (uint64_t k : old) {
            if (k != kEmpty && k != kTomb) {
                Insert(k);
            }
        }
    }

    std::vector<uint64_t> _slots;
    size_t _count = 0;
    size_t _tombs = 0;
};

} // namespace platform::detail
