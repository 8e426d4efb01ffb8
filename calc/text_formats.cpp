// Date and social insurance number layouts. Cells only through the
// cell library.
#include "calc/text_formats.h"

#include "core/cells/cell_library.h"
#include "engine/rule_cells.h"

#include <cstdio>
#include <string>

namespace quillon {

namespace {

// Two digits, with a leading 0 below 10.
std::string TwoDigits(std::int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", static_cast<int>(value));
    return text;
}

}  // namespace

long FormatDateByOption(FormPosition&, FormCell& target, const FormCell& date, const FormCell& option)
{
    const std::int32_t day = LongOf(date);
    if (day == 0) {
        StoreText(target, "");
        return 0;
    }
    const std::int32_t year = YearOfDayNumber(day);
    // The two-digit year of every layout; the four-digit layouts write the
    // year itself, so dates outside the 1900s keep their century.
    const std::string yy = TwoDigits(((year % 100) + 100) % 100);
    const std::string yyyy = std::to_string(year);
    const std::string mm = TwoDigits(MonthOfDayNumber(day));
    const std::string dd = TwoDigits(DayOfDayNumber(day));
    std::string text;
    switch (LongOf(option)) {
        case 1:
            text = yy + "  " + mm + "  " + dd;
            break;
        case 2:
            text = yy + "  " + mm;
            break;
        case 3:
            text = yyyy + "  " + mm + "  " + dd;
            break;
        case 4:
            text = mm + "  " + dd;
            break;
        case 5:
            text = mm + " " + dd;
            break;
        case 6:
            text = yyyy + " " + mm + " " + dd;
            break;
        case 7:
            text = yy + " " + mm + " " + dd;
            break;
        case 8:
            text = yy + " " + mm;
            break;
        default:
            return 0;
    }
    StoreText(target, text);
    return 0;
}

long FormatSin(FormPosition&, FormCell& target, const FormCell& number)
{
    const std::int32_t value = LongOf(number);
    if (value == 0) {
        StoreText(target, "   -   -   ");
        return 0;
    }
    std::string digits = "000000000" + std::to_string(value);
    digits = digits.substr(digits.size() - 9);
    StoreText(target, digits.substr(0, 3) + "-" + digits.substr(3, 3) + "-" + digits.substr(6, 3));
    return 0;
}

}  // namespace quillon
