// The two-column worksheets: the right column starts as a copy of the left,
// each column ends in a net line, two worksheets refuse small entries, and
// every routine ends with its twin's totals routine.
#include "formroutines/two_column_routines.h"

#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "core/settings/message_box.h"
#include "formroutines/routine_support.h"

namespace quillon {

namespace {

using namespace routines;

constexpr double kSmallestEntry = 1000.00;

struct TwoColumnForm {
    std::uint16_t form;
    CalcEntry twinRoutine;
    bool refusesSmallEntries;
};

constexpr TwoColumnForm kToathaSheet{forms::kToatha, CalcEntry::Form_tortha, false};
constexpr TwoColumnForm kToathbSheet{forms::kToathb, CalcEntry::Form_torthb, false};
constexpr TwoColumnForm kToathcSheet{forms::kToathc, CalcEntry::Form_torthc, false};
constexpr TwoColumnForm kToathdSheet{forms::kToathd, CalcEntry::Form_torthd, false};
constexpr TwoColumnForm kToatheSheet{forms::kToathe, CalcEntry::Form_torthe, false};
constexpr TwoColumnForm kToathfSheet{forms::kToathf, CalcEntry::Form_torthf, true};
constexpr TwoColumnForm kToathgSheet{forms::kToathg, CalcEntry::Form_torthg, true};
constexpr TwoColumnForm kToathhSheet{forms::kToathh, CalcEntry::Form_torthh, false};

// An entry of lines 3 to 6 above zero and below 1,000.00 is refused.
bool RefusesSmallEntry(FormPosition& position, const TwoColumnForm& sheet)
{
    if (!sheet.refusesSmallEntries || !IsCommittedIn(position, sheet.form, 3, 6)) return false;
    const double value = AmountIn(Line(position, sheet.form, CommittedLine(position, sheet.form)));
    return value > 0.0 && value < kSmallestEntry;
}

std::int32_t RunPattern(FormPosition& position, const TwoColumnForm& sheet)
{
    if (RefusesSmallEntry(position, sheet)) return ShowEditCheck(59);
    const std::uint16_t f = sheet.form;
    const auto amt = [&](std::uint16_t n) { return Amt(position, {f, n}); };
    // 1. The right column from the left.
    Copy(position, {f, 4}, {f, 3});
    Copy(position, {f, 6}, {f, 5});
    Copy(position, {f, 8}, {f, 7});
    // 2. Net lines.
    Store(position, {f, 9}, amt(3) - amt(7) - amt(5));
    Store(position, {f, 10}, amt(4) - amt(8) - amt(6));
    // 3. Then the twin worksheet.
    RunRoutine(position, sheet.twinRoutine);
    return 0;
}

// A net line capped by an amount above zero, or 0 when the amount is not
// above zero; then floored.
void CappedNet(FormPosition& position, std::uint16_t f, std::uint16_t target, std::uint16_t cap, double net)
{
    if (Amt(position, {f, cap}) > 0.0) {
        Store(position, {f, target}, net);
        if (Amt(position, {f, target}) > Amt(position, {f, cap})) Copy(position, {f, target}, {f, cap});
    } else {
        Store(position, {f, target}, 0.0);
    }
    Floor(position, {f, target});
}

void Remainder(FormPosition& position, std::uint16_t f, std::uint16_t target, std::uint16_t base, std::uint16_t used)
{
    if (Amt(position, {f, base}) > 0.0) {
        Store(position, {f, target}, Amt(position, {f, base}) - Amt(position, {f, used}));
        Floor(position, {f, target});
    } else {
        Store(position, {f, target}, 0.0);
    }
}

}  // namespace

std::int32_t Form_toatha(FormPosition& position)
{
    return RunPattern(position, kToathaSheet);
}
std::int32_t Form_toathb(FormPosition& position)
{
    return RunPattern(position, kToathbSheet);
}
std::int32_t Form_toathc(FormPosition& position)
{
    return RunPattern(position, kToathcSheet);
}
std::int32_t Form_toathd(FormPosition& position)
{
    return RunPattern(position, kToathdSheet);
}
std::int32_t Form_toathf(FormPosition& position)
{
    return RunPattern(position, kToathfSheet);
}
std::int32_t Form_toathg(FormPosition& position)
{
    return RunPattern(position, kToathgSheet);
}
std::int32_t Form_toathh(FormPosition& position)
{
    return RunPattern(position, kToathhSheet);
}

std::int32_t Form_toathe(FormPosition& position)
{
    const std::uint16_t f = kToatheSheet.form;
    const auto amt = [&](std::uint16_t n) { return Amt(position, {f, n}); };
    // 1. Copies.
    Copy(position, {f, 30}, {f, 16});
    Copy(position, {f, 31}, {f, 15});
    Copy(position, {f, 32}, {f, 17});
    Copy(position, {f, 50}, {f, 49});
    Copy(position, {f, 46}, {f, 45});
    Copy(position, {f, 14}, {f, 13});
    Store(position, {f, 25}, amt(16) - amt(17) - amt(15));
    Store(position, {f, 33}, amt(30) - amt(32) - amt(31));
    // 3. and 4. The net of each column, capped by its amount.
    CappedNet(position, f, 51, 13, amt(45) + amt(49) + amt(25));
    CappedNet(position, f, 48, 14, amt(46) + amt(50) + amt(33));
    // 5. and 6. What is left of each column's amount.
    Remainder(position, f, 26, 13, 51);
    Remainder(position, f, 34, 14, 48);
    // 7. Then the twin worksheet.
    RunRoutine(position, kToatheSheet.twinRoutine);
    return 0;
}

}  // namespace quillon
