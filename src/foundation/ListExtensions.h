#pragma once
// Random picks from lists, drawn from the seeded random service (platform::Random).
#include "platform/time/Random.h"

#include <cstddef>
#include <functional>
#include <type_traits>

namespace vantor::ListExtensions {

namespace detail {
template <class T>
struct IsStdFunction : std::false_type {};
template <class Signature>
struct IsStdFunction<std::function<Signature>> : std::true_type {};
} // namespace detail

/// A uniformly random element of `list` (any container with size() and operator[]), or nullptr
/// when it is empty.
template <class List>
auto GetRandomElement(List& list) -> decltype(&list[0]) {
    const int i = platform::Random::Index(list.size());
    return i < 0 ? nullptr : &list[static_cast<size_t>(i)];
}

/// Up to 100 random draws until one satisfies `predicate`; when none did, one more plain draw,
/// whatever it yields. nullptr when `list` is empty. An empty predicate means a plain draw.
template <class List, class Predicate>
auto GetRandomElement(List& list, const Predicate& predicate) -> decltype(&list[0]) {
    if (list.size() == 0) {
        return nullptr;
    }
    if constexpr (detail::IsStdFunction<Predicate>::value) {
        if (!static_cast<bool>(predicate)) {
            return GetRandomElement(list);
        }
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto* element = GetRandomElement(list);
        if (predicate(*element)) {
            return element;
        }
    }
    return GetRandomElement(list);
}

} // namespace vantor::ListExtensions
