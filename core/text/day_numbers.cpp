// Day numbers and dates, in 64-bit intermediate arithmetic so that no value
// of a file can overflow. No I/O.
#include "core/text/day_numbers.h"

namespace quillon {

namespace {

std::int64_t FullYear(std::int64_t year)
{
    return year < 100 ? year + 1900 : year;
}

// Division rounded toward minus infinity.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    // C++ division truncates toward zero, so the quotient drops by one when the signs differ and a
    // remainder is left: -1 / 4 gives 0 and becomes -1.
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

std::int64_t FloorMod(std::int64_t a, std::int64_t b)
{
    return a - FloorDiv(a, b) * b;
}

bool IsLeapYear(std::int64_t year)
{
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

}  // namespace

bool IsValidDate(std::int32_t day, std::int32_t month, std::int32_t year)
{
    // The range test sees the expanded year: 95 is tested as 1995, and -300 as 1600, which passes.
    const std::int64_t y = FullYear(year);
    if (day < 1 || day > 31 || month < 1 || month > 12 || y < 1600 || y > 3999) return false;
    if (day == 31 && (month == 2 || month == 4 || month == 6 || month == 9 || month == 11)) return false;
    if (month == 2 && day == 30) return false;
    if (month == 2 && day == 29 && !IsLeapYear(y)) return false;
    return true;
}

int DateToDayNumber(std::int32_t& result, std::int32_t day, std::int32_t month, std::int32_t year)
{
    if (day == 0 && month == 0 && year == 0) return 1;
    if (!IsValidDate(day, month, year)) return 0;
    const std::int64_t fullYear = FullYear(year);
    // Months counted from March, so that the leap day ends a year.
    const std::int64_t m = month <= 2 ? month + 9 : month - 3;
    const std::int64_t y = month <= 2 ? fullYear - 1 : fullYear;
    // For 1 January 1995, m is 10 and y is 1994: 728308 + 306 + 1 - 1 = 728614, the value of
    // kDayNumber1995Jan1.
    result = static_cast<std::int32_t>(FloorDiv(1461 * y, 4) + FloorDiv(153 * m + 2, 5) + day - 1);
    return 1;
}

int DayNumberToDate(std::int32_t dayNumber, std::int32_t& day, std::int32_t& month, std::int32_t& year)
{
    const std::int64_t n = dayNumber;
    // Undoes the sum in DateToDayNumber. For 728614, 4n + 3 is 2914459, which gives y = 1994 and r
    // = 306; then t = 1532 gives m = 10 and d = 1.
    std::int64_t y = FloorDiv(4 * n + 3, 1461);
    const std::int64_t r = FloorDiv(FloorMod(4 * n + 3, 1461), 4);
    const std::int64_t t = 5 * r + 2;
    std::int64_t m = FloorDiv(t, 153);
    const std::int64_t d = FloorDiv(FloorMod(t, 153), 5) + 1;
    // Months 10 and 11 counted from March are January and February, which belong to the next
    // calendar year.
    if (m > 9) {
        m -= 9;
        ++y;
    } else {
        m += 3;
    }
    day = static_cast<std::int32_t>(d);
    month = static_cast<std::int32_t>(m);
    year = static_cast<std::int32_t>(y);
    return 1;
}

}  // namespace quillon
