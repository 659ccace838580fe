#pragma once
// Plain data objects that announce their own changes. A model is held by std::shared_ptr (it is
// not copyable: its event belongs to the object) and is serialized by nlohmann-json through the
// to_json / from_json functions its author writes next to it.
#include "platform/event/Event.h"

#include <memory>
#include <type_traits>

namespace stompix {

class IObservableModel {
public:
    virtual ~IObservableModel() = default;
    /// Raised by the model whenever one of its fields changed. Containers and stats holding the
    /// model listen to it.
    platform::Event<> PropertyChanged;
};

namespace detail {
/// True for std::shared_ptr<M> with M an observable model: such elements are watched.
template <class T>
struct IsObservableModelPtr : std::false_type {};
template <class M>
struct IsObservableModelPtr<std::shared_ptr<M>> : std::is_base_of<IObservableModel, M> {};
} // namespace detail

} // namespace stompix
