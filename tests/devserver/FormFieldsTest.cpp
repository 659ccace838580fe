/*
 * Checks that a form-encoded body turns into an ordered list of name and value pairs, and back
 * again. Parse yields either a whole form or nothing plus an error text, so the tests look at the
 * result before using it. The last test takes the same path with a very large body.
 */
#include "FormFields.h"

#include <gtest/gtest.h>

namespace gmdev {
namespace {

TEST(FormFields, DecodesPairsInOrder) {
    std::string error;
    // A plus sign decodes to a space while %2B gives a real plus, so "x+y%2Bz" becomes "x y+z".
    // The empty piece between the two ampersands adds no field, and a name without "=" gets an
    // empty value.
    const auto form = FormFields::Parse("b=2&a=x+y%2Bz&empty=&flag&&c=%7B%22k%22%3A1%7D", error);
    ASSERT_TRUE(form) << error;
    const std::vector<FormFields::Field> expected = {
        {"b", "2"}, {"a", "x y+z"}, {"empty", ""}, {"flag", ""}, {"c", "{\"k\":1}"}};
    EXPECT_EQ(form->Fields(), expected);
    EXPECT_EQ(*form->Find("a"), "x y+z");
    EXPECT_EQ(form->Find("missing"), nullptr);
}

TEST(FormFields, EmptyBodyIsAnEmptyForm) {
    std::string error;
    const auto form = FormFields::Parse("", error);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Size(), 0u);
}

TEST(FormFields, RefusesBrokenForms) {
    const char* cases[] = {
        "a=%",         // escape cut off
        "a=%4",        // escape cut off
        "a=%zz",       // not hex
        "%G1=1",       // not hex in the name
        "=value",      // no name
        "a=1&a=2",     // the same name twice
        "a=%FF",       // not UTF-8
        "a=%C0%AF",    // overlong UTF-8
        "a=%ED%A0%80", // a UTF-16 surrogate
    };
    for (const char* body : cases) {
        std::string error;
        EXPECT_FALSE(FormFields::Parse(body, error)) << body;
        EXPECT_FALSE(error.empty()) << body;
    }
}

TEST(FormFields, EncodeRoundTripsAnyText) {
    FormFields form;
    form.Add("progress", R"([{"stepName":"L001","stepCount":1}])");
    form.Add("text", "a b&c=d%e+f \xC3\xA9 \xF0\x9F\x98\x80");
    // The length is passed because a plain C string would end at the zero byte and store only "x".
    form.Add("nul", std::string("x\0y", 3));
    std::string error;
    const auto back = FormFields::Parse(form.Encode(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->Fields(), form.Fields());
}

} // namespace
} // namespace gmdev

TEST(FormFields, AFormOfManyFieldsIsReadWholeAndARepeatedNameStillFound) {
    // 8 MiB hold about a million short fields; each name is checked against all before it.
    constexpr int kFields = 200000;
    std::string body;
    for (int i = 0; i < kFields; ++i) {
        // Builds "f0=0&f1=7&f2=14" and so on; the largest value, 1399993, fits in an int.
        body += (i ? "&f" : "f") + std::to_string(i) + "=" + std::to_string(i * 7);
    }
    std::string error;
    const auto form = gmdev::FormFields::Parse(body, error);
    ASSERT_TRUE(form) << error;
    EXPECT_EQ(form->Size(), static_cast<std::size_t>(kFields));
    ASSERT_NE(form->Find("f0"), nullptr);
    EXPECT_EQ(*form->Find("f199999"), std::to_string(199999 * 7));
    EXPECT_EQ(form->Find("f200000"), nullptr);
    EXPECT_FALSE(gmdev::FormFields::Parse(body + "&f123456=x", error));
    EXPECT_EQ(error, "form field \"f123456\" given twice");
}
