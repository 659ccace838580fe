/*
 * Pins how a response body is judged and how single JSON values are turned into text and integers.
 * A table of bodies goes through GetServerResult, each checked for its verdict, the result it
 * leaves and the error line it logs.
 */
#include "backend/VanGmHelper.h"

#include "foundation/DebugModeOn.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using vantor::VanGmHelper;

namespace {

// One response body and its expected outcome. The verdict and the result are separate: a body with
// code 7 fails but still hands back its parsed object.
struct EnvelopeCase {
    const char* body;
    bool success;
    bool hasResult;
    const char* errorLine; // "" for none
};

TEST(VanGmHelper, EnvelopeCodesAndTheirErrorLines) {
    testsupport::DebugModeOn debug;
    const EnvelopeCase cases[] = {
        {R"({"ServerReturnCode": 0})", true, true, ""},
        {R"({"ServerReturnCode": "0", "playerId": 5})", true, true, ""},
        {R"({"playerId": 5})", false, true, "[VanGmHelper] : Server Error! ServerReturnCode: -1"},
        {R"({"ServerReturnCode": 7})", false, true,
         R"([VanGmHelper] : Server Error! ServerReturnCode: 7 result["ServerReturnCode"] = 7)"},
        {R"({"ServerReturnCode": "x"})", false, true,
         R"([VanGmHelper] : Server Error! ServerReturnCode: 0 result["ServerReturnCode"] = x)"},
        {R"({"ServerReturnCode": 0.5})", false, true,
         R"([VanGmHelper] : Server Error! ServerReturnCode: 0 result["ServerReturnCode"] = 0.5)"},
        {R"([{"ServerReturnCode": 0}])", false, false, "[VanGmHelper] : Server Error! ServerReturnCode: -1"},
        {"", false, false, "[VanGmHelper] : Server Error! ServerReturnCode: -1"},
        {R"({"ServerReturnCode":0,"playerId":)", false, false,
         "[VanGmHelper] : Server Error! ServerReturnCode: -1"},
        {R"({"ServerReturnCode": null})", false, false,
         R"([VanGmHelper] : Response CAN NOT be parsed: {"ServerReturnCode": null})"},
    };
    // Success needs a code that really is zero. The texts "x" and 0.5 are both reported as 0 in
    // the log and still fail, while the text "0" passes. A missing code is reported as -1.
    for (const auto& c : cases) {
        // A new capture for each case, so the line count below covers this body alone.
        testsupport::LogCapture capture;
        // Neither an object nor null, so the checks below notice a call that leaves the caller's
        // old value in place.
        nlohmann::json result = "stale";
        EXPECT_EQ(VanGmHelper::GetServerResult(c.body, result), c.success) << c.body;
        EXPECT_EQ(result.is_object(), c.hasResult) << c.body;
        EXPECT_TRUE(result.is_object() || result.is_null()) << c.body;
        if (*c.errorLine) {
            ASSERT_EQ(capture.lines.size(), 1u) << c.body;
            EXPECT_EQ(capture.lines[0].text, c.errorLine);
            EXPECT_EQ(capture.lines[0].severity, platform::LogSeverity::Error);
        } else {
            EXPECT_TRUE(capture.lines.empty()) << c.body;
        }
    }
}

TEST(VanGmHelper, ValueTextsAndIntegerConversions) {
    EXPECT_EQ(VanGmHelper::ValueText(nlohmann::json(true)), "True");
    EXPECT_EQ(VanGmHelper::ValueText(nlohmann::json(-12)), "-12");
    EXPECT_EQ(VanGmHelper::ValueText(nlohmann::json(0.25)), "0.25");
    // A whole floating-point number loses its fraction: 3.0 reads "3", not "3.0".
    EXPECT_EQ(VanGmHelper::ValueText(nlohmann::json(3.0)), "3");
    EXPECT_EQ(VanGmHelper::ValueText(nlohmann::json("a b")), "a b");
    EXPECT_EQ(VanGmHelper::ToInt32(nlohmann::json("12")), 12);
    EXPECT_EQ(VanGmHelper::ToInt32(nlohmann::json(2.5)), 2); // halves to even
    // 5000000000 is above the 32-bit maximum of 2147483647, so the result is empty rather than a
    // wrapped number.
    EXPECT_EQ(VanGmHelper::ToInt32(nlohmann::json(int64_t{5000000000})), std::nullopt);
    EXPECT_EQ(VanGmHelper::ToInt32(nlohmann::json()), std::nullopt);
    EXPECT_EQ(VanGmHelper::ToInt64(nlohmann::json(int64_t{5000000000})), int64_t{5000000000});
    // Unlike ToInt32, which reads the text "12" as 12, the 64-bit conversion gives nothing for a
    // text.
    EXPECT_EQ(VanGmHelper::ToInt64(nlohmann::json("5")), std::nullopt);
}

} // namespace
