// The class table of capital cost allowance rates, walked by both lookups,
// and the class schedule's rows. Cells through the cell library.
#include "statements/cca_rates.h"

#include "core/cells/cell_library.h"
#include "engine/rule_cells.h"
#include "statements/statement_frame.h"

#include <cstdlib>
#include <string>

namespace quillon::statements {

namespace {

// A class, its value as a number and its rate; `byPeriod` marks the
// classes whose rate changed with the calendar year of the period start.
struct CcaClass {
    std::string_view text;
    double number;
    double rate;
    bool byPeriod = false;
};

// One table for both lookups, so the MURB classes 31 and 32 get their rates
// read as a number too.
// clang-format off
constexpr CcaClass kClasses[] = {
    {.text = "1", .number = 1, .rate = 4},
    {.text = "2", .number = 2, .rate = 6},
    {.text = "3", .number = 3, .rate = 5},
    {.text = "4", .number = 4, .rate = 6},
    {.text = "5", .number = 5, .rate = 10},
    {.text = "6", .number = 6, .rate = 10},
    {.text = "7", .number = 7, .rate = 15},
    {.text = "8", .number = 8, .rate = 20},
    {.text = "9", .number = 9, .rate = 25},
    {.text = "10", .number = 10, .rate = 30},
    {.text = "10.1", .number = 10.1, .rate = 30},
    {.text = "11", .number = 11, .rate = 35},
    {.text = "12", .number = 12, .rate = 100},
    {.text = "16", .number = 16, .rate = 40},
    {.text = "17", .number = 17, .rate = 8},
    {.text = "18", .number = 18, .rate = 60},
    {.text = "22", .number = 22, .rate = 50},
    {.text = "23", .number = 23, .rate = 100},
    {.text = "25", .number = 25, .rate = 100},
    {.text = "26", .number = 26, .rate = 5},
    {.text = "28", .number = 28, .rate = 30},
    {.text = "30", .number = 30, .rate = 40},
    {.text = "31", .number = 31, .rate = 5},
    {.text = "32", .number = 32, .rate = 10},
    {.text = "33", .number = 33, .rate = 15},
    {.text = "35", .number = 35, .rate = 7},
    {.text = "37", .number = 37, .rate = 15},
    {.text = "38", .number = 38, .rate = 30, .byPeriod = true},
    {.text = "39", .number = 39, .rate = 25, .byPeriod = true},
    {.text = "40", .number = 40, .rate = 30, .byPeriod = true},
    {.text = "41", .number = 41, .rate = 25},
    {.text = "42", .number = 42, .rate = 12},
    {.text = "43", .number = 43, .rate = 30},
    {.text = "44", .number = 44, .rate = 25},
    {.text = "98", .number = 98, .rate = 100},
    {.text = "99", .number = 99, .rate = 100},
};
// clang-format on

// The rates of classes 38 to 40 for a period starting before the changes:
// 40 up to 1988, 35 in 1989, 30 from 1990; class 39 30 in 1990, 25 from 1991.
double RateByPeriod(const CcaClass& entry, std::int32_t start)
{
    const std::int32_t year = YearOfDayNumber(start);
    if (entry.text == "39") {
        if (year >= 1991) return 25;
        if (year == 1990) return 30;
    } else if (year >= 1990) {
        return 30;
    }
    return year == 1989 ? 35 : 40;
}

}  // namespace

double RateOfClassNumber(std::string_view text)
{
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str()) return 0;
    for (const CcaClass& entry : kClasses) {
        if (entry.number == value) return entry.rate;
    }
    return 0;
}

double RateOfClassText(std::string_view text, std::int32_t start)
{
    for (const CcaClass& entry : kClasses) {
        if (entry.text == text) return entry.byPeriod ? RateByPeriod(entry, start) : entry.rate;
    }
    return 0;
}

long CcaRateOfClass(FormPosition&, FormCell* target, const FormCell* classCell)
{
    StoreInto(target, RateOfClassNumber(TextIn(classCell)));
    return 0;
}

long CcaRateOfClassText(FormPosition&, FormCell* target, const FormCell* classText, const FormCell* start,
                        const FormCell*)
{
    StoreInto(target, 0.0);
    StoreInto(target, RateOfClassText(TextIn(classText), LongIn(start)));
    return 0;
}

long Calc_toacaa(FormPosition& position, const FormCell* form)
{
    const std::uint16_t number = FormOfCell(form);
    const Sheet s = CurrentSheet(number ? number : kToacaa, position.currentSet);
    s.Store(3, s.A(1) - s.A(2));
    s.Store(6, s.A(4) - s.A(5));
    s.Copy(7, s[3]);
    s.Copy(8, s[6]);
    s.Store(59, 0.0);
    for (int k = 0; k <= 12; ++k) {
        const double rate = RoundToCents(s.A(7 + k) * 0.01);
        s.Store(33 + k, rate * s.A(20 + k));
        if (const std::int32_t months = s.L(74 + k); months != 0) {
            s.Store(33 + k, static_cast<double>(months) * s.A(33 + k));
            s.Store(33 + k, s.A(33 + k) * (1.0 / 12.0));
        }
        s.Store(59, s.A(59) + s.A(33 + k));
    }
    return 0;
}

}  // namespace quillon::statements
