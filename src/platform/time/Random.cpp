/*
 * Holds one process-wide generator and derives bounded integers and floats from its 64-bit output.
 * Integer ranges and Value go through Below, which may use up more than one raw draw, while
 * NextU64 takes exactly one. The generator is shared, so an added or removed draw shifts the
 * results of the later ones until it is seeded again.
 */
#include "platform/time/Random.h"

#include <algorithm>

namespace platform {

namespace {
// xoshiro256** seeded through splitmix64.
struct Generator {
    uint64_t s[4] = {};
    uint64_t seed = 0;

    static uint64_t SplitMix(uint64_t& x) {
        uint64_t z = (x += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    void Init(uint64_t value) {
        // Kept apart because s changes with every draw, so Seed can still report the starting
        // value.
        seed = value;
        uint64_t x = value;
        for (auto& word : s) {
            // SplitMix advances x by reference, so the four words differ and cannot all be zero, a
            // state xoshiro never leaves.
            word = SplitMix(x);
        }
    }
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t Next() {
        const uint64_t result = Rotl(s[1] * 5, 7) * 9;
        const uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
    static constexpr uint64_t InitialSeed = 0x5EED;
    Generator() { Init(InitialSeed); }
};

Generator& G() {
    static Generator g;
    return g;
}

// Unbiased integer in [0, bound) by rejection.
uint64_t Below(uint64_t bound) {
    // Avoids a modulo by zero, and a single possible result uses up no draw.
    if (bound <= 1) {
        return 0;
    }
    // The largest multiple of bound that fits: for 10 it ends in 610, and the six values from
    // there up are redrawn, so each remainder is equally likely.
    const uint64_t limit = UINT64_MAX - (UINT64_MAX % bound);
    uint64_t x;
    do {
        x = G().Next();
    } while (x >= limit);
    return x % bound;
}
} // namespace

void Random::InitState(uint64_t seed) {
    G().Init(seed);
}
uint64_t Random::Seed() {
    return G().seed;
}
void Random::Reset() {
    G().Init(Generator::InitialSeed);
}
uint64_t Random::NextU64() {
    return G().Next();
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // Widened before subtracting, as the distance between two ints can exceed an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(Below(span)));
}

int Random::RangeInclusive(int minInclusive, int maxInclusive) {
    if (maxInclusive < minInclusive) {
        std::swap(minInclusive, maxInclusive);
    }
    // Adding 1 in 64 bits lets the full int range give 2^32 without wrapping to 0.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxInclusive) - minInclusive) + 1;
    return static_cast<int>(minInclusive + static_cast<int64_t>(Below(span)));
}

float Random::Value() {
    // 24 random bits over [0, 2^24], both ends reachable.
    return static_cast<float>(Below((1u << 24) + 1)) / static_cast<float>(1u << 24);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

} // namespace platform
