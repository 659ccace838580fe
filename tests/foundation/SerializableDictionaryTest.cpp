/*
 * Checks a dictionary that is persisted as two parallel arrays, one of keys and one of values.
 * Loading goes from SetPersisted through OnAfterDeserialize into the live contents, and saving
 * goes back through OnBeforeSerialize. The arrays are optional and separate from the contents, so
 * the tests look at both sides after a step. JSON conversion uses the same pair under the names
 * m_keys and m_values.
 */
#include "foundation/SerializableDictionary.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

using vantor::SerializableDictionary;
using vantor::SerializableDictionaryBase;

namespace {

using IntDictionary = SerializableDictionary<std::string, int>;

// Values persisted in another form than they live in: ints stored as their decimal text.
class TextStoredDictionary : public SerializableDictionaryBase<std::string, int, std::string> {
protected:
    // std::stoi throws on text that does not start with a number, so the stored strings must be
    // decimal.
    int GetValue(const std::vector<std::string>& storage, int i) const override {
        return std::stoi(storage[static_cast<size_t>(i)]);
    }
    // Writes by index without growing the vector, so the storage must already hold element i.
    void SetValue(std::vector<std::string>& storage, int i, const int& value) const override {
        storage[static_cast<size_t>(i)] = std::to_string(value);
    }
};

// Copies into a sorted map, so that comparisons do not depend on the dictionary's own iteration
// order.
template <class D>
std::map<std::string, int> Contents(const D& d) {
    return {d.begin(), d.end()};
}

} // namespace

TEST(SerializableDictionary, RepeatedKeyKeepsItsLastValueAndArraysAreDropped) {
    IntDictionary d;
    // "a" stands at index 0 with 1 and at index 2 with 3; the later pair wins, leaving a = 3 and b
    // = 2.
    d.SetPersisted(std::vector<std::string>{"a", "b", "a"}, std::vector<int>{1, 2, 3});
    d.OnAfterDeserialize();
    EXPECT_EQ(Contents(d), (std::map<std::string, int>{{"a", 3}, {"b", 2}}));
    EXPECT_FALSE(d.PersistedKeys());
    EXPECT_FALSE(d.PersistedValues());
}

TEST(SerializableDictionary, MismatchedOrMissingArraysLoadNothing) {
    IntDictionary d;
    // An entry present beforehand shows that a refused load neither clears nor changes the
    // contents.
    d.Add("kept", 7);
    d.SetPersisted(std::vector<std::string>{"a", "b", "c"}, std::vector<int>{1, 2});
    d.OnAfterDeserialize();
    EXPECT_EQ(Contents(d), (std::map<std::string, int>{{"kept", 7}}));
    ASSERT_TRUE(d.PersistedKeys()) << "the arrays stay as they were";
    EXPECT_EQ(d.PersistedKeys()->size(), 3u);

    d.SetPersisted(std::vector<std::string>{"a"}, std::nullopt);
    d.OnAfterDeserialize();
    EXPECT_EQ(Contents(d), (std::map<std::string, int>{{"kept", 7}}));
}

TEST(SerializableDictionary, SavingRebuildsArraysFromCurrentContents) {
    TextStoredDictionary d;
    d.SetPersisted(std::vector<std::string>{"a"}, std::vector<std::string>{"1"});
    d.OnAfterDeserialize();
    // Added after loading, when the loaded arrays are already gone, so it can reach the saved form
    // only if saving builds them from the live contents.
    d["added"] = 42;
    d.OnBeforeSerialize();
    ASSERT_TRUE(d.PersistedKeys() && d.PersistedValues());
    std::map<std::string, std::string> saved;
    // Pairs keys with values by index, as the order in which entries are saved is not part of the
    // check.
    for (size_t i = 0; i < d.PersistedKeys()->size(); ++i) {
        saved[(*d.PersistedKeys())[i]] = (*d.PersistedValues())[i];
    }
    EXPECT_EQ(saved, (std::map<std::string, std::string>{{"a", "1"}, {"added", "42"}}));
}

TEST(SerializableDictionary, JsonRoundTripAndLoadingFromAuthoredArrays) {
    IntDictionary d;
    d.Add("x", 1);
    d.Add("y", 2);
    const nlohmann::json j = d;
    EXPECT_EQ(j["m_keys"].size(), 2u);
    EXPECT_EQ(Contents(j.get<IntDictionary>()), Contents(d));

    // Repeated keys in hand-written JSON follow the same last-value rule as SetPersisted.
    auto authored = nlohmann::json::parse(R"({"m_keys": ["a", "b", "a"], "m_values": [1, 2, 3]})");
    IntDictionary loaded;
    authored.get_to(loaded);
    EXPECT_EQ(Contents(loaded), (std::map<std::string, int>{{"a", 3}, {"b", 2}}));

    // Wrongly shaped JSON throws: first a string where the key array belongs, then an array in
    // place of the whole object.
    EXPECT_THROW(nlohmann::json::parse(R"({"m_keys": "a"})").get<IntDictionary>(),
                 nlohmann::json::type_error);
    EXPECT_THROW(nlohmann::json::parse("[1]").get<IntDictionary>(), nlohmann::json::type_error);
}

TEST(SerializableDictionary, DictionaryOperationsFailAsTheInnerDictionaryDoes) {
    IntDictionary d;
    d.Add({"a", 1});
    EXPECT_THROW(d.Add("a", 2), std::invalid_argument);
    EXPECT_THROW(d.At("missing"), std::out_of_range);
    int v = -1;
    EXPECT_FALSE(d.TryGetValue("missing", v));
    EXPECT_TRUE(d.TryGetValue("a", v));
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(d.Contains({"a", 1}));
    // Removal by pair needs the value to match as well: "a" holds 1, so asking for 2 removes
    // nothing and the removal by key below still finds it.
    EXPECT_FALSE(d.Remove(std::pair<const std::string, int>{"a", 2}));
    EXPECT_TRUE(d.Remove("a"));
    EXPECT_EQ(d.Count(), 0);
}
