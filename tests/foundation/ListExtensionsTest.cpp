/*
 * Checks the random pick from a list, with and without a predicate. The pick is returned as a
 * pointer, null for an empty list. Seeding the platform's generator makes the draws repeatable,
 * which lets a test work out the expected element beforehand.
 */
#include "foundation/ListExtensions.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

using vantor::ListExtensions::GetRandomElement;

TEST(ListExtensions, EmptyListGivesNone) {
    std::vector<int> empty;
    EXPECT_EQ(GetRandomElement(empty), nullptr);
    EXPECT_EQ(GetRandomElement(empty, [](int) { return true; }), nullptr);
}

TEST(ListExtensions, PredicateFindsTheOnlyMatchingElement) {
    platform::Random::InitState(7);
    const std::vector<int> list{1, 2, 3, 4, 5, 6, 7, 8};
    for (int i = 0; i < 50; ++i) {
        const int* picked = GetRandomElement(list, [](int v) { return v == 6; });
        ASSERT_NE(picked, nullptr);
        EXPECT_EQ(*picked, 6);
    }
}

TEST(ListExtensions, UnsatisfiablePredicateGivesTheDrawAfterAHundredTries) {
    const std::vector<int> list{10, 20, 30, 40, 50};
    platform::Random::InitState(99);
    // Uses up the hundred draws the predicate will refuse; the next one, the 101st, is what the
    // function must return without asking the predicate again.
    for (int i = 0; i < 100; ++i) {
        platform::Random::Index(list.size());
    }
    const int expected = list[static_cast<size_t>(platform::Random::Index(list.size()))];

    // The same seed replays the same sequence for the call under test.
    platform::Random::InitState(99);
    int calls = 0;
    const int* picked = GetRandomElement(list, [&calls](int) {
        ++calls;
        return false;
    });
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(calls, 100);
    EXPECT_EQ(*picked, expected);

    std::function<bool(int)> none;
    EXPECT_NE(GetRandomElement(list, none), nullptr) << "an empty predicate is a plain draw";
}
