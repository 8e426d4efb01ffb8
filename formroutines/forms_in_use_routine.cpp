// The forms-in-use summary routine: profile fees copied when the profile
// asks for it, the provincial fee lines, copy counts of the slips and
// schedules that apply, statement columns of the summary worksheets and the
// rental columns. Counters are long cells that the user may override.
#include "formroutines/forms_in_use_routine.h"

#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "formroutines/routine_support.h"

#include <array>

namespace quillon {

using namespace forms;

namespace {

using namespace routines;

// A run of summary cells copied from the same number of profile cells.
struct FeeCopy {
    std::uint16_t target;
    std::uint16_t source;
    std::uint16_t count;
};

// Each row copies a run of consecutive cells, moving target and source forward together. The row
// 327, 205, 3 puts towdft cells 205 to 207 into toadbl cells 327 to 329. The target runs do not
// overlap, so the order of the rows does not matter.
constexpr std::array<FeeCopy, 15> kProfileFees{{
    {.target = 459, .source = 129, .count = 1},
    {.target = 327, .source = 205, .count = 3},
    {.target = 371, .source = 213, .count = 2},
    {.target = 336, .source = 218, .count = 8},
    {.target = 347, .source = 229, .count = 3},
    {.target = 353, .source = 235, .count = 3},
    {.target = 359, .source = 241, .count = 1},
    {.target = 320, .source = 281, .count = 1},
    {.target = 470, .source = 350, .count = 1},
    {.target = 324, .source = 204, .count = 1},
    {.target = 465, .source = 351, .count = 1},
    {.target = 394, .source = 372, .count = 1},
    {.target = 401, .source = 373, .count = 1},
    {.target = 228, .source = 380, .count = 1},
    {.target = 494, .source = 371, .count = 1},
}};

// Ties a long cell of toadbl to the form whose applicable copies it counts.
struct CopyCount {
    std::uint16_t counter;
    std::uint16_t form;
};

constexpr std::array<CopyCount, 14> kCopyCounts{{
    {397, kToatsf},
    {398, kToatsc},
    {399, kToatsb},
    {402, kToatsi},
    {403, kToatsd},
    {404, kToatse},
    {405, kToatsh},
    {407, kToatsg},
    {408, kToarrs},
    {409, kToaown},
    {411, kToatso},
    {412, kToatsn},
    {223, kToaflm},
    {224, kToares},
}};

// The column bounds are inclusive, and a column number is also the line number of that column's
// first amount. The two towfrm rows divide its columns between counters 422 and 426.
struct ColumnRow {
    std::uint16_t summary;
    std::uint16_t firstColumn;
    std::uint16_t lastColumn;
    std::uint16_t counter;
};

constexpr std::array<ColumnRow, 5> kColumnRows{{
    {.summary = kTowbus, .firstColumn = 6, .lastColumn = 10, .counter = 413},
    {.summary = kTowfrm, .firstColumn = 6, .lastColumn = 8, .counter = 422},
    {.summary = kTowfrm, .firstColumn = 9, .lastColumn = 10, .counter = 426},
    {.summary = kTowfis, .firstColumn = 6, .lastColumn = 10, .counter = 433},
    {.summary = kTowprf, .firstColumn = 6, .lastColumn = 10, .counter = 439},
}};

constexpr std::array<std::uint16_t, 6> kFlatProvincialForms{kTowbct, kTowcrb, kTowcrc, kTowtcm, kTowont, kTowtcn};
constexpr std::array<std::uint16_t, 9> kOtherProvincialForms{kTowcra, kTowcrd, kTowcre, kTowcrg, kTowcrh,
                                                             kTowcri, kTowcrj, kTowcrk, kTowcrl};

// A print format value of zero means the form does not apply. The answer is asked for through the
// position as it stands.
bool Applies(FormPosition& position, std::uint16_t form)
{
    return PrintFormatEntryValue(position, form) != 0;
}

void SetCounter(FormPosition& position, std::uint16_t counter, std::int32_t value)
{
    StoreLongInto(Line(position, kToadbl, counter), value);
}

// Reads the count back from the cell and stores it plus one, so the counter must be zeroed first
// or a second run would add to the first run's count.
void RaiseCounter(FormPosition& position, std::uint16_t counter)
{
    FormCell* cell = Line(position, kToadbl, counter);
    StoreLongInto(cell, LongIn(cell) + 1);
}

// Stops at the first form that applies: several applicable forms still lead to a single fee, not
// one fee per form.
template <std::size_t N>
bool AnyApplies(FormPosition& position, const std::array<std::uint16_t, N>& forms)
{
    for (std::uint16_t form : forms) {
        if (Applies(position, form)) return true;
    }
    return false;
}

}  // namespace

// Rebuilds the summary on each run. Counters are zeroed before they are raised, and the engine's
// statement body comes last because the counts are complete only then.
std::int32_t Form_toadbl(FormPosition& position)
{
    // 1. Profile fees.
    if (IsTickedCell(Line(position, kTowdft, 388))) {
        // These two bodies run before the copy loop, so the profile's fees are stored after
        // anything the bodies put in the same cells.
        RunBody(position, CalcEntry::Calc_toadblForms);
        RunBody(position, CalcEntry::Calc_toadblRows);
        for (const FeeCopy& fee : kProfileFees) {
            for (std::uint16_t i = 0; i < fee.count; ++i) {
                Copy(position, {kToadbl, static_cast<std::uint16_t>(fee.target + i)},
                     {kTowdft, static_cast<std::uint16_t>(fee.source + i)});
            }
        }
    }
    // 2. The fee of a return filed only for the credits.
    if (Amt(position, {kTowjac, 104}) == Amt(position, {kTowjac, 53}) &&
        (Amt(position, {kTowgst, 33}) > 0.0 || Amt(position, {kTowpip, 45}) > 0.0)) {
        // Cell 61 is cleared only in this branch; the other branch resets 158 alone and leaves 61
        // as it was.
        Store(position, {kToadbl, 61}, 0.0);
        Copy(position, {kToadbl, 158}, {kTowdft, 142});
    } else {
        Store(position, {kToadbl, 158}, 0.0);
    }
    // 3. The counters start at zero.
    SetCounter(position, 393, 0);
    // Counters 393 and 396 are shared by all the rows of step 7, so they are cleared once here.
    // Clearing them inside that loop would lose the counts of the earlier rows.
    SetCounter(position, 396, 0);
    // 4. and 5. Provincial fee lines.
    if (AnyApplies(position, kFlatProvincialForms))
        Copy(position, {kToadbl, 102}, {kTowdft, 355});
    else
        Store(position, {kToadbl, 102}, 0.0);
    // Tested independently of the first group, so a return with forms from both groups gets both
    // fee lines.
    if (AnyApplies(position, kOtherProvincialForms))
        Copy(position, {kToadbl, 309}, {kTowdft, 131});
    else
        Store(position, {kToadbl, 309}, 0.0);
    // 6. Copies that apply.
    for (const CopyCount& count : kCopyCounts) {
        SetCounter(position, count.counter, 0);
        // The callback ignores the copy number it receives and tests the form through the shared
        // position, so the answer for a copy depends on where that position stands during the
        // call.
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
            // A column raises 393 or 396 but not both, because the third cell is looked at only
            // when the first two are zero. This is separate from the row's own counter.
            if (at(c) != 0.0 || at(c + 1) != 0.0)
                RaiseCounter(position, 393);
            else if (at(c + 2) != 0.0)
                RaiseCounter(position, 396);
        }
        // Cell 225 repeats the count of towfrm columns 6 to 8, so the copy has to wait until that
        // row's columns have been counted.
        if (row.counter == 422) CopyLongInto(Line(position, kToadbl, 225), Line(position, kToadbl, 422));
    }
    // 8. Rental columns.
    SetCounter(position, 445, 0);
    for (std::uint16_t i = 12; i <= 21; ++i) {
        if (Amt(position, {kTowrnt, i}) != 0.0 || Amt(position, {kTowrnt, static_cast<std::uint16_t>(i + 13)}) != 0.0)
            RaiseCounter(position, 445);
    }
    // 9. The statements' fees.
    RunBody(position, CalcEntry::Calc_toadblStatements);
    return 0;
}

}  // namespace quillon
