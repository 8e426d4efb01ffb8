// The review's identification checks, run first of its five bodies: the fixed heading lines,
// and the checks of messages 37 to 135 with 918, 931 and 941, including the
// two period checks of message 88 ("A" and "B" periods of the townor
// worksheet). Reads only the current copy of each form.
#include "diagnostics/review_checks.h"

#include "core/cells/cell_library.h"
#include "diagnostics/report_stream.h"
#include "diagnostics/review_support.h"
#include "core/model/form_numbers.h"

namespace quillon {

using namespace forms;

namespace {

// Messages 37 to 87, with 918, 931, 941 and the fixed lines 66 to 68.
constexpr CheckRow kChecksBeforePeriods[] = {
    {37, "always"},
    {38, "always"},
    {39, "always"},
    {40, "always"},
    {41, "always"},
    {42, "always"},
    {43, "towidt.89 = 0"},
    {44, "empty(towidt.14)"},
    {45, "towidt.5 = 0"},
    {46, "towidt.26 in {1, 6} and towdep.6 = 0"},
    {48, "towtab.6 >= 65 and (towjac.4 = 0.0 or towjac.5 = 0.0)"},
    {49, "towotd.15 != 0.0 and towotd.16 = 0.0"},
    {50, "(towfit.20 != 0.0 or towfit.21 != 0.0) and towint.39 = 0.0"},
    {51, "towdis.15 != 0.0 and towtre.25 <= 0.0"},
    {52, "towdis.20 != 0.0 and towtre.17 <= 0.0"},
    {53, "towdis.28 != 0.0 and towtre.143 <= 0.0"},
    {54, "toatim.34 != 0.0 and toatim.35 = 0.0"},
    {55, "towrip.21 != 0.0 and towrip.25 = 0.0"},
    {918, "towins.11 != 0.0 and towins.19 = 0.0"},
    {56, "(towint.58 != 0.0 or towint.61 != 0.0) and towmin.64 = 0.0"},
    {57, "towint.41 != 0.0 and towmin.65 = 0.0"},
    {58, "towfit.12 = 0.0 and towtsf.8 != 0.0"},
    {59, "towmin.38 != 0.0"},
    {60, "toaoht.16 != 0.0 and toaoht.24 = 0.0"},
    {61, "empty(toaoht.78) and toaoht.16 != 0.0"},
    {62, "ticked(towidt.113)"},
    {63, "towins.9 > 0.0 and ticked(towins.3) and towins.41 = 0.0"},
    {64, "towitc.53 > 0.0 and towitc.24 = 0.0 and towitc.25 = 0.0 and towitc.33 = 0.0 and towitc.9 = 0.0"},
    {931, "ticked(towcld.3) and towcld.9 = 0.0 and towcld.118 > 0.0"},
    {941, "spouse or towjac.144 > 0.0 or towjac.146 > 0.0 or towjac.147 > 0.0 or towjac.148 > 0.0 or towjac.150 > 0.0"},
    {66, "always"},
    {67, "always"},
    {68, "always"},
    {69, "towidt.32 = 0 and towsum.90 != 0"},
    {70, "towidt.31 in 13..14 and towidt.32 in 1..12"},
    {71, "towtab.6 >= 65 and towjac.67 != towovr.9"},
    {72, "towcpp.2 != 0.0 and towtab.6 <= 64"},
    {73, "towovr.1 in 1..11 and towovr.21 != 0.0"},
    {75, "towjac.5 != 0.0 and not blank(towjac, 67..68)"},
    {76, "towjac.70 != 0.0 and towtab.6 <= 64"},
    {77, "towjac.4 != 0.0 and towtab.6 <= 64"},
    {78, "towtab.6 >= 72 and (towrip.2 != 0.0 or towrip.3 != 0.0)"},
    {79, "towtab.6 = 71 and towrip.3 != 0.0"},
    {80, "towdep.7 != 0 and towdep.7 < 702316 and (towrip.12 != 0.0 or towrip.13 != 0.0)"},
    {81, "towidt.31 in 13..14 and towidt.34 != 0"},
    {82, "towmed.40 = 1"},
    {84, "ticked(towidt.78) and towrpi.14 != 0.0"},
    {85, "towidt.26 in {1, 6} and towdep.6 != 0 and towdep.6 = towidt.5"},
    {86,
     "(filled(towddr.3) or filled(towddr.4) or filled(towddr.6)) and (not blank(towddr, 7..9) or not blank(towddr, "
     "24..26))"},
    {87, "towjac.73 != 0.0 and towjac.74 = 0.0"},
};

// Messages 89 to 135.
constexpr CheckRow kChecksAfterPeriods[] = {
    {89, "(towjac.13 < 0.0 or towjac.112 > 0.0) and yes(towidt.82)"},
    {90, "yes(towidt.82) and towdis.34 != 0.0"},
    {91, "ticked(towidt.84)"},
    {92, "towidt.33 != 0 and towjac.13 != 0.0"},
    {93, "towidt.34 != 0 and towjac.51 > 0.0"},
    {94, "(towidt.33 != 0 or towidt.34 != 0) and towjac.55 != towtab.8"},
    {95, "(towdep.401 != 0 or towdep.43 != 0) and towdep.309 = towdep.37"},
    {96, "towidt.31 in 13..14 and towjac.72 != 0.0"},
    {97, "towidt.31 in 13..14 and towjac.73 != 0.0"},
    {98, "towidt.31 in 13..14 and towjac.77 != 0.0"},
    {99, "towidt.31 in 13..14 and towjac.51 != 0.0"},
    {100, "towidt.31 in 13..14 and (not blank(towjac, 46..50) or towjac.27 != 0.0 or towjac.45 != 0.0)"},
    {101, "ticked(towidt.80) and towjac.275 != 0.0 and towjac.275 = towrip.20"},
    {102, "(ticked(towidt.78) or ticked(towidt.79)) and (towmlt.2 != 0.0 or towjac.12 != 0.0)"},
    {103, "ticked(towidt.80) and (not blank(towjac, 45..50) or towjac.27 != 0.0)"},
    {104, "towpip.59 = 1"},
    {105,
     "ticked(towidt.79) and (towjac.34 != 0.0 or not blank(towjac, 41..44) or towjac.330 != 0.0 or towotd.4 != 0.0 or "
     "towjac.108 != 0.0 or not blank(towjac, 51..52))"},
    {106,
     "ticked(towidt.79) and (not blank(towjac, 70..76) or towjac.57 != 0.0 or towjac.66 != 0.0 or towjac.3 != 0.0 or "
     "towjac.204 != 0.0 or towjac.207 != 0.0 or towjac.208 != 0.0)"},
    {107, "ticked(towidt.80) and towjac.67 != 0.0"},
    {108, "towtsf.37 < towtsf.4"},
    {109, "(towidt.31 <= 12 or towidt.31 = 15) and towidt.32 != 0 and towidt.31 != towidt.32 and no(towmlt.153)"},
    {110, "towtsb.19 != 0.0"},
    {111, "towtsb.9 != 0.0 and towtsb.11 != 0.0 and towtsb.61 != 0.0 and towtsb.62 != 0.0"},
    {112, "towstc.77 != 0.0"},
    {113, "towtsb.24 != 0.0"},
    {114, "towtsa.18 = 0 and (towtsa.4 != 0.0 or towtsa.6 != 0.0)"},
    {115, "towrip.15 > towrip.37"},
    {116, "towdon.144 != 0.0 and towdon.147 != 0.0"},
    {117, "towtab.6 <= 64 and towtse.4 != 0.0"},
    {118, "towdep.7 > 702680 and towdep.7 < 703046 and towrip.13 != 0.0"},
    {119, "towidt.26 in 3..5 and towidt.81 != 0 and towjac.221 > 0.0"},
    {120, "towcap.130 > towcap.116 or towcap.132 > towcap.117 or towcap.134 > towcap.118 or towcap.136 > towcap.119"},
    {121, "towidt.26 not in {1, 6} and towrip.14 != 0.0"},
    {122, "towjac.51 != 0.0 and towone.39 != 0.0"},
    {123, "towint.62 != 0.0"},
    {124, "towint.39 != 0.0 and blank(towfit, 24..25)"},
    {125, "towidt.26 in {1, 6} and towsix.11 != 0.0"},
    {126, "towtab.6 <= 64 and towtsd.4 != 0.0"},
    {127, "towcap.165 > towcap.166"},
    {128, "towadd.6 = 0.0 and (towotp.1 != 0.0 or towotp.3 != 0.0 or towotp.11 != 0.0)"},
    {129, "towotd.10 != 0.0"},
    {130, "towemp.15 != 0.0"},
    {131, "toacsb.10 != 0.0 and towint.31 != 0.0"},
    {132, "towdon.144 != 0.0 and towdon.160 != 0.0"},
    {135, "towrip.29 != 99.0 and towrip.30 != 0.0"},
};

// Hands out the table for everything written ahead of message 88. It is built on the first call
// and then shared by the body and the problem list, so the rows are not prepared again for each
// report.
const CheckTable& Before()
{
    static const CheckTable table(kChecksBeforePeriods);
    return table;
}

// The rows from 89 on. They form a second table because message 88 adds up days over several
// periods in code of its own, and its line belongs between 87 and 89.
const CheckTable& After()
{
    static const CheckTable table(kChecksAfterPeriods);
    return table;
}

// One period of townor: its code cell and its first and last day cells.
struct Period {
    // Cell number of the text that says which kind of period this is, compared with "A" or "B".
    std::uint16_t code;
    // Cell number of the first day, read as a whole day number.
    std::uint16_t first;
    // Cell number of the last day, read the same way.
    std::uint16_t last;
};
// The three periods are laid out alike, seven cells apart: the code at 1, 8 and 15, with its days
// four and five cells further on. A further period needs only another entry, since the loops below
// go through this array.
constexpr Period kPeriods[] = {
    {.code = 1, .first = 5, .last = 6},
    {.code = 8, .first = 12, .last = 13},
    {.code = 15, .first = 19, .last = 20},
};

// Message 88 when the periods of the code count fewer than 182 days.
void PeriodCheck(const FormSet& set, std::string_view code)
{
    // Only the current copy of the worksheet is used. If there is none the pointer stays null, no
    // period matches and the check writes nothing.
    const FormCopy* copy = FindFormCopy(kTownor, 0, set);
    // Gives null for a missing worksheet or a cell beyond its end, so the code below can ask for
    // any cell number in the array.
    const auto cell = [&](std::uint16_t n) -> const FormCell* {
        return copy != nullptr && n < copy->cellCount() ? &copy->cells[n] : nullptr;
    };
    // The whole text has to equal the code. An empty cell or a longer text is no match, and the
    // period then counts for neither "A" nor "B".
    const auto matches = [&](const Period& period) {
        const FormCell* text = cell(period.code);
        return text != nullptr && TextOf(*text) == code;
    };
    // Tells "no such period" apart from "too few days". Without this test a return with no period
    // of the code would total 0 days, fall below 182 and get the message.
    bool any = false;
    for (const Period& period : kPeriods) any = any || matches(period);
    if (!any) return;
    // Scratch cell outside the return. The total is stored into it and read back as an amount
    // before the comparison, and no form is touched.
    FormCell sum = MakeAmountCell(0.0);
    double total = 0.0;
    for (const Period& period : kPeriods) {
        // Made afresh for each period, so a period with another code adds 0.0 and not the days of
        // the one before it.
        FormCell days = MakeAmountCell(0.0);
        if (matches(period)) {
            const FormCell* first = cell(period.first);
            const FormCell* last = cell(period.last);
            // The length is last minus first, so day 100 to day 282 counts as 182. A missing cell
            // is taken as 0. Both values become doubles before the subtraction, which keeps it
            // from overflowing an integer.
            StoreAmount(days, static_cast<double>(last != nullptr ? LongOf(*last) : 0) -
                                  static_cast<double>(first != nullptr ? LongOf(*first) : 0));
            // A period that ends before it starts, or has a first day but no last day, counts as
            // 0. Otherwise its negative length would eat into the days of the other periods.
            if (AmountOf(days) < 0.0) StoreAmount(days, 0.0);
        }
        // Periods with the same code are added together, so they need not be long enough one by
        // one. Overlapping periods are not merged; shared days count in both.
        total += AmountOf(days);
    }
    StoreAmount(sum, total);
    // Exactly 182 days is enough. Two periods of 100 and 90 days total 190 and write nothing,
    // while 100 and 60 total 160 and write 88.
    if (AmountOf(sum) < 182.0) ReportPutCode(88, 0);
}

}  // namespace

// Runs the first body, and its order of calls fixes the order of the report's opening lines. The
// result is 0 whatever the checks find.
std::int32_t CollectIdentificationChecks(FormPosition& position)
{
    // One pair of sides serves both tables, and the period checks take their set from it too, so
    // the whole body looks at the same data.
    const CheckSides sides = SidesOf(position);
    Before().Run(sides);
    // Each code is judged by itself; days under "A" do not help "B".
    PeriodCheck(sides.set, "A");
    // Writes the same number 88 as the call above, so a return that falls short under both codes
    // gets the line twice.
    PeriodCheck(sides.set, "B");
    After().Run(sides);
    return 0;
}

// Lists the rows that do not compile in either table. The period check has no rows and so does not
// appear. A new table has to be named here as well as in the body.
std::vector<std::string> review::IdentificationProblems()
{
    return CollectProblems({&Before(), &After()});
}

}  // namespace quillon
