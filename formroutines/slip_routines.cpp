// The slips whose routines copy, cap and add their boxes (with the
// commission statement that a commission box creates on demand) and the
// income-kind slip that passes its fiscal period to the summary of its
// kind. Every routine ends with its twin's totals routine.
#include "formroutines/slip_routines.h"

#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "core/settings/message_box.h"
#include "engine/amount_helpers.h"
#include "formroutines/routine_support.h"

#include <array>

namespace quillon {

using namespace forms;

namespace {

using namespace routines;

// Lines first.. of `form` := lines source.. (count lines).
void CopyLines(FormPosition& position, std::uint16_t form, std::uint16_t first, std::uint16_t source, int count)
{
    // Lines are copied one by one in ascending order, so overlapping blocks could read a line
    // already replaced. The calls below keep source and target blocks apart, for example 37 to 43
    // from 13 to 19.
    for (int i = 0; i < count; ++i)
        Copy(position, {form, static_cast<std::uint16_t>(first + i)}, {form, static_cast<std::uint16_t>(source + i)});
}

// Pairs {target, source} of plain copies within one form.
void CopyPairs(FormPosition& position, std::uint16_t form, std::initializer_list<std::array<std::uint16_t, 2>> pairs)
{
    for (const auto& [target, source] : pairs) Copy(position, {form, target}, {form, source});
}

double SumOf(FormPosition& position, std::uint16_t form, std::initializer_list<std::uint16_t> lines)
{
    double total = 0.0;
    for (std::uint16_t line : lines) total += Amt(position, {form, line});
    return total;
}

// The commission statement with its companion form, linked from line 14 of
// the commission summary and of its lookup form, and the twin set from line
// 35, made when the side has no commission statement yet.
void CreateCommissionStatement(FormPosition& position)
{
    // A Location is listed as form, copy, cell and side. The sources below name a line of a
    // summary, while the targets have cell 0 because they stand for a copy, not a line.
    const std::int16_t side = static_cast<std::int16_t>(CurrentSideOf(position));
    // Form 307: the Quebec counterpart of the commission summary, known by
    // number only.
    Location s1{kTowcom, 0, 14, side};
    Location s2{307, 0, 14, side};
    Location t1{kToacoa, 0, 0, side};
    Location t2{kTobrba, 0, 0, side};
    LinkCopyPairs(position, s1, s2, t1, t2, kToacoa, kTobrca);
    Location u1{kTowcom, 0, 35, side};
    Location u2{307, 0, 35, side};
    Location v1{kToacof, 0, 0, side};
    Location v2{kTobrbf, 0, 0, side};
    LinkCopyPairs(position, u1, u2, v1, v2, kToacof, kTobrcf);
}

// Only toacoa in the current form set is tested. Once a copy exists, committing the commission box
// again creates no second statement. A missing set or slot counts as no statement.
bool HasCommissionStatement(FormPosition& position)
{
    const FormSlot* slot = position.currentSet ? FormSlotOf(kToacoa, *position.currentSet) : nullptr;
    return slot && FirstCopy(*slot) != nullptr;
}

// The summary that receives the income-kind slip's period, by the first of
// lines 5 to 9 above zero.
struct KindSummary {
    std::uint16_t kindLine;
    std::uint16_t summary;
    std::uint16_t firstDay;
    std::uint16_t lastDay;
    std::uint16_t firstText;   // := slip line 78
    std::uint16_t secondText;  // := slip line 77
};

constexpr std::array<KindSummary, 5> kKindSummaries{{
    {.kindLine = 5, .summary = kTowbus, .firstDay = 61, .lastDay = 62, .firstText = 58, .secondText = 60},
    {.kindLine = 6, .summary = kTowprf, .firstDay = 61, .lastDay = 62, .firstText = 58, .secondText = 60},
    {.kindLine = 7, .summary = kTowcom, .firstDay = 30, .lastDay = 31, .firstText = 27, .secondText = 29},
    {.kindLine = 8, .summary = kTowfrm, .firstDay = 61, .lastDay = 62, .firstText = 58, .secondText = 60},
    {.kindLine = 9, .summary = kTowfis, .firstDay = 61, .lastDay = 62, .firstText = 58, .secondText = 60},
}};

// When the committed line of the group holds an amount, no other line of
// the group may hold one.
bool SecondAmountInGroup(FormPosition& position, std::uint16_t first, std::uint16_t last)
{
    const std::uint16_t committed = CommittedLine(position, kToatsn);
    if (committed < first || committed > last || Amt(position, {kToatsn, committed}) == 0.0) return false;
    for (std::uint16_t line = first; line <= last; ++line) {
        if (line != committed && Amt(position, {kToatsn, line}) != 0.0) return true;
    }
    return false;
}

}  // namespace

namespace routines {

// The result is the day before the same date one year later: a first day of 15 June 2023 gives 14
// June 2024. A day number of zero or less means no date and gives no result.
std::optional<std::int32_t> PeriodEndAfterOneYear(std::int32_t firstDay)
{
    if (firstDay <= 0) return std::nullopt;
    const std::int32_t year = YearOfDayNumber(firstDay) + 1;
    const std::int32_t month = MonthOfDayNumber(firstDay);
    std::int32_t day = DayOfDayNumber(firstDay);
    std::optional<std::int32_t> anniversary = DayNumberOfDate(year, month, day);
    if (!anniversary && month == 2 && day == 29) anniversary = DayNumberOfDate(year, month, --day);
    if (!anniversary) return std::nullopt;
    return *anniversary - 1;
}

}  // namespace routines

std::int32_t Form_toatsb(FormPosition& position)
{
    const std::uint16_t f = kToatsb;
    const auto sum = [&](std::uint16_t a, std::uint16_t b) { return Sum(position, f, a, b); };
    // 1. to 4.
    Min(position, {f, 14}, {f, 14}, {f, 13});
    CopyPairs(position, f,
              {{12, 10}, {28, 4}, {29, 5}, {32, 8}, {33, 9}, {35, 11}, {36, 34}, {7, 6}, {56, 52}, {58, 54}});
    CopyLines(position, f, 37, 13, 7);
    CopyLines(position, f, 45, 21, 5);
    CopyLines(position, f, 65, 61, 3);
    Copy(position, {f, 51}, {f, 27});
    Min(position, {f, 38}, {f, 37}, {f, 38});
    CopyPairs(position, f, {{80, 1}, {70, 28}});
    // 5. Totals.
    Store(position, {f, 71}, SumOf(position, f, {35, 33}));
    Store(position, {f, 72}, SumOf(position, f, {58, 56}));
    Store(position, {f, 73}, SumOf(position, f, {80, 36, 66, 65, 7}) + sum(39, 49));
    Store(position, {f, 74}, SumOf(position, f, {67, 51}));
    Copy(position, {f, 75}, {f, 4});
    Store(position, {f, 76}, SumOf(position, f, {54, 52}));
    Store(position, {f, 77}, SumOf(position, f, {11, 9}));
    Store(position, {f, 78}, SumOf(position, f, {62, 61, 6, 34, 1}) + sum(15, 25));
    Store(position, {f, 79}, SumOf(position, f, {63, 27}));
    // 6. The commission statement on demand.
    if (IsCurrentForm(position, f) && IsCommitted(position, f, 5) && Amt(position, {f, 5}) > 0.0 &&
        !HasCommissionStatement(position))
        CreateCommissionStatement(position);
    // 7. Then the slips' summary.
    RunRoutine(position, CalcEntry::Form_tortsb);
    return 0;
}

std::int32_t Form_toatsc(FormPosition& position)
{
    const std::uint16_t f = kToatsc;
    const auto amt = [&](std::uint16_t n) { return Amt(position, {f, n}); };
    // 1. Checks.
    if (IsCurrentForm(position, f)) {
        if (IsCommitted(position, f, 21) && amt(21) > amt(4) && amt(4) >= 0.0) return ShowEditCheck(15);
        if (IsCommitted(position, f, 26) && amt(26) > amt(12)) return ShowEditCheck(15);
    }
    // 2. and 3. Caps.
    if (amt(4) > 0.0) Min(position, {f, 21}, {f, 21}, {f, 4});
    Min(position, {f, 10}, {kTowtab, 178}, {f, 4});
    Min(position, {f, 11}, {f, 4}, {kTowtab, 23});
    Min(position, {f, 8}, {f, 8}, {f, 7});
    // 4. Line 35 at most line 7 less line 8.
    const FormCell net = AmountCell(RoundToCents(amt(7) - amt(8)));
    StoreSmaller(position, Line(position, f, 35), Line(position, f, 35), &net);
    // 5. to 8.
    CopyPairs(position, f, {{40, 35}, {41, 36}});
    CopyLines(position, f, 12, 4, 5);
    Min(position, {f, 18}, {f, 12}, {kTowtab, 23});
    CopyLines(position, f, 26, 21, 5);
    // 9. Then the slips' summary.
    RunRoutine(position, CalcEntry::Form_tortsc);
    return 0;
}

std::int32_t Form_toatsd(FormPosition& position)
{
    const std::uint16_t f = kToatsd;
    CopyLines(position, f, 12, 4, 7);
    CopyPairs(position, f, {{22, 21}, {24, 23}});
    Store(position, {f, 20}, SumOf(position, f, {23, 21, 10}));
    Store(position, {f, 25}, SumOf(position, f, {24, 22, 18}));
    RunRoutine(position, CalcEntry::Form_tortsd);
    return 0;
}

std::int32_t Form_toatse(FormPosition& position)
{
    const std::uint16_t f = kToatse;
    CopyLines(position, f, 15, 4, 9);
    CopyPairs(position, f, {{25, 14}, {30, 29}});
    Store(position, {f, 28}, SumOf(position, f, {29, 9, 8}));
    Store(position, {f, 35}, SumOf(position, f, {20, 30, 19}));
    RunRoutine(position, CalcEntry::Form_tortse);
    return 0;
}

std::int32_t Form_toatsh(FormPosition& position)
{
    const std::uint16_t f = kToatsh;
    CopyLines(position, f, 14, 4, 8);
    CopyPairs(position, f, {{23, 22}, {25, 24}});
    Store(position, {f, 26}, SumOf(position, f, {7, 22}));
    Store(position, {f, 27}, SumOf(position, f, {17, 23}));
    Store(position, {f, 28}, SumOf(position, f, {24, 9}));
    Store(position, {f, 29}, SumOf(position, f, {25, 19}));
    RunRoutine(position, CalcEntry::Form_tortsh);
    return 0;
}

std::int32_t Form_toatsi(FormPosition& position)
{
    RunRoutine(position, CalcEntry::Form_tortsi);
    return 0;
}

std::int32_t Form_toatsn(FormPosition& position)
{
    const std::uint16_t f = kToatsn;
    // 1. Checks and the period end.
    if (IsCurrentForm(position, f)) {
        // Both groups are checked before anything is written, so a refused entry leaves the copies
        // and totals as they were.
        if (SecondAmountInGroup(position, 4, 9) || SecondAmountInGroup(position, 25, 30)) return ShowEditCheck(16);
        if (position.cell == 75 && Lng(position, {f, 75}) > 0) {
            if (const auto end = PeriodEndAfterOneYear(Lng(position, {f, 75})))
                StoreLongInto(Line(position, f, 76), *end);
        }
    }
    // 2. Every run.
    CopyLines(position, f, 25, 4, 19);
    CopyPairs(position, f,
              {{45, 24},
               {53, 52},
               {51, 46},
               {54, 47},
               {55, 48},
               {56, 49},
               {57, 50},
               {59, 66},
               {68, 67},
               {71, 60},
               {72, 61},
               {74, 63}});
    for (const KindSummary& kind : kKindSummaries) {
        if (Amt(position, {f, kind.kindLine}) > 0.0) {
            CopyLongInto(CellOn(position, {kind.summary, kind.firstDay}), Line(position, f, 75));
            CopyLongInto(CellOn(position, {kind.summary, kind.lastDay}), Line(position, f, 76));
            CopyTextInto(CellOn(position, {kind.summary, kind.firstText}), Line(position, f, 78));
            CopyTextInto(CellOn(position, {kind.summary, kind.secondText}), Line(position, f, 77));
            break;
        }
    }
    RequestUnit(position, 54);
    {
        const FormCell groupA = SumCells(position, f, 4, 9);
        CopyInto(Line(position, f, 80), &groupA);
    }
    Store(position, {f, 83}, SumOf(position, f, {16, 17, 52}));
    Store(position, {f, 85}, SumOf(position, f, {19, 60}));
    {
        const FormCell groupB = SumCells(position, f, 25, 30);
        CopyInto(Line(position, f, 81), &groupB);
    }
    Store(position, {f, 82}, SumOf(position, f, {27, 38, 53}));
    Store(position, {f, 84}, SumOf(position, f, {40, 71}));
    RunRoutine(position, CalcEntry::Form_tortsn);
    return 0;
}

}  // namespace quillon
