// The class table of capital cost allowance rates, walked by both lookups,
// and the class schedule's rows. No Qt; cells through the cell library.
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
constexpr CcaClass kClasses[] = {
    {"1", 1, 4},     {"2", 2, 6},    {"3", 3, 5},    {"4", 4, 6},          {"5", 5, 10},         {"6", 6, 10},
    {"7", 7, 15},    {"8", 8, 20},   {"9", 9, 25},   {"10", 10, 30},       {"10.1", 10.1, 30},   {"11", 11, 35},
    {"12", 12, 100}, {"16", 16, 40}, {"17", 17, 8},  {"18", 18, 60},       {"22", 22, 50},       {"23", 23, 100},
    {"25", 25, 100}, {"26", 26, 5},  {"28", 28, 30}, {"30", 30, 40},       {"31", 31, 5},        {"32", 32, 10},
    {"33", 33, 15},  {"35", 35, 7},  {"37", 37, 15}, {"38", 38, 30, true}, {"39", 39, 25, true}, {"40", 40, 30, true},
    {"41", 41, 25},  {"42", 42, 12}, {"43", 43, 30}, {"44", 44, 25},       {"98", 98, 100},      {"99", 99, 100},
};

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
