/*
 * Pins down how JSON text is parsed, read by path and written back. Failures come back as results
 * with a message instead of exceptions, so the tests check the wording as well as the values.
 * Typed getters walk a path such as fighters[0].name through a parsed document and report the step
 * at which they stopped.
 */
#include "platform/json/Json.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

using nlohmann::json;
using platform::Json;

TEST(Json, ParseMapsValuesAsTheReaderDoes) {
    // The playerId and neg values are the largest and smallest signed 64-bit integers. The huge
    // value is 2^64 - 1, which an unsigned integer could hold, yet it must become a double.
    auto parsed =
        Json::Parse(R"({"ServerReturnCode":0,"playerId":9223372036854775807,"neg":-9223372036854775808,
        "huge":18446744073709551615,"ratio":1.5,"whole":2.0,"exp":1e3,"ok":true,"none":null,
        "list":[1,"two",[3]],"settings":"{\"a\":1}"})");
    ASSERT_TRUE(parsed) << parsed.Error();
    const json& v = *parsed;
    ASSERT_TRUE(v.is_object());

    // Integers are signed 64-bit, never unsigned, even when non-negative.
    EXPECT_EQ(v["ServerReturnCode"].type(), json::value_t::number_integer);
    EXPECT_EQ(v["playerId"].type(), json::value_t::number_integer);
    EXPECT_EQ(v["playerId"].get<int64_t>(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(v["neg"].get<int64_t>(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(v["list"][0].type(), json::value_t::number_integer);
    // Beyond 64-bit signed, and anything with a fraction or exponent, is a double.
    EXPECT_EQ(v["huge"].type(), json::value_t::number_float);
    EXPECT_EQ(v["ratio"].type(), json::value_t::number_float);
    // The notation decides, not the value: 2.0 is a whole number but is written with a fraction.
    EXPECT_EQ(v["whole"].type(), json::value_t::number_float);
    EXPECT_EQ(v["exp"].type(), json::value_t::number_float);
    EXPECT_TRUE(v["ok"].is_boolean());
    EXPECT_TRUE(v["none"].is_null());
    EXPECT_TRUE(v["list"].is_array());
    // A nested payload sent as a string stays a string to be parsed again.
    EXPECT_EQ(Json::GetInt(*Json::Parse(*Json::GetString(v, "settings")), "a").ValueOr(-1), 1);
}

TEST(Json, ParseReportsErrorsWithoutThrowing) {
    // Besides broken syntax, the list has empty and blank text, content after a complete document,
    // single quotes and a byte that is not valid UTF-8.
    const char* bad[] = {"", "   ", "{", "{\"a\":}", "[1,2", "{} trailing", "{'a':1}", "\"\xff\"", "nul"};
    for (const char* text : bad) {
        auto r = Json::Parse(text);
        EXPECT_FALSE(r) << text;
        EXPECT_FALSE(r.Error().empty()) << text;
        // The JSON library starts its own messages with this tag, and it must not reach the
        // caller.
        EXPECT_EQ(r.Error().find("[json.exception"), std::string::npos) << r.Error();
    }
    auto r = Json::Parse("{\n  \"a\": tru }");
    ASSERT_FALSE(r);
    EXPECT_NE(r.Error().find("line 2"), std::string::npos) << r.Error();

    // Scalars and arrays are valid documents: callers decide whether they wanted an object.
    EXPECT_TRUE(Json::Parse("[1]"));
    EXPECT_TRUE(Json::Parse("7"));
}

TEST(Json, DeepNestingIsRefused) {
    // The brackets balance, so depth is the only reason to refuse this text.
    std::string deep(Json::MaxDepth + 1, '[');
    deep += std::string(Json::MaxDepth + 1, ']');
    auto r = Json::Parse(deep);
    ASSERT_FALSE(r);
    EXPECT_NE(r.Error().find("nesting"), std::string::npos);

    // MaxDepth - 1 arrays around one object make exactly MaxDepth levels, the deepest nesting
    // still accepted.
    std::string fine(Json::MaxDepth - 1, '[');
    fine += "{\"a\":1}" + std::string(Json::MaxDepth - 1, ']');
    EXPECT_TRUE(Json::Parse(fine)) << Json::Parse(fine).Error();
}

TEST(Json, TypedGettersNameThePathAndTheExpectedKind) {
    auto v = *Json::Parse(R"({"fighters":[{"name":"Rex","health":100,"speed":1.25,"boss":false}],
        "big":3000000000,"text":"7"})");

    // Each fallback differs from the expected value, so a getter that fails can't pass unnoticed.
    EXPECT_EQ(Json::GetString(v, "fighters[0].name").ValueOr(""), "Rex");
    EXPECT_EQ(Json::GetInt(v, "fighters[0].health").ValueOr(0), 100);
    EXPECT_EQ(Json::GetDouble(v, "fighters[0].speed").ValueOr(0), 1.25);
    // An integer can be read as a double, but GetInt refuses 1.25, as the error table shows.
    EXPECT_EQ(Json::GetDouble(v, "fighters[0].health").ValueOr(0), 100.0);
    EXPECT_EQ(Json::GetInt64(v, "big").ValueOr(0), 3000000000LL);
    EXPECT_FALSE(Json::GetBool(v, "fighters[0].boss").ValueOr(true));
    EXPECT_EQ((*Json::GetArray(v, "fighters"))->size(), 1u);
    // An empty path stands for the document itself, which messages call (root).
    EXPECT_TRUE(Json::GetObject(v, ""));
    // Find returns a pointer into the document, not a copy, and null when nothing is there.
    EXPECT_EQ(Json::Find(v, "fighters[0]"), &v["fighters"][0]);
    EXPECT_EQ(Json::Find(v, "fighters[1]"), nullptr);

    // A message names the path only as far as the step that failed: fighters[3].name stops at
    // fighters[3], because the array has one element. The big value, 3000000000, is an integer but
    // exceeds the 32-bit maximum of 2147483647.
    const std::pair<std::string, std::string> errors[] = {
        {Json::GetInt(v, "fighters[0].speed").Error(), "fighters[0].speed: expected integer, found number"},
        {Json::GetInt(v, "big").Error(), "big: expected 32-bit integer, found 3000000000"},
        {Json::GetInt(v, "text").Error(), "text: expected integer, found string"},
        {Json::GetString(v, "fighters[0].health").Error(),
         "fighters[0].health: expected string, found integer"},
        {Json::GetBool(v, "fighters[0].armour").Error(), "fighters[0].armour: missing"},
        {Json::GetString(v, "fighters[3].name").Error(), "fighters[3]: missing"},
        {Json::GetString(v, "text.inner").Error(), "text: expected object, found string"},
        {Json::GetString(v, "fighters.name").Error(), "fighters: expected object, found array"},
        {Json::GetInt(v, "big[0]").Error(), "big: expected array, found integer"},
        {Json::GetArray(v, "").Error(), "(root): expected array, found object"},
        {Json::GetInt(v, "fighters[x]").Error(), "fighters[x]: malformed path"},
    };
    for (const auto& [actual, expected] : errors) {
        EXPECT_EQ(actual, expected);
    }
}

TEST(Json, SerializeRoundTripsAndNeverThrows) {
    auto v = *Json::Parse(R"({"a":[1,-2,3.5,"x\"y",null,true],"b":{"c":9223372036854775807}})");
    std::string text = Json::Serialize(v);
    EXPECT_EQ(text, R"({"a":[1,-2,3.5,"x\"y",null,true],"b":{"c":9223372036854775807}})");
    EXPECT_EQ(*Json::Parse(text), v);
    EXPECT_EQ(Json::Serialize(json::object()), "{}");
    // The second argument is the indent width. Without it the output is compact, on one line.
    EXPECT_EQ(Json::Serialize(json{{"k", 1}}, 2), "{\n  \"k\": 1\n}");

    // The byte 0xFF can't occur in UTF-8, and the library's default is to throw on it. Here it is
    // replaced by U+FFFD, the bytes EF BF BD, and the text around it survives.
    json invalid = std::string("bad \xff byte");
    EXPECT_EQ(Json::Serialize(invalid), "\"bad \xEF\xBF\xBD byte\"");
}
