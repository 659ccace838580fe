/*
 * Checks when the observable list, dictionary and stat raise Changed, and how they are written to
 * and read from JSON. Elements that are observable models pass their own changes on to whatever
 * holds them, until they are removed or replaced. The tests keep running counters, so each
 * expected number includes all events before it, and adding a step shifts the later ones.
 */
#include "data/observable/ObservableDict.h"
#include "data/observable/ObservableList.h"
#include "data/stats/InvalidCastException.h"
#include "data/stats/ObjectStat.h"
#include "data/stats/detail/JsonText.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace stompix {
namespace {

// Only SetLevel raises PropertyChanged; writing the fields directly goes unnoticed by a holder.
struct Loadout : IObservableModel {
    std::string weapon = "stick";
    int level = 1;
    void SetLevel(int value) {
        level = value;
        PropertyChanged.Invoke();
    }
};
void to_json(nlohmann::json& j, const Loadout& l) {
    j = {{"weapon", l.weapon}, {"level", l.level}};
}
// at() throws on a missing key and get_to on a wrong type, so bad JSON can't leave a field
// silently at its default.
void from_json(const nlohmann::json& j, Loadout& l) {
    j.at("weapon").get_to(l.weapon);
    j.at("level").get_to(l.level);
}

TEST(ObservableList, MutationsAndWatchedElementsRaiseChanged) {
    ObservableList<std::shared_ptr<Loadout>> list;
    int changed = 0;
    list.Changed.Subscribe([&] { ++changed; });
    auto a = std::make_shared<Loadout>();
    auto b = std::make_shared<Loadout>();
    list.Add(a);
    list.Add(b);
    EXPECT_EQ(changed, 2);
    a->SetLevel(3); // a change inside an element is a change of the list
    EXPECT_EQ(changed, 3);
    EXPECT_TRUE(list.Remove(a));
    a->SetLevel(4); // removed: no longer watched
    EXPECT_EQ(changed, 4);
    // A failed removal raises nothing: the counter stays at 4 until Clear makes it 5.
    EXPECT_FALSE(list.Remove(a));
    list.Clear(); // once
    EXPECT_EQ(changed, 5);
    b->SetLevel(2);
    EXPECT_EQ(changed, 5);

    // The counter goes to 6 here, to 7 with SetLevel(5) and to 8 with SetLevel(6). Both lists
    // watch the same element, but the copy doesn't take over the subscriber; otherwise SetLevel(5)
    // would count twice.
    list.Add(b);
    {
        ObservableList<std::shared_ptr<Loadout>> copy(list);
        int copyChanged = 0;
        copy.Changed.Subscribe([&] { ++copyChanged; });
        b->SetLevel(5);
        EXPECT_EQ(copyChanged, 1);
    }
    b->SetLevel(6); // the copy is gone and unsubscribed itself
    EXPECT_EQ(changed, 8);
}

TEST(ObservableList, JsonHoldsTheListField) {
    ObservableList<int> list;
    list.Add(3);
    list.Add(4);
    EXPECT_EQ(detail::JsonText(list), "{\"_list\":[3,4]}");
    ObservableList<int> back;
    ASSERT_TRUE(detail::ReadJsonInto("{\"_list\":[3,4]}", back));
    EXPECT_EQ(back.Items(), list.Items());
    EXPECT_FALSE(detail::ReadJsonInto("{\"_list\":3}", back));
    EXPECT_FALSE(detail::ReadJsonInto("{\"_list\":[\"x\"]}", back));
    EXPECT_FALSE(detail::ReadJsonInto("[1]", back));
    // A number past the element's range does not fit (converting it would be undefined or wrap).
    for (const char* text : {"{\"_list\":[2147483648.0]}", "{\"_list\":[-1e300]}", "{\"_list\":[4294967298]}",
                             "{\"_list\":[18446744073709551615]}"}) {
        // Wrapped to 32 bits, 4294967298 would pass as 2 and 18446744073709551615 as -1, so a
        // plain cast would hide the error.
        EXPECT_FALSE(detail::ReadJsonInto(text, back)) << text;
    }
    // The fraction is cut off before the range matters: -2147483648.5 becomes -2147483648, which
    // still fits.
    ASSERT_TRUE(detail::ReadJsonInto("{\"_list\":[2147483647,-2147483648,-2147483648.5]}", back));
    EXPECT_EQ(back.Items(), (std::vector<int>{2147483647, -2147483648, -2147483648}));
    ObservableList<float> floats;
    EXPECT_FALSE(detail::ReadJsonInto("{\"_list\":[1e39]}", floats));
    // A float can't hold this integer exactly, but it is within range, so rounding is accepted
    // where 1e39 is refused.
    ASSERT_TRUE(detail::ReadJsonInto("{\"_list\":[9223372036854775807,0.5]}", floats));
}

TEST(ObservableDict, JsonKeepsParallelArraysInInsertionOrder) {
    ObservableDict<std::string, int> dict;
    EXPECT_EQ(detail::JsonText(dict), "{\"_keys\":[],\"_values\":[]}");
    int changed = 0;
    dict.Changed.Subscribe([&] { ++changed; });
    dict.Add("zeta", 1);
    dict.Add("alpha", 2);
    dict.Set("zeta", 5);
    EXPECT_THROW(dict.Add("alpha", 9), std::invalid_argument);
    EXPECT_FALSE(dict.Remove("none"));
    // Two adds and one Set; the throwing Add and the failed Remove raise nothing. Set also leaves
    // "zeta" in first place.
    EXPECT_EQ(changed, 3);
    const std::string text = detail::JsonText(dict);
    EXPECT_EQ(text, "{\"_keys\":[\"zeta\",\"alpha\"],\"_values\":[5,2]}");

    ObservableDict<std::string, int> back;
    ASSERT_TRUE(detail::ReadJsonInto(text, back));
    EXPECT_EQ(detail::JsonText(back), text);

    // A key without a value gets the default; a repeated key keeps its last value.
    ASSERT_TRUE(detail::ReadJsonInto("{\"_keys\":[\"a\",\"b\",\"a\",\"c\"],\"_values\":[1,2,3]}", back));
    // Pairs are read in order: a=1, b=2, then a=3 replaces the first, and c has no value left and
    // becomes 0.
    EXPECT_EQ(back.Count(), 3u);
    EXPECT_EQ(back.At("a"), 3);
    EXPECT_EQ(back.At("c"), 0);
    EXPECT_THROW(back.At("d"), std::out_of_range);
}

TEST(ObjectStat, TracksItsModelAndChecksTypes) {
    ObjectStat<Loadout> stat("{\"weapon\":\"axe\",\"level\":2}");
    // nlohmann::json sorts object keys, so level comes before weapon whatever the input order.
    EXPECT_EQ(stat.Current(), "{\"level\":2,\"weapon\":\"axe\"}");
    auto model = stat.Get<std::shared_ptr<Loadout>>();
    EXPECT_EQ(model->weapon, "axe");

    int changed = 0;
    stat.Changed.Subscribe([&] { ++changed; });
    model->SetLevel(7);
    EXPECT_TRUE(stat.IsDirty());
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(stat.Current(), "{\"level\":7,\"weapon\":\"axe\"}");

    auto same = std::make_shared<Loadout>();
    same->weapon = "axe";
    same->level = 7;
    // Nothing is raised here, so the counter is still 1 and replacing the model below makes it 2.
    EXPECT_FALSE(stat.Set(same)); // equal by value: the held model stays
    EXPECT_EQ(stat.Get<std::shared_ptr<Loadout>>(), model);
    auto other = std::make_shared<Loadout>();
    EXPECT_TRUE(stat.Set(other));
    model->SetLevel(9); // the old model is no longer watched
    EXPECT_EQ(changed, 2);
    EXPECT_TRUE(stat.Set<std::string>("{\"weapon\":\"bat\",\"level\":1}"));
    EXPECT_EQ(stat.Get<std::shared_ptr<Loadout>>()->weapon, "bat");
    EXPECT_THROW(stat.Set<std::string>("{\"weapon\":1}"), std::invalid_argument);
    try {
        stat.Get<int>();
        FAIL() << "no error";
    } catch (const InvalidCastException& e) {
        // The text holds the full type name, so renaming Loadout or moving it to another namespace
        // changes it.
        EXPECT_EQ(std::string(e.what()),
                  "Cannot cast value of type int to type stompix::(anonymous namespace)::Loadout");
    }
}

} // namespace
} // namespace stompix
