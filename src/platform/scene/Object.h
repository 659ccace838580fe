#pragma once
// Base of everything that lives in a scene, and the checked handle that refers to it.
#include <memory>

namespace platform {

/// Shared by an object and every handle to it; `alive` turns false when the object is destroyed.
struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object() : _life(std::make_shared<LifeToken>()) {}
    virtual ~Object() { _life->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// False once the object has been destroyed (after the end of the frame that destroyed it).
    bool IsAlive() const { return _life->alive; }
    const std::shared_ptr<LifeToken>& Life() const { return _life; }

private:
    std::shared_ptr<LifeToken> _life;
};

/// A non-owning handle that reads as gone (null) once its object has been destroyed. Hold one
/// for every cross-reference and across every co_await; check it after resuming.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _ptr(object), _life(object ? object->Life() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : _ptr(other.Get()), _life(other.Get() ? other.Get()->Life() : nullptr) {}

    /// The object, or nullptr when there is none or it has been destroyed.
    T* Get() const { return (_life && _life->alive) ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }
    void Reset() {
        _ptr = nullptr;
        _life.reset();
    }

private:
    T* _ptr = nullptr;
    std::shared_ptr<LifeToken> _life;
};

/// True when `object` is set and not destroyed: the "exists and has not been destroyed" check.
template <class T>
bool Exists(const Ref<T>& ref) {
    return static_cast<bool>(ref);
}

} // namespace platform
