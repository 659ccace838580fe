#pragma once
// The type tag of a stat: which kind of value it holds, and under which C++ type it is read and
// written.
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeindex>

namespace stompix {

template <class T>
class ObservableList;
template <class K, class V>
class ObservableDict;
struct DateTime;

/// The kinds the stat store knows how to load and store; Other for a kind it does not.
enum class StatKind {
    Int,
    Float,
    Long,
    Bool,
    String,
    Date,
    ObservableModel,
    ObservableList,
    ObservableDict,
    Other
};

struct StatType {
    StatKind Kind = StatKind::Other;
    /// The type Get / Set use for this stat.
    std::type_index Type = typeid(void);
    /// Readable name of Type, used in log lines and error texts.
    std::string Name;
};

namespace detail {
/// The demangled name of a type as the compiler spells it.
std::string DemangledName(const char* mangledName);

template <class T>
struct IsObservableContainer : std::false_type {};
template <class T>
struct IsObservableContainer<ObservableList<T>> : std::true_type {};
template <class K, class V>
struct IsObservableContainer<ObservableDict<K, V>> : std::true_type {};
} // namespace detail

/// Readable name of a stat value type: "int", "float", "long", "bool", "string", "DateTime", or
/// the compiler's spelling for others.
template <class T>
std::string StatTypeName() {
    if constexpr (std::is_same_v<T, int32_t>) {
        return "int";
    } else if constexpr (std::is_same_v<T, float>) {
        return "float";
    } else if constexpr (std::is_same_v<T, int64_t>) {
        return "long";
    } else if constexpr (std::is_same_v<T, bool>) {
        return "bool";
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "string";
    } else if constexpr (std::is_same_v<T, DateTime>) {
        return "DateTime";
    } else {
        return detail::DemangledName(typeid(T).name());
    }
}

/// What Get<T> hands back: containers by reference (mutating them changes the stat), every other
/// value by copy.
template <class T>
using StatResult = std::conditional_t<detail::IsObservableContainer<T>::value, T&, T>;

} // namespace stompix
