#pragma once
// The one seeded random service. Every random choice of the game goes through it, so one seed
// replays one game exactly. The generator and the distributions are our own, so a seed gives the
// same sequence with every compiler and standard library.
#include "platform/scene/StaticState.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class Random {
public:
    /// Reseeds the process-wide generator.
    static void InitState(uint64_t seed);
    static uint64_t Seed();
    /// The generator as the program started it, before any InitState (with the rest of the
    /// process-wide state).
    static void Reset();

    /// Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    /// Uniform integer in [minInclusive, maxInclusive].
    static int RangeInclusive(int minInclusive, int maxInclusive);
    /// Uniform float in [minInclusive, maxInclusive] (order of the two bounds does not matter).
    static float Range(float minInclusive, float maxInclusive);
    /// Uniform float in [0, 1].
    static float Value();
    /// Raw 64 random bits.
    static uint64_t NextU64();

    /// A uniformly random index into a container of `count` elements; -1 when empty.
    static int Index(size_t count) { return count == 0 ? -1 : Range(0, static_cast<int>(count)); }
    /// A uniformly random element, or nullptr for an empty vector.
    template <class T>
    static const T* Element(const std::vector<T>& v) {
        int i = Index(v.size());
        return i < 0 ? nullptr : &v[static_cast<size_t>(i)];
    }

private:
    static inline const bool _staticReset = StaticState::Register("Random", &Reset);
};

} // namespace platform
