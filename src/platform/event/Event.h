#pragma once
// Typed multicast events in the style game code expects from C#: subscribe a lambda (and keep
// the token) or an (object, member function) pair; unsubscribing the same pair removes it.
//
// Dispatch runs over the subscribers present when Invoke began: a handler may unsubscribe
// itself or others (removed ones are not called later in the same dispatch), and handlers added
// during a dispatch first run on the next one. Raising allocates nothing.
//
// A handler that throws ends the dispatch (the rest are not called) and the exception reaches
// the raiser; the event stays whole. A handler may destroy the event it is called from (an
// object deleted from its own completion handler): the dispatch then ends after that handler,
// and the handlers stay alive until it has returned.
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace platform {

/// Identifies one subscription; 0 is "none".
struct EventToken {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const EventToken&) const = default;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() {
        if (!_dispatch) {
            return;
        }
        // Destroyed from inside a handler: every running dispatch stops touching this event, and
        // the outermost one keeps the handlers until it returns.
        Dispatch* outermost = _dispatch;
        for (Dispatch* d = _dispatch; d; d = d->outer) {
            d->alive = false;
            outermost = d;
        }
        outermost->orphans.emplace(std::move(_subs));
    }

    /// Adds a handler; keep the token to remove it.
    EventToken Subscribe(Handler handler) { return Add(std::move(handler), nullptr, {}); }
    EventToken operator+=(Handler handler) { return Subscribe(std::move(handler)); }

    /// Adds `object->method`; the same pair is removed by Unsubscribe(object, method).
    template <class T, class M>
    EventToken Subscribe(T* object, M method) {
        MemberKey key{};
        static_assert(sizeof(M) <= sizeof(key.bytes), "member pointer too large");
        std::memcpy(key.bytes, &method, sizeof(M));
        key.size = sizeof(M);
        return Add([object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); },
                   static_cast<const void*>(object), key);
    }

    void Unsubscribe(EventToken token) {
        for (auto& s : _subs) {
            if (s.id == token.id && s.alive) {
                Remove(s);
                break;
            }
        }
        CompactIfIdle();
    }
    void operator-=(EventToken token) { Unsubscribe(token); }

    /// Removes the first live subscription of the pair (one per Subscribe, like C# delegates).
    template <class T, class M>
    void Unsubscribe(T* object, M method) {
        MemberKey key{};
        std::memcpy(key.bytes, &method, sizeof(M));
        key.size = sizeof(M);
        for (auto& s : _subs) {
            if (s.alive && s.object == static_cast<const void*>(object) && s.key == key) {
                Remove(s);
                break;
            }
        }
        CompactIfIdle();
    }

    /// Removes every subscription made with `object` as the target.
    void UnsubscribeAll(const void* object) {
        for (auto& s : _subs) {
            if (s.alive && s.object == object) {
                Remove(s);
            }
        }
        CompactIfIdle();
    }

    void Clear() {
        for (auto& s : _subs) {
            if (s.alive) {
                Remove(s);
            }
        }
        CompactIfIdle();
    }

    void Invoke(Args... args) {
        Dispatch dispatch(*this);
        const size_t count = _subs.size();
        for (size_t i = 0; i < count; ++i) {
            // Index: a handler may subscribe while it runs (a deque keeps this element in place).
            if (_subs[i].alive) {
                Handler& h = _subs[i].handler;
                h(args...);
                if (!dispatch.alive) {
                    return;
                }
            }
        }
    }
    void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

    size_t Count() const { return _subs.size() - _dead; }
    /// Entries held: the live ones and removed ones not yet dropped (a removal made during a
    /// dispatch is dropped once no dispatch runs). For tests and measurements.
    size_t Slots() const { return _subs.size(); }
    bool Empty() const { return Count() == 0; }

private:
    struct MemberKey {
        unsigned char bytes[2 * sizeof(void*)] = {};
        size_t size = 0;
        bool operator==(const MemberKey& o) const {
            return size == o.size && std::memcmp(bytes, o.bytes, sizeof(bytes)) == 0;
        }
    };
    struct Sub {
        uint64_t id;
        Handler handler;
        const void* object;
        MemberKey key;
        bool alive;
    };

    // One running Invoke. Ends the dispatch on every way out, a throwing handler's included.
    struct Dispatch {
        explicit Dispatch(Event& e) : event(e), outer(e._dispatch) { e._dispatch = this; }
        ~Dispatch() {
            if (alive) {
                event._dispatch = outer;
                event.CompactIfIdle();
            }
        }
        Dispatch(const Dispatch&) = delete;
        Dispatch& operator=(const Dispatch&) = delete;

        Event& event;
        Dispatch* outer;
        bool alive = true;
        std::optional<std::deque<Sub>> orphans; // the handlers of an event destroyed meanwhile
    };

    EventToken Add(Handler handler, const void* object, MemberKey key) {
        const uint64_t id = ++_nextId;
        _subs.push_back(Sub{id, std::move(handler), object, key, true});
        return EventToken{id};
    }
    void Remove(Sub& s) {
        s.alive = false;
        ++_dead;
    }
    void CompactIfIdle() {
        if (!_dispatch && _dead > 0) {
            Compact();
        }
    }
    void Compact() {
        std::erase_if(_subs, [](const Sub& s) { return !s.alive; });
        _dead = 0;
    }

    std::deque<Sub> _subs; // deque: references stay valid while a handler subscribes
    uint64_t _nextId = 0;
    size_t _dead = 0;
    Dispatch* _dispatch = nullptr; // the innermost running Invoke
};

/// Keeps one subscription and removes it when it goes out of scope.
template <class... Args>
class ScopedSubscription {
public:
    ScopedSubscription() = default;
    ScopedSubscription(Event<Args...>& event, typename Event<Args...>::Handler handler)
        : _event(&event), _token(event.Subscribe(std::move(handler))) {}
    ScopedSubscription(ScopedSubscription&& o) noexcept
        : _event(std::exchange(o._event, nullptr)), _token(std::exchange(o._token, {})) {}
    ScopedSubscription& operator=(ScopedSubscription&& o) noexcept {
        Reset();
        _event = std::exchange(o._event, nullptr);
        _token = std::exchange(o._token, {});
        return *this;
    }
    ~ScopedSubscription() { Reset(); }
    void Reset() {
        if (_event && _token) {
            _event->Unsubscribe(_token);
        }
        _event = nullptr;
        _token = {};
    }

private:
    Event<Args...>* _event = nullptr;
    EventToken _token;
};

} // namespace platform
