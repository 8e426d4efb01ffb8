// The forms-in-use summary routine: profile fees copied when the profile
// asks for it, the provincial fee lines, copy counts of the slips and
// schedules that apply, statement columns of the summary worksheets and the
// rental columns. Counters are long cells that the user may override. No Qt.
#include "formroutines/forms_in_use_routine.h"

#include "core/cells/cell_library.h"
#include "formroutines/routine_support.h"

#include <array>
#include "core/model/form_numbers.h"

namespace quillon {

namespace {

using namespace routines;

using forms::kToadbl;
using forms::kTowdft;
using forms::kTowgst;
using forms::kTowjac;
using forms::kTowpip;
using forms::kTowrnt;

// A run of summary cells copied from the same number of profile cells.
struct FeeCopy {
    std::uint16_t target;
    std::uint16_t source;
    std::uint16_t count;
};

constexpr std::array<FeeCopy, 15> kProfileFees{{
    {459, 129, 1},
    {327, 205, 3},
    {371, 213, 2},
    {336, 218, 8},
    {347, 229, 3},
    {353, 235, 3},
    {359, 241, 1},
    {320, 281, 1},
    {470, 350, 1},
    {324, 204, 1},
    {465, 351, 1},
    {394, 372, 1},
    {401, 373, 1},
    {228, 380, 1},
    {494, 371, 1},
}};

struct CopyCount {
    std::uint16_t counter;
    std::uint16_t form;
};

constexpr std::array<CopyCount, 14> kCopyCounts{{
    {397, 109},
    {398, 106},
    {399, 105},
    {402, 112},
    {403, 107},
    {404, 108},
    {405, 111},
    {407, 110},
    {408, 86},
    {409, 43},
    {411, 114},
    {412, 113},
    {223, 27},
    {224, 84},
}};

struct ColumnRow {
    std::uint16_t summary;
    std::uint16_t firstColumn;
    std::uint16_t lastColumn;
    std::uint16_t counter;
};

constexpr std::array<ColumnRow, 5> kColumnRows{{
    {193, 6, 10, 413},
    {234, 6, 8, 422},
    {234, 9, 10, 426},
    {231, 6, 10, 433},
    {268, 6, 10, 439},
}};

constexpr std::array<std::uint16_t, 6> kFlatProvincialForms{191, 203, 204, 365, 260, 366};
constexpr std::array<std::uint16_t, 9> kOtherProvincialForms{202, 205, 206, 207, 208, 209, 210, 211, 212};

bool Applies(FormPosition& position, std::uint16_t form)
{
    return PrintFormatEntryValue(position, form) != 0;
}

void SetCounter(FormPosition& position, std::uint16_t counter, std::int32_t value)
{
    StoreLongInto(Line(position, kToadbl, counter), value);
}

void RaiseCounter(FormPosition& position, std::uint16_t counter)
{
    FormCell* cell = Line(position, kToadbl, counter);
    StoreLongInto(cell, LongIn(cell) + 1);
}

template <std::size_t N>
bool AnyApplies(FormPosition& position, const std::array<std::uint16_t, N>& forms)
{
    for (std::uint16_t form : forms) {
        if (Applies(position, form)) return true;
    }
    return false;
}

}  // namespace

std::int32_t Form_toadbl(FormPosition& position)
{
    // 1. Profile fees.
    if (IsTickedCell(Line(position, kTowdft, 388))) {
        RunBody(position, CalcEntry::Calc_toadblForms);
        RunBody(position, CalcEntry::Calc_toadblRows);
        for (const FeeCopy& fee : kProfileFees) {
            for (std::uint16_t i = 0; i < fee.count; ++i) {
                Copy(position, {kToadbl, static_cast<std::uint16_t>(fee.target + i)},
                     {kTowdft, static_cast<std::uint16_t>(fee.source + i)});
            }
        }
    }
    // 2.
    if (Amt(position, {kTowjac, 104}) == Amt(position, {kTowjac, 53}) &&
        (Amt(position, {kTowgst, 33}) > 0.0 || Amt(position, {kTowpip, 45}) > 0.0)) {
        Store(position, {kToadbl, 61}, 0.0);
        Copy(position, {kToadbl, 158}, {kTowdft, 142});
    } else {
        Store(position, {kToadbl, 158}, 0.0);
    }
    // 3.
    SetCounter(position, 393, 0);
    SetCounter(position, 396, 0);
    // 4. and 5. Provincial fee lines.
    if (AnyApplies(position, kFlatProvincialForms))
        Copy(position, {kToadbl, 102}, {kTowdft, 355});
    else
        Store(position, {kToadbl, 102}, 0.0);
    if (AnyApplies(position, kOtherProvincialForms))
        Copy(position, {kToadbl, 309}, {kTowdft, 131});
    else
        Store(position, {kToadbl, 309}, 0.0);
    // 6. Copies that apply.
    for (const CopyCount& count : kCopyCounts) {
        SetCounter(position, count.counter, 0);
        ForEachCopy(position, count.form, [&](std::uint16_t) {
            if (Applies(position, count.form)) RaiseCounter(position, count.counter);
        });
    }
    // 7. Statement columns of the summary worksheets.
    for (const ColumnRow& row : kColumnRows) {
        SetCounter(position, row.counter, 0);
        for (std::uint16_t i = row.firstColumn; i <= row.lastColumn; ++i) {
            const auto at = [&](int line) { return Amt(position, {row.summary, static_cast<std::uint16_t>(line)}); };
            const int c = 5 * i + 46;
            if (at(i) != 0.0 || at(i + 6) != 0.0) RaiseCounter(position, row.counter);
            if (at(c) != 0.0 || at(c + 1) != 0.0)
                RaiseCounter(position, 393);
            else if (at(c + 2) != 0.0)
                RaiseCounter(position, 396);
        }
        if (row.counter == 422) CopyLongInto(Line(position, kToadbl, 225), Line(position, kToadbl, 422));
    }
    // 8. Rental columns.
    SetCounter(position, 445, 0);
    for (std::uint16_t i = 12; i <= 21; ++i) {
        if (Amt(position, {kTowrnt, i}) != 0.0 || Amt(position, {kTowrnt, static_cast<std::uint16_t>(i + 13)}) != 0.0)
            RaiseCounter(position, 445);
    }
    // 9.
    RunBody(position, CalcEntry::Calc_toadblStatements);
    return 0;
}

}  // namespace quillon
