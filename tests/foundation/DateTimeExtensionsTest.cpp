/*
 * Checks the conversion of Unix timestamps to dates and of dates to text and back. The argument's
 * integer type picks the timestamp overload, so the cases spell out int64_t where the wide one is
 * meant.
 */
#include "foundation/DateTimeExtensions.h"

#include <gtest/gtest.h>

using vantor::DateTime;
using vantor::DateTimeExtensions;

TEST(DateTimeExtensions, TimestampsOfBothWidthsAndTheSmallestDate) {
    // Zero and negative timestamps give the smallest date, year 1, rather than 1 January 1970.
    EXPECT_EQ(DateTimeExtensions::FromUnixTimestamp(0), DateTimeExtensions::MinValue());
    EXPECT_EQ(DateTimeExtensions::FromUnixTimestamp(-5), DateTimeExtensions::MinValue());
    EXPECT_EQ(DateTimeExtensions::FromUnixTimestamp(int64_t{0}), DateTimeExtensions::MinValue());
    // The 64-bit form counts milliseconds, the 32-bit form seconds.
    EXPECT_EQ(DateTimeExtensions::ToGeneralString(DateTimeExtensions::FromUnixTimestamp(int64_t{1000})),
              "01/01/1970 00:00:01");
    // 1000 seconds are 16 minutes and 40 seconds; read as milliseconds they would give 00:00:01.
    EXPECT_EQ(DateTimeExtensions::ToGeneralString(DateTimeExtensions::FromUnixTimestamp(1000)),
              "01/01/1970 00:16:40");
    EXPECT_EQ(DateTimeExtensions::ToGeneralString(DateTimeExtensions::MinValue()), "01/01/0001 00:00:00");
}

TEST(DateTimeExtensions, LongDatesRoundTripAndBrokenTextIsRefused) {
    const DateTime t = DateTimeExtensions::FromUnixTimestamp(int64_t{1709647629000}); // 2024-03-05 14:07:09
    EXPECT_EQ(DateTimeExtensions::ToLongDateString(t), "05 March 2024");
    // The long form carries no time of day, so the result equals t cut to its date.
    EXPECT_EQ(DateTimeExtensions::Parse("05 March 2024"), DateTimeExtensions::Date(t));
    EXPECT_EQ(DateTimeExtensions::Parse("5 mar 2024"), DateTimeExtensions::Date(t));
    // Month comes first: 03/05 is 5 March.
    EXPECT_EQ(DateTimeExtensions::Parse("03/05/2024 14:07:09"), t);
    for (const char* bad : {"", "March 2024", "31 February 2024", "05 Smarch 2024", "05 March", "xx",
                            "05 March 2024 25:00:00"}) {
        EXPECT_FALSE(DateTimeExtensions::Parse(bad).has_value()) << bad;
    }
}
