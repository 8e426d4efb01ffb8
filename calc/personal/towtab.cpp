// Steps of the year-parameter worksheet towtab, in the order of their
// rules. Cells only through the cell library and the engine's shared rules;
// the constants themselves come from LoadYearParameters.
#include "calc/personal/towtab.h"

#include "core/cells/cell_library.h"
#include "engine/amount_helpers.h"
#include "engine/calc_table.h"
#include "core/model/form_numbers.h"
#include "engine/rule_cells.h"
#include "engine/form_cells.h"

#include <array>

namespace quillon {

namespace {

using namespace forms;

// The double nearest one twelfth, as the month prorations multiply by it.
constexpr double kOneTwelfth = 1.0 / 12.0;

// Only a text cell holding exactly "Y" counts; a missing cell, another cell type or a lowercase
// "y" gives false, so each proration below has to be asked for explicitly.
bool IsExactlyYes(FormPosition& p, CellRef ref)
{
    const FormCell* cell = CellOn(p, ref);
    return cell != nullptr && cell->type == CellType::kText && TextIn(cell) == "Y";
}

bool IsEmptyText(FormPosition& p, CellRef ref)
{
    return TextIn(CellOn(p, ref)).empty();
}

void StoreLongAt(FormPosition& p, CellRef ref, std::int32_t value)
{
    StoreLongInto(CellOn(p, ref), value);
}

// target := amount x count / days, rounded to cents (0.00 for no days).
void StoreByDays(FormPosition& p, std::uint16_t target, std::uint16_t amount, double count, double days)
{
    Store(p, Towtab(target), SafeDivide(Amt(p, Towtab(amount)) * count, days));
}

// target := months x amount x 1/12, rounded to cents.
void StoreByMonths(FormPosition& p, std::uint16_t target, std::uint16_t amount)
{
    // Cell 137 must already hold the counted months, so Step7 runs before this. With 9 months and
    // an amount of 400.00 the result is 300.00.
    Store(p, Towtab(target), static_cast<double>(Lng(p, Towtab(137))) * Amt(p, Towtab(amount)) * kOneTwelfth);
}

void StoreAge(FormPosition& p)
{
    AgeInYears(p, CellOn(p, Towtab(6)), CellOn(p, Towidt(6)));
}

// Cell 178: weeks x the weekly ceiling when towovr.15 gives weeks, else
// the yearly ceiling.
void StoreInsurableCeiling(FormPosition& p)
{
    const std::int32_t weeks = Lng(p, {kTowovr, 15});
    if (weeks == 0)
        Copy(p, Towtab(178), Towtab(30));
    else
        Store(p, Towtab(178), static_cast<double>(weeks) * Amt(p, Towtab(31)));
}

void ZeroResidenceCode13Lines(FormPosition& p)
{
    for (std::uint16_t line : {220, 57, 72, 76}) Store(p, {kTowjac, line}, 0.0);
}

// Cell 162 from cell 8, prorated by the period when the proration answer
// is "Y".
void StoreBasicAmount(FormPosition& p)
{
    // The whole amount goes in first and stands unless all three conditions below hold. An amount
    // of 7300.00 for 100 of 365 days then becomes 2000.00.
    Copy(p, Towtab(162), Towtab(8));
    const std::int32_t period = Lng(p, Towtab(4));
    const std::int32_t year = Lng(p, Towtab(3));
    if (period != 0 && year != 0 && IsExactlyYes(p, Towidt(35))) StoreByDays(p, 162, 8, period, year);
}

// Puts the worksheet in its full-year state: constants first, then day counts, working copies and
// age. The other steps then replace single working cells and leave their source constants intact.
void Step0(FormPosition& p)
{
    RunCalcBody(p, CalcEntry::LoadYearParameters);
    // Both end days belong to the year, hence the added 1: day numbers 1 to 365 give 365 days.
    StoreLongAt(p, Towtab(3), Lng(p, Towtab(2)) - Lng(p, Towtab(1)) + 1);
    CopyLongInto(CellOn(p, Towtab(4)), CellOn(p, Towtab(3)));
    StoreLongAt(p, Towtab(5), YearOfDayNumber(Lng(p, Towtab(2))));
    const FormCell tab = LongCell(kTowtab);
    // Runs of towtab cells copied: count cells from source on into target on.
    struct CellRun {
        std::int32_t target;
        std::int32_t source;
        std::int32_t count;
    };
    // The first run fills cells 162 to 170 from 8 to 16, the second 171 to 175 from 19 to 23.
    static constexpr CellRun kRuns[] = {
        {.target = 162, .source = 8, .count = 9},
        {.target = 171, .source = 19, .count = 5},
    };
    for (const auto& [target, source, count] : kRuns) {
        const FormCell first = LongCell(target);
        const FormCell from = LongCell(source);
        const FormCell n = LongCell(count);
        CopyAmountRange(p, &tab, &first, &tab, &from, &n);
    }
    Copy(p, Towtab(205), Towtab(218));
    Copy(p, Towtab(177), Towtab(27));
    Copy(p, Towtab(178), Towtab(30));
    Copy(p, Towtab(180), Towtab(34));
    Copy(p, Towtab(181), Towtab(36));
    if (Lng(p, Towtab(4)) > 366) StoreLongAt(p, Towtab(4), 366);
    // An empty birth date gets a default before StoreAge reads it, so the age is not computed from
    // day number zero.
    if (FormCell* birth = CellOn(p, Towidt(6)); birth != nullptr && LongIn(birth) == 0) SetDateDMY(*birth, 1, 1, 50);
    StoreAge(p);
}

// Counts the months for the proration in cell 137 and sets cell 206 beside it. It reads the age
// from cell 6, which must be current.
void Step7(FormPosition& p)
{
    StoreLongAt(p, Towtab(137), 12);
    // This 12 survives only for ages 18 to 70 when towidt.82 is "Y"; the other cases below
    // overwrite it.
    StoreLongAt(p, Towtab(206), 12);
    const std::int32_t age = Lng(p, Towtab(6));
    const std::int32_t b = MonthOfDayNumber(Lng(p, Towidt(6)));
    const std::int32_t m = MonthOfDayNumber(Lng(p, Towidt(36)));
    const std::int32_t t = Lng(p, {kTowovr, 1});
    const bool ends = IsExactlyYes(p, Towidt(82));
    std::int32_t months = 0;
    // At 70 the months run up to the birth month, unless fewer are available: birth month 5 gives
    // 5, but with 9 months taken off by towovr.1 only 3 remain.
    if (age == 70) {
        months = b;
        const std::int32_t other = ends ? m - t : 12 - t;
        if (other < months) months = other;
    } else if (age == 18) {
        // At 18 the months after the birth month count. With birth month 4 and 1 month taken off
        // that is 7; if towidt.82 is "Y" and the month of towidt.36 is 10, it is 5.
        months = ends ? (12 - b) - (12 - m) - t : (12 - b) - t;
    } else if (age > 18 && age < 70) {
        months = ends ? m - t : 12 - t;
    }
    StoreLongAt(p, Towtab(137), months);
    if (age < 18 || age > 70)
        StoreLongAt(p, Towtab(206), 0);
    else if (!ends)
        CopyLongInto(CellOn(p, Towtab(206)), CellOn(p, Towtab(137)));
    // Taking off more months than there are gives a negative count, such as 3 - 5 = -2, which
    // would turn the prorated amounts negative.
    if (Lng(p, Towtab(137)) < 0) StoreLongAt(p, Towtab(137), 0);
}

void Step8(FormPosition& p)
{
    FormCell cutOff = LongCell(0);
    SetDateYMD(cutOff, 1995, 4, 26);
    const std::int32_t event = Lng(p, Towidt(77));
    // The event must fall after the cut-off day itself, and a tick in towidt.79 alone does not
    // prorate. An event date of zero never passes.
    const bool prorate =
        (IsTickedCell(CellOn(p, Towidt(78))) || IsTickedCell(CellOn(p, Towidt(80)))) && event > LongIn(&cutOff);
    struct Prorated {
        std::uint16_t target;
        std::uint16_t source;
    };
    static constexpr Prorated kProrated[] = {
        {.target = 205, .source = 218}, {.target = 164, .source = 10}, {.target = 165, .source = 11},
        {.target = 169, .source = 15},  {.target = 170, .source = 16},
    };
    for (const Prorated& row : kProrated) {
        // Cell 215 must hold the event days by now, which is why Step5 calls this step last. The
        // copy in the other branch also undoes an earlier proration.
        if (prorate)
            StoreByDays(p, row.target, row.source, Lng(p, Towtab(215)), Lng(p, Towtab(3)));
        else
            Copy(p, Towtab(row.target), Towtab(row.source));
    }
}

void Step5(FormPosition& p)
{
    const std::int32_t first = Lng(p, Towtab(1));
    const std::int32_t yearDays = Lng(p, Towtab(3));
    const std::int32_t entry = Lng(p, Towidt(33));
    const std::int32_t departure = Lng(p, Towidt(34));
    // Without dates the whole year counts. In a year of days 1 to 365, entry on day 100 alone
    // gives 266 days and departure on day 100 alone gives 100. Entry on 100 and departure on 200
    // give 101. A departure on 100 before an entry on 200 joins both ends of the year, 100 + 166 =
    // 266.
    std::int32_t days = yearDays;
    if (entry != 0 && departure == 0)
        days = yearDays - entry + first;
    else if (entry == 0 && departure != 0)
        days = departure - first + 1;
    else if (entry != 0 && departure >= entry)
        days = departure - entry + 1;
    else if (entry != 0)
        days = departure - entry + yearDays + 1;
    StoreLongAt(p, Towtab(4), days);
    // An entry date before the year's first day would count more days than the year has.
    if (Lng(p, Towtab(4)) > 366) StoreLongAt(p, Towtab(4), 366);

    // Read back from the cell rather than taken from days, so that the cap and an overridden value
    // take effect.
    const std::int32_t period = Lng(p, Towtab(4));
    const std::int32_t residence = Lng(p, Towidt(31));
    const bool aged65 = Lng(p, Towtab(6)) >= 65;
    if (period != 0) {
        if (IsExactlyYes(p, Towidt(35))) {
            // Below 65 cell 163 is left as it stands; Step1 has already set it to zero.
            if (aged65) StoreByDays(p, 163, 9, period, Lng(p, Towtab(3)));
            if (residence >= 13)
                Copy(p, Towtab(180), Towtab(34));
            else
                StoreByDays(p, 180, 34, period, Lng(p, Towtab(3)));
            // Takes back the copy made above for code 13, so only codes above 13 keep the full
            // amount.
            if (residence == 13) Store(p, Towtab(180), 0.0);
        } else {
            if (aged65) Copy(p, Towtab(163), Towtab(9));
            Copy(p, Towtab(180), Towtab(34));
        }
    }

    // Event days.
    if (IsEmptyText(p, Towidt(78)) && IsEmptyText(p, Towidt(79)) && IsEmptyText(p, Towidt(80))) {
        StoreLongAt(p, Towidt(77), 0);
        StoreLongAt(p, Towtab(215), 0);
    } else {
        const FormCell* eventCell = CellOn(p, Towidt(77));
        const std::int32_t event = LongIn(eventCell);
        if (YearOfDayNumber(event) != Lng(p, Towtab(5))) {
            StoreLongAt(p, Towtab(215), 0);
        } else {
            FormCell* target = CellOn(p, Towtab(215));
            if (IsTickedCell(CellOn(p, Towidt(78)))) {
                StoreInclusiveDayCount(p, target, CellOn(p, Towtab(1)), eventCell);
                // The event day itself is left out here but counted in the branch below. For day
                // 100 of 365 this gives 99 and the other 266, together the whole year. If both
                // kinds are ticked, the later count replaces this one.
                if (LongIn(target) >= 1) StoreLongInto(target, LongIn(target) - 1);
            }
            if (IsTickedCell(CellOn(p, Towidt(79))) || IsTickedCell(CellOn(p, Towidt(80))))
                StoreInclusiveDayCount(p, target, eventCell, CellOn(p, Towtab(2)));
        }
        if (event > Lng(p, Towtab(2)) || event < Lng(p, Towtab(1))) StoreLongAt(p, Towtab(215), 0);
        // Any date in towidt.36 cancels the event days, whatever was counted above.
        if (Lng(p, Towidt(36)) != 0) StoreLongAt(p, Towtab(215), 0);
    }

    if (residence == 13) {
        Store(p, Towtab(162), 0.0);
        ZeroResidenceCode13Lines(p);
    } else {
        StoreBasicAmount(p);
    }
    Step8(p);
}

// The order matters: the age feeds Step7, its months feed the amounts, and Step5 comes last
// because it may prorate the full cell 163 stored here.
void Step1(FormPosition& p)
{
    StoreAge(p);
    Step7(p);
    const std::int32_t age = Lng(p, Towtab(6));
    if (age == 70 || age == 18) {
        StoreByMonths(p, 173, 21);
        StoreByMonths(p, 174, 22);
        StoreByMonths(p, 175, 23);
    } else {
        Copy(p, Towtab(173), Towtab(21));
        Copy(p, Towtab(174), Towtab(22));
        Copy(p, Towtab(175), Towtab(23));
    }
    StoreInsurableCeiling(p);
    if (age >= 65)
        Copy(p, Towtab(163), Towtab(9));
    else
        Store(p, Towtab(163), 0.0);
    Step5(p);
}

// Unlike Step1, this multiplies by the months at every age; 12 months give back the full amount.
void Step2(FormPosition& p)
{
    Step7(p);
    StoreByMonths(p, 173, 21);
    StoreByMonths(p, 174, 22);
}

void Step3(FormPosition& p)
{
    StoreInsurableCeiling(p);
    const std::int32_t weeks = Lng(p, {kTowovr, 15});
    // Weeks of 53 and 54 have their own constants in cells 28 and 29; any other number, zero
    // included, takes cell 27.
    Copy(p, Towtab(177), Towtab(weeks == 53 ? 28 : weeks == 54 ? 29 : 27));
}

void Step4(FormPosition& p)
{
    if (Lng(p, Towidt(31)) == 13) {
        ZeroResidenceCode13Lines(p);
        Step5(p);
        return;
    }
    // Uses the period already in cell 4 without recounting it, so a changed entry or departure
    // date needs Step5 first.
    StoreBasicAmount(p);
}

}  // namespace

long Calc_towtab(FormPosition& position, std::int32_t step)
{
    switch (step) {
        case 0:
            Step0(position);
            break;
        case 1:
            Step1(position);
            break;
        case 2:
            Step2(position);
            break;
        case 3:
            Step3(position);
            break;
        case 4:
            Step4(position);
            break;
        case 5:
            Step5(position);
            break;
        case 6:
            // Step2 has to follow, since its month-based cells 173 and 174 replace those of Step1,
            // while cell 175 keeps the value from Step1.
            Step1(position);
            Step2(position);
            break;
        case 7:
            Step7(position);
            break;
        case 8:
            Step8(position);
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace quillon
