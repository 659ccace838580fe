/*
 * Exercises subscription, removal and dispatch of events through plain handlers, member-function
 * pairs and scoped subscriptions. Handlers write into local records while Invoke runs, and the
 * tests compare those records to learn who was called and in what order.
 */
#include "platform/event/Event.h"

#include <gtest/gtest.h>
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
    // The lambda captures the tokens by reference because neither is set yet: Subscribe returns
    // them later, and the handler reads them at dispatch.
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
    // The first Invoke subscribed one "added" handler. The second calls it and subscribes another,
    // which again waits.
    calls.clear();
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
