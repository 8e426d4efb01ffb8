// The loss worksheets towlos, towlsc and towlsf, the capital-gains schedule
// towcap (recomputed whole at each commit, then handed to towabl), the box
// groups of towaut and the prorating worksheet towdpr. Cells only
// through the cell library.
#include "formroutines/loss_worksheet_routines.h"

#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "core/model/form_registry.h"
#include "core/settings/message_box.h"
#include "engine/rule_cells.h"
#include "formroutines/efile_worksheet_routines.h"
#include "formroutines/routine_install.h"
#include "formroutines/routine_support.h"
#include "formroutines/checked_worksheet_routines.h"

#include <array>
#include <cmath>
#include <string_view>

namespace quillon {

using namespace forms;

namespace {

using namespace routines;

// Recomputes the loss, capital-gains and proration worksheets from their entry cells, and keeps
// the exclusive boxes of towaut consistent. Intermediate results live in cells and not in locals:
// a step stores a line and later steps read it back, so the order of statements is part of the
// calculation. Form_towcap fills its own lines, calls Form_towlsc, which reads four of them, and
// then hands those four to towabl. Form_towdpr turns two dates into counts of years and uses the
// counts to prorate three amounts. The installer at the end binds these routines together with
// those of other worksheets.
constexpr double kOneThird = 1.0 / 3.0;
constexpr double kCapEntryLimit = 2000.00;

// Day numbers of 1972-01-01, 1981-12-31, 1982-01-01 and 1994-02-22.
constexpr std::int32_t kFirstPeriodStart = 720213;
constexpr std::int32_t kFirstPeriodEnd = 723865;
// Follows directly on the end of the first period, so no day belongs to both periods or falls
// between them.
constexpr std::int32_t kSecondPeriodStart = 723866;
constexpr std::int32_t kSecondPeriodEnd = 728301;

// target := the plain sum of lines first..last, unrounded.
void CopySum(FormPosition& p, CellRef target, std::uint16_t first, std::uint16_t last)
{
    const FormCell total = AmountCell(Sum(p, target.form, first, last));
    CopyInto(CellOn(p, target), &total);
}

// target := the smaller of itself and `limit`.
void KeepSmaller(FormPosition& p, CellRef target, CellRef limit)
{
    Min(p, target, target, limit);
}

double RoundedToCents(double amount)
{
    // std::round takes halves away from zero: 0.004 becomes 0.00 and 0.006 becomes 0.01.
    // Form_towcap uses this to treat a total below half a cent as nothing.
    return std::round(amount * 100.0) / 100.0;
}

// The committed line of towlsf and its limit (first - second) + third.
struct CappedEntry {
    std::uint16_t line;
    std::uint16_t first;
    std::uint16_t second;
    std::uint16_t third;
};

constexpr std::array<CappedEntry, 4> kLsfEntries{{
    {.line = 12, .first = 1, .second = 13, .third = 7},
    {.line = 13, .first = 1, .second = 12, .third = 7},
    {.line = 14, .first = 3, .second = 15, .third = 9},
    {.line = 15, .first = 3, .second = 14, .third = 9},
}};

// target := a - b, floored at 0.
struct FlooredDifference {
    std::uint16_t target;
    std::uint16_t a;
    std::uint16_t b;
};

// No row reads the target of another row, so the order within this table is free.
constexpr std::array<FlooredDifference, 10> kCapDifferences{{
    {.target = 186, .a = 84, .b = 183},
    {.target = 187, .a = 85, .b = 184},
    {.target = 188, .a = 86, .b = 185},
    {.target = 131, .a = 87, .b = 130},
    {.target = 133, .a = 88, .b = 132},
    {.target = 135, .a = 89, .b = 134},
    {.target = 137, .a = 15, .b = 136},
    {.target = 158, .a = 118, .b = 138},
    {.target = 174, .a = 170, .b = 173},
    {.target = 182, .a = 191, .b = 61},
}};

// target := the sum of the cells.
struct CellTotal {
    std::uint16_t target;
    // Places not listed are zero-initialised, and a list of five has no closing 0, so the reader
    // skips zeros instead of relying on one.
    std::array<std::uint16_t, 5> cells;  // 0 ends the list
};

constexpr std::array<CellTotal, 15> kCapTotals{{
    {.target = 147, .cells = {73, 72}},
    {.target = 148, .cells = {82, 81}},
    {.target = 149, .cells = {88, 87}},
    {.target = 167, .cells = {113, 112}},
    {.target = 161, .cells = {94, 93}},
    {.target = 125, .cells = {189, 168, 116, 13, 74}},
    {.target = 126, .cells = {190, 169, 117, 14, 83}},
    {.target = 127, .cells = {191, 170, 118, 15, 89}},
    {.target = 128, .cells = {192, 171, 119, 16, 114}},
    {.target = 129, .cells = {181, 172, 120, 17, 95}},
    {.target = 162, .cells = {125, 147, 142}},
    {.target = 163, .cells = {126, 148, 143}},
    {.target = 164, .cells = {127, 149, 144}},
    {.target = 165, .cells = {128, 167, 145}},
    {.target = 166, .cells = {161, 129, 146}},
}};

// The towcap results handed to towabl: towcap line, towabl line.
constexpr std::array<std::array<std::uint16_t, 2>, 4> kCapHandOver{{{121, 18}, {97, 19}, {98, 26}, {140, 32}}};

// Clears, empties and then locks the partners of a box of the towaut triple.
void LockPartners(FormPosition& p, std::uint16_t a, std::uint16_t b)
{
    // The same sequence as for the exclusive boxes of towidt: unmark, empty, mark. The partners
    // end up blank and overridden, which keeps them from counting as free boxes in step 6 of
    // Form_towaut.
    for (std::uint16_t n : {a, b}) {
        FormCell* cell = CellOn(p, {kTowaut, n});
        ClearOverrideMark(cell);
        StoreTextInto(cell, "");
        SetOverrideMark(cell);
    }
}

// Years from the year of `start` to that of `end`, both counted; 0 when the
// end year is earlier.
std::int32_t YearsBetween(std::int32_t start, std::int32_t end)
{
    // Counts calendar years, not elapsed time: 31 December 1975 to 1 January 1976 gives 2. An end
    // in 1969 with a start in 1972 gives -2, returned as 0.
    const std::int32_t years = YearOfDayNumber(end) - YearOfDayNumber(start) + 1;
    return years < 0 ? 0 : years;
}

void StoreLongAt(FormPosition& p, std::uint16_t form, std::uint16_t line, std::int32_t value)
{
    StoreLongInto(CellOn(p, {form, line}), value);
}

}  // namespace

std::int32_t Form_towlos(FormPosition& p)
{
    const auto los = [](std::uint16_t n) { return CellRef{kTowlos, n}; };
    CopySum(p, los(84), 44, 52);
    Store(p, los(84), Amt(p, los(26)) + Amt(p, los(84)));
    Copy(p, los(2), los(84));
    CopySum(p, los(133), 93, 101);
    Store(p, los(133), Amt(p, los(30)) + Amt(p, los(133)));
    Copy(p, los(3), los(133));
    CopySum(p, los(182), 142, 148);
    Copy(p, los(4), los(182));
    CopySum(p, los(231), 191, 197);
    Copy(p, los(5), los(231));
    return 0;
}

std::int32_t Form_towlsc(FormPosition& p)
{
    const auto lsc = [](std::uint16_t n) { return CellRef{kTowlsc, n}; };
    const auto amt = [&](std::uint16_t n) { return Amt(p, lsc(n)); };
    Store(p, lsc(2), (3.0 * amt(1)) * 0.5);
    Store(p, lsc(6), (amt(5) * 3.0) * 0.5);
    Store(p, lsc(11), (amt(10) * 3.0) * 0.5);
    Store(p, lsc(17), (9.0 * amt(16)) * 0.125);
    Store(p, lsc(14), amt(20) + amt(17) + amt(11) + amt(6));
    // These four lines come from towcap, so towcap must have stored its results before this
    // routine runs.
    Copy(p, lsc(29), {kTowcap, 121});
    Copy(p, lsc(30), {kTowcap, 97});
    Copy(p, lsc(9), {kTowcap, 140});
    Copy(p, lsc(32), {kTowcap, 98});
    Store(p, lsc(31), (amt(30) * 3.0) * 0.25);
    Store(p, lsc(38), (2.0 * amt(9)) * kOneThird);
    Store(p, lsc(33), (amt(32) * 2.0) * kOneThird);
    Store(p, lsc(34), amt(33) + amt(38) + amt(31) + amt(29));
    return 0;
}

std::int32_t Form_towlsf(FormPosition& p)
{
    for (const CappedEntry& entry : kLsfEntries) {
        if (!IsCommitted(p, kTowlsf, entry.line)) continue;
        const double limit =
            (Amt(p, {kTowlsf, entry.first}) - Amt(p, {kTowlsf, entry.second})) + Amt(p, {kTowlsf, entry.third});
        if (Amt(p, {kTowlsf, entry.line}) > limit) Store(p, {kTowlsf, entry.line}, limit);
    }
    return 0;
}

std::int32_t Form_towaut(FormPosition& p)
{
    const auto aut = [&](std::uint16_t n) { return CellOn(p, {kTowaut, n}); };
    const auto empty = [&](std::uint16_t n) { return TextIn(aut(n)).empty(); };
    const CellRef choice{kTowpip, 36};

    // 1.-3. The answer's default and the pair's default from the profile.
    if (empty(11)) StoreTextInto(aut(11), "N");
    CopyTextInto(CellOn(p, {kTowpip, 120}), aut(11));
    // The code 99 stands for no choice made yet. Two blank boxes set it, and the next test then
    // loads the pair from the profile. The last step of the routine replaces it with 0, 1 or 2.
    if (empty(1) && empty(2)) Store(p, choice, 99.0);
    if (Amt(p, choice) == 99.0) {
        CopyTextInto(aut(1), CellOn(p, {kTowdft, 391}));
        CopyTextInto(aut(2), CellOn(p, {kTowdft, 392}));
    } else if (empty(1) && empty(2)) {
        if (Amt(p, choice) == 1.0) {
            StoreTextInto(aut(1), "X");
            StoreTextInto(aut(2), "");
        } else if (Amt(p, choice) == 2.0) {
            StoreTextInto(aut(1), "");
            StoreTextInto(aut(2), "X");
        }
    }

    // 4.-5. The pair, else the triple.
    if (!KeepOneMarked(p, kTowaut, {1, 2})) {
        // Box 15 counts by its tick, boxes 16 and 17 by holding any text.
        if (IsCommitted(p, kTowaut, 15) && IsTickedCell(aut(15)))
            LockPartners(p, 16, 17);
        else if (IsCommitted(p, kTowaut, 16) && !empty(16))
            LockPartners(p, 15, 17);
        else if (IsCommitted(p, kTowaut, 17) && !empty(17))
            LockPartners(p, 15, 16);
    }

    // 6. A box of the triple that is empty and free releases its partners.
    struct TripleBox {
        std::uint16_t box;
        std::uint16_t partner1;
        std::uint16_t partner2;
    };
    constexpr std::array<TripleBox, 3> kTriple{{
        {.box = 15, .partner1 = 16, .partner2 = 17},
        {.box = 16, .partner1 = 15, .partner2 = 17},
        {.box = 17, .partner1 = 15, .partner2 = 16},
    }};
    for (const TripleBox& row : kTriple) {
        // Once 15 is blank and carries no mark, 16 and 17 are freed for entry. A box emptied by
        // LockPartners is blank too, but its mark keeps it from releasing the box that locked it.
        if (!IsOverriddenCell(aut(row.box)) && empty(row.box)) {
            ClearOverrideMark(aut(row.partner1));
            ClearOverrideMark(aut(row.partner2));
        }
    }

    // 7. The partners of a filled box of the triple.
    if (IsCommitted(p, kTowaut, 15) && !empty(15)) {
        StoreTextInto(aut(16), "");
        StoreTextInto(aut(17), "");
    } else if ((IsCommitted(p, kTowaut, 16) && !empty(16)) || (IsCommitted(p, kTowaut, 17) && !empty(17))) {
        StoreTextInto(aut(15), "");
    }

    // 8. The pair's choice as a code.
    Store(p, choice, HoldsX(aut(1)) ? 1.0 : HoldsX(aut(2)) ? 2.0 : 0.0);
    return 0;
}

std::int32_t Form_towcap(FormPosition& p)
{
    const auto cap = [](std::uint16_t n) { return CellRef{kTowcap, n}; };
    const auto amt = [&](std::uint16_t n) { return Amt(p, cap(n)); };

    // Returns before any line is recomputed. An entry of exactly 2000.00 passes.
    if (IsCommitted(p, kTowcap, 77) && amt(77) > kCapEntryLimit) return ShowEditCheck(19);

    for (std::uint16_t n = 90; n <= 95; ++n) Copy(p, cap(n), cap(static_cast<std::uint16_t>(n + 19)));
    Copy(p, cap(17), cap(16));
    Copy(p, cap(120), cap(119));
    Copy(p, cap(172), cap(171));
    Copy(p, cap(181), cap(192));

    CopySum(p, cap(142), 69, 71);
    CopySum(p, cap(143), 78, 80);
    CopySum(p, cap(144), 84, 86);
    CopySum(p, cap(145), 109, 111);
    CopySum(p, cap(146), 90, 92);
    KeepSmaller(p, cap(150), cap(142));

    // The pairs first, then the column totals that read them.
    for (const CellTotal& total : kCapTotals) {
        double sum = 0.0;
        for (std::uint16_t n : total.cells)
            if (n != 0) sum += amt(n);
        Store(p, cap(total.target), sum);
        if (total.target == 161) {
            KeepSmaller(p, cap(159), cap(161));
            KeepSmaller(p, cap(160), cap(167));
            KeepSmaller(p, cap(160), cap(159));
        }
    }

    for (const FlooredDifference& d : kCapDifferences) {
        // The raw difference is stored first and then raised to 0 if negative: 30 less 50 is
        // stored as -20 and ends as 0.
        Store(p, cap(d.target), amt(d.a) - amt(d.b));
        Floor(p, cap(d.target));
    }

    Copy(p, cap(121), cap(146));
    Store(p, cap(96), amt(121) * 0.5);
    Store(p, cap(97), amt(161) - amt(159));
    Store(p, cap(154), amt(97) * 0.125);
    Copy(p, cap(140), cap(159));
    Copy(p, cap(98), cap(129));
    CopySum(p, cap(10), 96, 98);
    Store(p, cap(10), amt(10) + amt(121) + amt(154) + amt(140));

    Form_towlsc(p);

    double results = 0.0;
    double handed = 0.0;
    for (const auto& [from, to] : kCapHandOver) {
        results += amt(from);
        handed += Amt(p, {kTowabl, to});
    }
    // The second test lets a result that fell to zero clear what an earlier run handed over: with
    // all results at 0 and 500 still in towabl 18, the zeros are copied. When both totals are
    // nothing, towabl stays untouched and no unit is requested.
    if (RoundedToCents(results) > 0.0 || RoundedToCents(handed) > 0.0) {
        for (const auto& [from, to] : kCapHandOver) Copy(p, {kTowabl, to}, cap(from));
        RequestUnit(p, 0);
    }
    return 0;
}

std::int32_t Form_towdpr(FormPosition& p)
{
    constexpr std::uint16_t w = kTowdpr;
    const auto dpr = [](std::uint16_t n) { return CellRef{w, n}; };
    const auto amt = [&](std::uint16_t n) { return Amt(p, dpr(n)); };
    const auto lng = [&](std::uint16_t n) { return Lng(p, dpr(n)); };

    // 1. The second date lies in the tax year.
    if (IsCommitted(p, w, 6) && lng(6) != 0 && (lng(6) < Lng(p, {kTowtab, 1}) || lng(6) > Lng(p, {kTowtab, 2})))
        return ShowEditCheck(67);

    // 2.-4. The choice and its copy, then the limits of the return.
    FormCell* choice = CellOn(p, dpr(95));
    // Any value other than 1 or 2 becomes 1, unless the cell is overridden; then it stays and is
    // copied to towpip as it is.
    if (lng(95) != 1 && lng(95) != 2 && !IsOverriddenCell(choice)) StoreLongInto(choice, 1);
    CopyLongInto(CellOn(p, {kTowpip, 52}), choice);
    RunBody(p, CalcEntry::Calc_towdpr);

    // 5.-8. The years of both periods.
    const std::int32_t first = lng(5);
    const std::int32_t second = lng(6);
    std::int32_t firstYears = 0;
    // Dates from 1970 to 1990 are cut to 1972 through 1981, which counts 10 years. A second date
    // before 1982 ends the count earlier.
    if (first != 0 && first <= kFirstPeriodEnd) {
        const std::int32_t start = first < kFirstPeriodStart ? kFirstPeriodStart : first;
        const std::int32_t end = second != 0 && second < kSecondPeriodStart ? second : kFirstPeriodEnd;
        firstYears = YearsBetween(start, end);
    }
    StoreLongAt(p, w, 18, firstYears);
    CopyLongInto(CellOn(p, dpr(2)), CellOn(p, dpr(15)));
    std::int32_t secondYears = 0;
    // A second date before 1982 leaves this period at 0. The same dates, 1970 to 1990, count from
    // 1982 and give 9 years; with no second date the count runs to 1994 and gives 13.
    if (first != 0 && !(second != 0 && second < kSecondPeriodStart)) {
        const std::int32_t start = first > kFirstPeriodEnd ? first : kSecondPeriodStart;
        const std::int32_t end = second != 0 ? second : kSecondPeriodEnd;
        secondYears = YearsBetween(start, end);
    }
    StoreLongAt(p, w, 19, secondYears);
    CopyLongInto(CellOn(p, dpr(3)), CellOn(p, dpr(16)));
    // Counts of years are typed into 32-bit cells: their sums saturate at
    // that range rather than wrap.
    const auto sum = [&](std::uint16_t a, std::int64_t b) {
        // The sum of two 32-bit values fits exactly in both the 64-bit integer and the double, so
        // nothing is lost before the cut: 2147483647 plus 1 stays 2147483647.
        return SaturateToLong(static_cast<double>(static_cast<std::int64_t>(lng(a)) + b));
    };
    StoreLongAt(p, w, 17, sum(15, lng(16)));
    StoreLongAt(p, w, 20, sum(18, lng(19)));

    // 9. Three prorations: amount x designated years / years of the period,
    // at most the amount, and the difference.
    const auto plusOne = [&](std::uint16_t n) {
        // A count of 0 stays 0, so without designated years the product is 0 as well.
        if (lng(n) > 0) StoreLongAt(p, w, n, sum(n, 1));
    };
    const auto prorate = [&](std::uint16_t quotient, std::uint16_t product, std::uint16_t divisor,
                             std::uint16_t limit) {
        // The divisor is a count of years and can be 0, hence SafeDivide. The cap matters because
        // of the added year: 10 designated years of 10 become 11, and 700 x 11 / 10 would give
        // 770.
        Store(p, dpr(quotient), SafeDivide(amt(product), static_cast<double>(lng(divisor))));
        KeepSmaller(p, dpr(quotient), dpr(limit));
    };
    Copy(p, dpr(27), dpr(9));
    Copy(p, dpr(28), dpr(11));
    Copy(p, dpr(29), dpr(22));
    Store(p, dpr(30), amt(29) + amt(28));
    Store(p, dpr(31), amt(27) - amt(30));
    Floor(p, dpr(31));
    Copy(p, dpr(32), dpr(31));
    StoreLongAt(p, w, 33, lng(17));
    plusOne(33);
    Store(p, dpr(34), amt(32) * lng(33));
    StoreLongAt(p, w, 35, lng(20));
    prorate(36, 34, 35, 31);
    Store(p, dpr(37), amt(31) - amt(36));

    Copy(p, dpr(38), dpr(13));
    Copy(p, dpr(39), dpr(11));
    Store(p, dpr(40), amt(38) - amt(39));
    Floor(p, dpr(40));
    Copy(p, dpr(41), dpr(40));
    CopyLongInto(CellOn(p, dpr(42)), CellOn(p, dpr(15)));
    plusOne(42);
    Store(p, dpr(43), amt(41) * lng(42));
    CopyLongInto(CellOn(p, dpr(44)), CellOn(p, dpr(18)));
    prorate(45, 43, 44, 40);
    Store(p, dpr(46), amt(40) - amt(45));
    Floor(p, dpr(46));

    Copy(p, dpr(47), dpr(9));
    Copy(p, dpr(48), dpr(13));
    Copy(p, dpr(49), dpr(14));
    Copy(p, dpr(50), dpr(10));
    CopySum(p, dpr(51), 48, 50);
    Store(p, dpr(52), amt(47) - amt(51));
    Floor(p, dpr(52));
    Copy(p, dpr(53), dpr(52));
    CopyLongInto(CellOn(p, dpr(54)), CellOn(p, dpr(16)));
    Store(p, dpr(55), amt(53) * lng(54));
    CopyLongInto(CellOn(p, dpr(56)), CellOn(p, dpr(19)));
    prorate(57, 55, 56, 52);
    Store(p, dpr(58), amt(52) - amt(57));
    Floor(p, dpr(58));

    Copy(p, dpr(59), dpr(13));
    Copy(p, dpr(60), dpr(9));
    Store(p, dpr(61), amt(59) - amt(60));
    Floor(p, dpr(61));
    const std::int32_t firstYear = first == 0 ? 0 : YearOfDayNumber(first);
    // Holds for a first date before 1982; a missing date has year 0 and fails. The other branch
    // stores zeros so that amounts from an earlier run do not survive.
    if (firstYear > 0 && firstYear < 1982) {
        Copy(p, dpr(62), dpr(46));
        Copy(p, dpr(63), dpr(58));
    } else {
        Store(p, dpr(62), 0.0);
        Store(p, dpr(63), 0.0);
    }
    Store(p, dpr(64), amt(62) + amt(63));
    if (amt(60) > 0.0) {
        Copy(p, dpr(65), dpr(46));
        Copy(p, dpr(66), dpr(61));
    } else {
        Store(p, dpr(65), 0.0);
        Store(p, dpr(66), 0.0);
    }
    Store(p, dpr(67), amt(65) - amt(66));
    Floor(p, dpr(67));
    Copy(p, dpr(68), amt(64) != 0.0 ? dpr(64) : dpr(67));

    RunBody(p, CalcEntry::Calc_towdprPart);
    RequestUnit(p, 55);
    return 0;
}

}  // namespace quillon

