/*
 * Checks the text form of faults and the table that hands them out to requests. Fault::Parse turns
 * colon-separated text into an endpoint, a kind, a value and an optional count, and ToString has
 * to give the same text back. The table tests build their faults through Make, add them to a
 * FaultTable and call Take once per simulated request. The order of the Take calls matters,
 * because each one can use up a counted fault.
 */
#include "Fault.h"

#include "FaultTable.h"

#include <gtest/gtest.h>

namespace gmdev {
namespace {

TEST(Fault, ParsesEveryKind) {
    // An empty endpoint stands for the wildcard `*`, an empty count means the text gave none, and
    // value stays 0 for the kinds that take no value.
    struct Case {
        const char* text;
        std::optional<Endpoint> endpoint;
        Fault::Kind kind;
        int value;
        std::optional<int> count;
    };
    const Case cases[] = {
        {"initialize:status:503", Endpoint::Initialize, Fault::Kind::Status, 503, std::nullopt},
        {"initialize:status:500:2", Endpoint::Initialize, Fault::Kind::Status, 500, 2},
        {"updatePlayerProgress:code:-1:3", Endpoint::UpdatePlayerProgress, Fault::Kind::ServerReturnCode, -1,
         3},
        {"*:delay:1500", std::nullopt, Fault::Kind::Delay, 1500, std::nullopt},
        {"payment:drop", Endpoint::Payment, Fault::Kind::Drop, 0, std::nullopt},
        {"performance:drop:4", Endpoint::Performance, Fault::Kind::Drop, 0, 4},
        {"updateSessionData:malformed:1", Endpoint::UpdateSessionData, Fault::Kind::Malformed, 0, 1},
    };
    // The third field depends on the kind: in `initialize:status:500:2` it is the value 500 and
    // the 2 is the count, while in `performance:drop:4` the 4 is already the count.
    for (const Case& c : cases) {
        std::string error;
        const std::optional<Fault> fault = Fault::Parse(c.text, error);
        // Has to be an ASSERT, since the checks below dereference the optional.
        ASSERT_TRUE(fault) << c.text << ": " << error;
        EXPECT_EQ(fault->endpoint, c.endpoint) << c.text;
        EXPECT_EQ(fault->kind, c.kind) << c.text;
        EXPECT_EQ(fault->value, c.value) << c.text;
        EXPECT_EQ(fault->remaining, c.count) << c.text;
        EXPECT_EQ(fault->ToString(), c.text);
    }
}

TEST(Fault, RefusesBadText) {
    const char* cases[] = {
        "",
        "initialize",
        "initialise:drop",       // unknown endpoint
        "Initialize:drop",       // names are case-sensitive
        "initialize:explode",    // unknown kind
        "initialize:status",     // value missing
        "initialize:status:abc", // value not a number
        "initialize:status:99",  // not a status a server answers with
        "initialize:status:600",
        "initialize:delay:-5",
        "initialize:delay:600001",
        "initialize:code:99999999999",
        "initialize:drop:0", // count must be positive
        "initialize:drop:x",
        "initialize:drop:1:2", // drop takes no value
        "initialize:status:500:1:1",
    };
    for (const char* text : cases) {
        std::string error;
        EXPECT_FALSE(Fault::Parse(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

// value() throws when the text does not parse, so a typo in a test's fault fails that test instead
// of adding nothing.
Fault Make(const char* text) {
    std::string error;
    return Fault::Parse(text, error).value();
}

TEST(FaultTable, CountsDownAndRemovesUsedFaults) {
    FaultTable table;
    table.Add(Make("initialize:status:503:2"));
    table.Add(Make("initialize:delay:10:1"));

    // One request takes both faults: the status count goes from 2 to 1 and the delay count from 1
    // to 0, which removes the delay.
    FaultTable::Plan first = table.Take(Endpoint::Initialize);
    EXPECT_EQ(first.status, 503);
    EXPECT_EQ(first.delayMs, 10);
    EXPECT_FALSE(first.Refuses());
    // The delay is listed first although it was added second, and the counts are left out.
    EXPECT_EQ(first.description, "initialize:delay:10,initialize:status:503");
    ASSERT_EQ(table.Active().size(), 1u);
    EXPECT_EQ(table.Active()[0].remaining, 1);

    EXPECT_EQ(table.Take(Endpoint::Performance).description, ""); // other endpoints untouched
    EXPECT_EQ(table.Take(Endpoint::Initialize).status, 503);
    EXPECT_TRUE(table.Active().empty());
    EXPECT_FALSE(table.Take(Endpoint::Initialize).status);
}

TEST(FaultTable, EndpointFaultWinsOverWildcardOfTheSameKind) {
    FaultTable table;
    table.Add(Make("*:status:500"));
    table.Add(Make("payment:status:502:1"));
    table.Add(Make("*:drop:1"));

    // Different kinds combine in one plan, here the endpoint's own status 502 and the wildcard's
    // drop; only within the same kind does the endpoint's fault push the wildcard aside.
    FaultTable::Plan payment = table.Take(Endpoint::Payment);
    EXPECT_EQ(payment.status, 502);
    EXPECT_TRUE(payment.drop);
    EXPECT_TRUE(payment.Refuses());
    // The wildcard status was not used up by the payment request; the wildcard drop was.
    FaultTable::Plan next = table.Take(Endpoint::Payment);
    EXPECT_EQ(next.status, 500);
    EXPECT_FALSE(next.drop);
    // A fault without a count does not run out: the wildcard status has just served a payment and
    // still answers initialize.
    EXPECT_EQ(table.Take(Endpoint::Initialize).status, 500);
}

TEST(FaultTable, AddingTheSameKindReplacesAndCountZeroRemoves) {
    FaultTable table;
    table.Add(Make("initialize:code:7"));
    Fault replacement = Make("initialize:code:9:1");
    table.Add(replacement);
    ASSERT_EQ(table.Active().size(), 1u);
    EXPECT_EQ(table.Active()[0].value, 9);

    // Set by hand because Parse refuses a count of 0.
    replacement.remaining = 0;
    table.Add(replacement);
    EXPECT_TRUE(table.Active().empty());
}

} // namespace
} // namespace gmdev
