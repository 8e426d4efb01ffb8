// Day numbers: the signed 32-bit count of days in which every date of a
// return is held, date validation and the two conversions. A year below
// 100 (negative years included) means 1900 + year. No I/O.
#pragma once

#include <cstdint>

namespace quillon {

inline constexpr std::int32_t kDayNumber1995Jan1 = 728614;
inline constexpr std::int32_t kDayNumber1995Dec31 = 728978;

// True when the date exists in the Gregorian calendar between the years
// 1600 and 3999.
bool IsValidDate(std::int32_t day, std::int32_t month, std::int32_t year);

// 1 and the day number stored into result for a valid date; 0 and nothing
// stored for an invalid one; 1 and nothing stored for 0, 0, 0 (the empty
// date). Every fourth year counts a leap day (no century correction), so the
// number of 29 February of a century year that is not a leap year is skipped.
int DateToDayNumber(std::int32_t& result, std::int32_t day, std::int32_t month, std::int32_t year);

// The date of a day number (any value: the arithmetic cannot overflow);
// always 1 with the three results stored.
int DayNumberToDate(std::int32_t dayNumber, std::int32_t& day, std::int32_t& month, std::int32_t& year);

}  // namespace quillon
