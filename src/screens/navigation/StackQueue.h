#pragma once
// A double-ended waiting list: Push adds at the front, Enqueue at the back; Pop and Dequeue take
// from the front and the back; PeekStack and PeekQueue look at them. Taking or peeking from an
// empty list yields a default-constructed T ("none"). Enumeration runs front to back.
#include <algorithm>
#include <cstddef>
#include <list>

namespace vantor {

template <class T>
class StackQueue {
public:
    StackQueue() = default;
    /// A list holding the elements of `sequence` in order (its first element at the front).
    template <class Sequence>
    explicit StackQueue(const Sequence& sequence) : _items(std::begin(sequence), std::end(sequence)) {}

    void Push(T item) { _items.push_front(std::move(item)); }
    void Enqueue(T item) { _items.push_back(std::move(item)); }
    /// Removes and returns the front element.
    T Pop() {
        if (_items.empty()) {
            return T{};
        }
        T item = std::move(_items.front());
        _items.pop_front();
        return item;
    }
    /// Removes and returns the back element.
    T Dequeue() {
        if (_items.empty()) {
            return T{};
        }
        T item = std::move(_items.back());
        _items.pop_back();
        return item;
    }
    T PeekStack() const { return _items.empty() ? T{} : _items.front(); }
    T PeekQueue() const { return _items.empty() ? T{} : _items.back(); }
    int Count() const { return static_cast<int>(_items.size()); }
    void Clear() { _items.clear(); }
    /// Membership by T's equality.
    bool CheckIfExists(const T& item) const {
        return std::find(_items.begin(), _items.end(), item) != _items.end();
    }

    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }

private:
    std::list<T> _items;
};

} // namespace vantor
