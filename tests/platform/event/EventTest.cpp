/*
 * Checks that an event calls its handlers in the order they subscribed and stays consistent when
 * they change it while it is dispatching. Handlers leave by token, by object and method, or with a
 * scoped subscription. The harder cases remove or add handlers, throw, raise the event again or
 * destroy it from inside a handler.
 */
#include "platform/event/Event.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using platform::Event;
using platform::EventToken;

namespace {
struct Listener {
    void OnValue(int v) { seen.push_back(v); }
    std::vector<int> seen;
};
} // namespace

TEST(Event, MemberPairIdentityRemovesTheSamePair) {
    Event<int> e;
    Listener a;
    Listener b;
    e.Subscribe(&a, &Listener::OnValue);
    e.Subscribe(&b, &Listener::OnValue);
    e.Unsubscribe(&a, &Listener::OnValue);
    e.Invoke(1);
    EXPECT_TRUE(a.seen.empty());
    EXPECT_EQ(b.seen, std::vector<int>{1});
    e.Unsubscribe(&a, &Listener::OnValue); // not subscribed: nothing happens
    EXPECT_EQ(e.Count(), 1u);
}

TEST(Event, HandlersMayUnsubscribeThemselvesAndOthersDuringDispatch) {
    Event<> e;
    std::vector<std::string> calls;
    EventToken self;
    EventToken other;
    // The tokens are captured by reference because self gets its value only after this lambda has
    // been made.
    self = e.Subscribe([&] {
        calls.push_back("once");
        e.Unsubscribe(self);
        e.Unsubscribe(other);
    });
    other = e.Subscribe([&] { calls.push_back("other"); });
    e.Subscribe([&] {
        calls.push_back("late");
        e.Subscribe([&] { calls.push_back("added"); });
    });
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"once", "late"}))
        << "removed handlers are skipped, added ones wait";
    calls.clear();
    // "late" adds another handler on this call as well, but it too waits for the next dispatch, so
    // "added" appears once.
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"late", "added"}));
}

TEST(Event, ScopedSubscriptionLeavesWithItsScope) {
    Event<int> e;
    int sum = 0;
    {
        platform::ScopedSubscription<int> s(e, [&](int v) { sum += v; });
        e.Invoke(2);
    }
    e.Invoke(5);
    EXPECT_EQ(sum, 2);
    EXPECT_TRUE(e.Empty());
}

TEST(Event, AThrowingHandlerLeavesTheEventWhole) {
    Event<> e;
    int calls = 0;
    EventToken dropped = e.Subscribe([&] { ++calls; });
    e.Subscribe([&] {
        e.Unsubscribe(dropped);
        throw std::runtime_error("handler broke");
    });
    e.Subscribe([&] { ++calls; });
    // The first handler counts 1, the second removes it and throws, and the third is never
    // reached.
    EXPECT_THROW(e.Invoke(), std::runtime_error);
    EXPECT_EQ(calls, 1) << "the dispatch ends at the throwing handler";
    // The removal made during the failed dispatch is dropped, and later ones are too.
    EXPECT_EQ(e.Count(), 2u);
    // Slots equal to Count means no removed entry is still taking up room.
    EXPECT_EQ(e.Slots(), 2u);
    EventToken late = e.Subscribe([&] { calls += 10; });
    e.Unsubscribe(late);
    EXPECT_EQ(e.Slots(), 2u);
    EXPECT_THROW(e.Invoke(), std::runtime_error);
    EXPECT_EQ(calls, 1);
}

// Invoke(3) records 3 and raises 4 from inside, which deletes the owner and records -4. The second
// handler runs at neither level, or 104 and 103 would appear.
TEST(Event, AHandlerMayDestroyTheEventItRunsFrom) {
    struct Owner {
        Event<int> done;
    };
    auto* owner = new Owner;
    std::vector<int> seen;
    owner->done.Subscribe([&](int v) {
        seen.push_back(v);
        if (v == 3) {
            owner->done.Invoke(4); // raised again from inside; the owner goes in there
            return;
        }
        // The handler's own captures outlive its owner until the handler has returned.
        std::vector<int>& keep = seen;
        delete owner;
        keep.push_back(-v);
    });
    owner->done.Subscribe([&](int v) { seen.push_back(100 + v); });
    owner->done.Invoke(3);
    EXPECT_EQ(seen, (std::vector<int>{3, 4, -4})) << "handlers of a destroyed event are not called";
}
