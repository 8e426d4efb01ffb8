// Day numbers: the tax year's bounds, validation at month ends and leap
// years, the skipped century days and the round trip.
#include "core/text/day_numbers.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

// Converts a date that the test expects to be valid. EXPECT is used because an ASSERT cannot stand
// in a function that returns a value. When the conversion fails, n keeps its -1, so the caller's
// comparison fails as well, and the message names the date.
std::int32_t Day(std::int32_t d, std::int32_t m, std::int32_t y)
{
    std::int32_t n = -1;
    EXPECT_EQ(DateToDayNumber(n, d, m, y), 1) << d << "-" << m << "-" << y;
    return n;
}

TEST(DayNumbers, TaxYearBounds)
{
    EXPECT_EQ(Day(1, 1, 1995), 728614);
    EXPECT_EQ(Day(31, 12, 1995), 728978);
    EXPECT_EQ(Day(1, 1, 95), 728614);  // two-digit year
    // Both end days belong to the year, hence the + 1: 728978 - 728614 + 1 = 365.
    EXPECT_EQ(Day(31, 12, 1995) - Day(1, 1, 1995) + 1, 365);
}

TEST(DayNumbers, Validation)
{
    // Years run from 1600 to 3999. A short year has 1900 added before the range test, so 96 is the
    // leap year 1996, -300 is just 1600, and -301 gives 1599 and is refused. Of the century years,
    // 2000 has a 29 February and 1900 has none. The INT32 rows check that extreme input is refused
    // like any other bad date.
    const struct {
        int d, m, y;
        bool valid;
    } cases[] = {
        {31, 1, 1995, true},         {31, 4, 1995, false},          {30, 4, 1995, true},  {31, 6, 1995, false},
        {31, 9, 1995, false},        {31, 11, 1995, false},         {31, 12, 1995, true}, {30, 2, 2000, false},
        {29, 2, 1995, false},        {29, 2, 1900, false},          {29, 2, 2000, true},  {29, 2, 96, true},
        {28, 2, 1900, true},         {1, 1, 1599, false},           {1, 1, 1600, true},   {31, 12, 3999, true},
        {1, 1, 4000, false},         {0, 1, 1995, false},           {32, 1, 1995, false}, {1, 0, 1995, false},
        {1, 13, 1995, false},        {1, 1, -300, true} /* 1600 */, {1, 1, -301, false},  {1, 1, INT32_MIN, false},
        {INT32_MAX, 1, 1995, false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidDate(c.d, c.m, c.y), c.valid) << c.d << "-" << c.m << "-" << c.y;
}

TEST(DayNumbers, InvalidAndEmptyDatesStoreNothing)
{
    // The 55 shows whether anything was stored. An impossible date returns 0 and the all-zero date
    // returns 1, yet both leave n alone, so a result of 1 does not prove that n was written.
    std::int32_t n = 55;
    EXPECT_EQ(DateToDayNumber(n, 31, 4, 1995), 0);
    EXPECT_EQ(n, 55);
    EXPECT_EQ(DateToDayNumber(n, 0, 0, 0), 1);
    EXPECT_EQ(n, 55);
}

TEST(DayNumbers, CenturyYearsSkipANumber)
{
    // 1900 has no 29 February, but the number between these two days is left unused. A difference
    // of day numbers taken across this point is therefore one more than the real count of days.
    EXPECT_EQ(Day(1, 3, 1900) - Day(28, 2, 1900), 2);
    EXPECT_EQ(Day(1, 3, 2000) - Day(28, 2, 2000), 2);  // a real leap day
    EXPECT_EQ(Day(1, 3, 1996) - Day(28, 2, 1996), 2);
    EXPECT_EQ(Day(1, 3, 1995) - Day(28, 2, 1995), 1);
}

TEST(DayNumbers, EveryValidDateComesBack)
{
    for (std::int32_t y = 1600; y <= 3999; ++y) {
        for (std::int32_t m = 1; m <= 12; ++m) {
            for (std::int32_t d = 1; d <= 31; ++d) {
                // The loops offer 31 days for each month, and the dates that do not exist are
                // dropped here.
                if (!IsValidDate(d, m, y)) continue;
                std::int32_t n = 0;
                ASSERT_EQ(DateToDayNumber(n, d, m, y), 1);
                std::int32_t dd = 0, mm = 0, yy = 0;
                // The asserts inside the loops end the test at the first date that differs,
                // instead of printing a failure for each of the many dates that follow.
                ASSERT_EQ(DayNumberToDate(n, dd, mm, yy), 1);
                ASSERT_EQ(dd, d);
                ASSERT_EQ(mm, m);
                ASSERT_EQ(yy, y);
            }
        }
    }
}

TEST(DayNumbers, AnyNumberConvertsWithoutOverflow)
{
    // The extremes belong to no date that IsValidDate accepts, so only the success result and the
    // ranges of month and day are checked, not the year.
    for (const std::int32_t n : {INT32_MIN, -1, 0, INT32_MAX}) {
        std::int32_t d = 0, m = 0, y = 0;
        EXPECT_EQ(DayNumberToDate(n, d, m, y), 1);
        EXPECT_GE(m, 1);
        EXPECT_LE(m, 12);
        EXPECT_GE(d, 1);
        EXPECT_LE(d, 31);
    }
    std::int32_t d = 0, m = 0, y = 0;
    DayNumberToDate(0, d, m, y);  // day 0 is 1 March of year 0
    EXPECT_EQ(d, 1);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(y, 0);
}

}  // namespace
}  // namespace quillon
