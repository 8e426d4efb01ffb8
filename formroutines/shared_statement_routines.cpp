// The shared statements toatta and toatte and their twins: the limited line
// and choice checks, the asset rerun when the period changes, the twin copy
// kept in step or cleared, and the body and summary calculation chosen by
// the summary the copy hangs under.
#include "formroutines/shared_statement_routines.h"

#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "core/settings/message_box.h"
#include "formroutines/routine_support.h"
#include "formroutines/statement_routines.h"

#include <array>

namespace quillon {

using namespace forms;

namespace {

using namespace routines;

// Form 307, the Quebec counterpart of the commission summary, known by number only.
constexpr std::uint16_t kCommissionLookup = 307;
constexpr std::uint16_t kPeriodStart = 2;
constexpr std::uint16_t kPeriodEnd = 3;
constexpr std::uint16_t kTorcaaLine = 28;
constexpr std::uint16_t kToweaaLine = 29;
constexpr std::uint16_t kLimitedLine = 84;
constexpr std::uint16_t kChoiceLine = 280;

// A summary a shared statement copy may hang under, with the column rule of
// each form and what runs for it.
struct SharedSummary {
    std::uint16_t form;
    int firstOffset;   // column = line - offset for the first forms
    bool twinByFives;  // twin column = (line - 94) / 5 + 23, else line - twinOffset
    int twinOffset;
    CalcEntry summaryCalc;
    int byte;
    int firstColumn;  // the columns of the summary's shared lines
    int lastColumn;
};

// The statement rows are columns 24 and 25 of the business, professional,
// farming and fishing summaries (lines 31 and 32, twins on 99 and 104) and
// column 2 of the commission summary (line 15, twin on 16).
constexpr std::array<SharedSummary, 5> kSummaries{{
    {.form = kTowbus,
     .firstOffset = 7,
     .twinByFives = true,
     .twinOffset = 0,
     .summaryCalc = CalcEntry::Calc_towbus,
     .byte = 58,
     .firstColumn = 24,
     .lastColumn = 25},
    {.form = kTowprf,
     .firstOffset = 7,
     .twinByFives = true,
     .twinOffset = 0,
     .summaryCalc = CalcEntry::Calc_towprf,
     .byte = 73,
     .firstColumn = 24,
     .lastColumn = 25},
    {.form = kTowcom,
     .firstOffset = 13,
     .twinByFives = false,
     .twinOffset = 14,
     .summaryCalc = CalcEntry::Calc_towcom,
     .byte = 64,
     .firstColumn = 2,
     .lastColumn = 2},
    {.form = kTowfrm,
     .firstOffset = 7,
     .twinByFives = true,
     .twinOffset = 0,
     .summaryCalc = CalcEntry::Calc_towfrm,
     .byte = 67,
     .firstColumn = 24,
     .lastColumn = 25},
    {.form = kTowfis,
     .firstOffset = 7,
     .twinByFives = true,
     .twinOffset = 0,
     .summaryCalc = CalcEntry::Calc_towfis,
     .byte = 70,
     .firstColumn = 24,
     .lastColumn = 25},
}};

struct SharedForm {
    std::uint16_t form;
    std::uint16_t twin;  // 0 for the twins themselves
    std::uint16_t twinLast;
    bool commissionLimit;  // line 84 limited to 1 under towcom or form 307
    bool isTwin;
};

constexpr SharedForm kSharedToatta{
    .form = kToatta, .twin = kToattk, .twinLast = 347, .commissionLimit = true, .isTwin = false};
constexpr SharedForm kSharedToatte{
    .form = kToatte, .twin = kToatto, .twinLast = 349, .commissionLimit = false, .isTwin = false};
constexpr SharedForm kSharedToattk{.form = kToattk, .twin = 0, .twinLast = 0, .commissionLimit = true, .isTwin = true};
constexpr SharedForm kSharedToatto{.form = kToatto, .twin = 0, .twinLast = 0, .commissionLimit = false, .isTwin = true};

const SharedSummary* SummaryOf(const FormLink* parent)
{
    if (!parent) return nullptr;
    for (const SharedSummary& summary : kSummaries) {
        if (summary.form == parent->key.form) return &summary;
    }
    return nullptr;
}

int ColumnOf(const SharedSummary& summary, const FormLink& parent, bool twin)
{
    const int line = parent.key.cell;
    int column = 0;
    if (!twin)
        column = line - summary.firstOffset;
    else if (summary.twinByFives)
        column = line >= 94 ? (line - 94) / 5 + 23 : -1;
    else
        column = line - summary.twinOffset;
    return column >= summary.firstColumn && column <= summary.lastColumn ? column : -1;
}

void RerunAssets(FormPosition& position, FormLink* torcaa, std::uint16_t form)
{
    RunBody(position, CalcEntry::RerunLinkedAssetForms,
            {Line(position, form, kPeriodStart), Line(position, form, kPeriodEnd)}, {torcaa});
}

std::int32_t RunShared(FormPosition& position, const SharedForm& shared);

std::int32_t RunTwinOf(FormPosition& position, std::uint16_t twin)
{
    return RunShared(position, twin == kSharedToattk.form ? kSharedToattk : kSharedToatto);
}

std::int32_t RunShared(FormPosition& position, const SharedForm& shared)
{
    const std::uint16_t form = shared.form;
    const FormLink* parent = CopyParent(position, form, 0, AnyCopyOf(0));
    // 1. Checks.
    if (IsCurrentForm(position, form)) {
        if (IsCommitted(position, form, kLimitedLine)) {
            const bool underCommission =
                parent && (parent->key.form == kTowcom || parent->key.form == kCommissionLookup);
            const std::int32_t limit = shared.commissionLimit && underCommission ? 1 : 2;
            const std::int32_t value = Lng(position, {form, kLimitedLine});
            if (value < 0 || value > limit) return ShowEditCheck(1, limit);
        }
        if (IsCommitted(position, form, kChoiceLine)) {
            const std::int32_t choice = Lng(position, {form, kChoiceLine});
            if (ChoiceConflictsWithReturn(position, choice)) return ShowEditCheck(89);
            if (!shared.isTwin && (choice == 2 || choice == 3) &&
                Lng(position, {kTowtab, 2}) == Lng(position, {form, kPeriodEnd}))
                return ShowEditCheck(91);
        }
    }
    // 2. Links of the current copy.
    FormLink* torcaa = LineChild(position, form, 0, kTorcaaLine, AnyCopyOf(kTorcaa));
    FormLink* toweaa = LineChild(position, form, 0, kToweaaLine, AnyCopyOf(kToweaa));
    // 3. The assets again when the period changed.
    const bool periodCommitted =
        IsCurrentForm(position, form) && IsCommittedAny(position, form, {kPeriodStart, kPeriodEnd});
    if (periodCommitted) RerunAssets(position, torcaa, form);
    // 4. The twin copy with the same number.
    if (!shared.isTwin && position.currentSet) {
        FormSet& set = *position.currentSet;
        const std::uint16_t copy = CurrentFormCopyNumber(form, set);
        if (copy != 0 && SelectFormCopy(shared.twin, copy, set) != 0) {
            if (Lng(position, {form, kChoiceLine}) == 3) {
                if (periodCommitted)
                    RerunAssets(position, LineChild(position, shared.twin, 0, kTorcaaLine, AnyCopyOf(kTorcaa)),
                                shared.twin);
                // toatta's twin is filled by the body; toatte runs its twin's
                // routine on every run.
                if (form == kSharedToatte.form || periodCommitted) RunTwinOf(position, shared.twin);
            } else {
                ClearCells(position, shared.twin, 1, shared.twinLast);
            }
        }
    }
    // 5. Body and summary calculation by the parent summary.
    if (const SharedSummary* summary = SummaryOf(parent)) {
        const int column = ColumnOf(*summary, *parent, shared.isTwin);
        if (column >= 0) {
            FormCell statementCell = MakeLongCell(form);
            FormCell summaryCell = MakeLongCell(summary->form);
            FormCell columnCell = MakeLongCell(column);
            RunBody(position, CalcEntry::Calc_toatta, {&statementCell, &summaryCell, &columnCell}, {torcaa, toweaa});
            RunBody(position, summary->summaryCalc);
            RequestUnit(position, summary->byte);
        }
    }
    RequestUnit(position, 63);
    return 0;
}

}  // namespace

std::int32_t Form_toatta(FormPosition& position)
{
    return RunShared(position, kSharedToatta);
}
std::int32_t Form_toatte(FormPosition& position)
{
    return RunShared(position, kSharedToatte);
}
std::int32_t Form_toattk(FormPosition& position)
{
    return RunShared(position, kSharedToattk);
}
std::int32_t Form_toatto(FormPosition& position)
{
    return RunShared(position, kSharedToatto);
}

}  // namespace quillon