// ---- Bindings ----

namespace quillon {

namespace {

// Lists the six routines defined above and others declared by the included headers, so removing
// one of those includes breaks this table.
constexpr NamedRoutine kWorksheetRoutines[] = {
    QUILLON_NAMED(Form_towlos), QUILLON_NAMED(Form_towlsc), QUILLON_NAMED(Form_towlsf), QUILLON_NAMED(Form_towaut),
    QUILLON_NAMED(Form_towcap), QUILLON_NAMED(Form_towdpr), QUILLON_NAMED(Form_towmin), QUILLON_NAMED(Form_townor),
    QUILLON_NAMED(Form_towoet), QUILLON_NAMED(Form_towont), QUILLON_NAMED(Form_towovr), QUILLON_NAMED(Form_towtcm),
    QUILLON_NAMED(Form_towtia), QUILLON_NAMED(Form_towabl), QUILLON_NAMED(Form_towadd), QUILLON_NAMED(Form_towala),
    QUILLON_NAMED(Form_towama), QUILLON_NAMED(Form_towamt), QUILLON_NAMED(Form_towbil), QUILLON_NAMED(Form_towcpp),
    QUILLON_NAMED(Form_towegt), QUILLON_NAMED(Form_towemp), QUILLON_NAMED(Form_towern), QUILLON_NAMED(Form_towflm),
    QUILLON_NAMED(Form_towgst), QUILLON_NAMED(Form_towins), QUILLON_NAMED(Form_towoti), QUILLON_NAMED(Form_towotp),
    QUILLON_NAMED(Form_towpen), QUILLON_NAMED(Form_towpro), QUILLON_NAMED(Form_towefl), QUILLON_NAMED(Form_towsnd),
    QUILLON_NAMED(Form_tordef), QUILLON_NAMED(Form_tordsn), QUILLON_NAMED(Form_towlet),
};

}  // namespace

void InstallWorksheetRoutines()
{
    InstallNamedRoutines(kWorksheetRoutines);
    // The lambda fits Fill_toaefa to the signature of a calculation body: it ignores the arguments
    // and returns the result as a long.
    BindCalcBody(CalcEntry::Fill_toaefa,
                 [](FormPosition& position, const CalcArgs&) -> long { return Fill_toaefa(position); });
}

}  // namespace quillon
