#pragma once
// The qualified C++ name of a type ("stompix::GameController"), read at compile time from the
// compiler's spelling of a function specialised on it. A class may declare its own name instead:
//     static constexpr std::string_view FullTypeName = "stompix::GameController";
#include <concepts>
#include <string_view>

namespace vantor {

namespace detail {

template <class T>
constexpr std::string_view SpelledTypeName() {
    // g++: "... SpelledTypeName() [with T = ns::Name; std::string_view = ...]"
    // clang: "... SpelledTypeName() [T = ns::Name]"
    constexpr std::string_view f = __PRETTY_FUNCTION__;
    constexpr std::string_view marker = "T = ";
    constexpr size_t start = f.find(marker) + marker.size();
    constexpr size_t semicolon = f.find(';', start);
    constexpr size_t end = semicolon == std::string_view::npos ? f.rfind(']') : semicolon;
    return f.substr(start, end - start);
}

template <class T>
concept DeclaresFullTypeName = requires {
    { T::FullTypeName } -> std::convertible_to<std::string_view>;
};

} // namespace detail

/// The full type name of T, namespaces included; a class's own `FullTypeName` wins.
template <class T>
constexpr std::string_view TypeName() {
    if constexpr (detail::DeclaresFullTypeName<T>) {
        return T::FullTypeName;
    } else {
        return detail::SpelledTypeName<T>();
    }
}

} // namespace vantor
