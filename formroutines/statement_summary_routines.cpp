// Routines of the statement summary worksheets (the summary pages rebuilt
// when an amount line changes, then the worksheet recomputed), of the
// eligible-capital worksheet (the main statement's figure handed to its
// twin, the statement's rerun flag) and of the farming worksheet towmia.
#include "formroutines/statement_summary_routines.h"

#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "core/model/form_registry.h"
#include "core/settings/message_box.h"
#include "formroutines/capital_cost_routines.h"
#include "formroutines/routine_support.h"

#include <array>
#include <optional>
#include <utility>

namespace quillon {

using namespace forms;

namespace {

using namespace routines;

// A summary worksheet, its body and the cell runs whose commit rebuilds the
// statement summary pages.
struct SummaryRoutine {
    std::uint16_t form;
    CalcEntry body;
    // Each pair is the first and last cell of a run, both included. Unused slots stay {0, 0},
    // which RunSummaryRoutine takes as empty.
    std::array<std::pair<std::uint16_t, std::uint16_t>, 6> pageLines;
};

// All six slots of pageLines are taken here, so a further run for this form needs a longer array.
constexpr SummaryRoutine kBusiness{.form = kTowbus,
                                   .body = CalcEntry::Calc_towbus,
                                   .pageLines = {{{6, 23}, {48, 50}, {58, 58}, {60, 60}, {63, 67}, {69, 69}}}};
constexpr SummaryRoutine kCommission{
    .form = kTowcom, .body = CalcEntry::Calc_towcom, .pageLines = {{{4, 12}, {27, 27}, {29, 29}}}};
constexpr SummaryRoutine kFishing{
    .form = kTowfis, .body = CalcEntry::Calc_towfis, .pageLines = {{{6, 23}, {58, 58}, {60, 60}}}};
constexpr SummaryRoutine kFarming{
    .form = kTowfrm, .body = CalcEntry::Calc_towfrm, .pageLines = {{{6, 23}, {58, 58}, {60, 60}}}};
constexpr SummaryRoutine kProfessional{
    .form = kTowprf, .body = CalcEntry::Calc_towprf, .pageLines = {{{6, 23}, {58, 58}, {60, 60}}}};
constexpr SummaryRoutine kRental{
    .form = kTowrnt, .body = CalcEntry::Calc_towrnt, .pageLines = {{{12, 21}, {25, 34}, {72, 73}}}};

constexpr int kSummaryPagesUnit = 63;

// Requests the summary pages when the committed cell lies in one of the form's runs, then
// recomputes the worksheet whichever cell was committed. For towbus, a commit in cell 49 falls in
// {48, 50} and does both; a commit in cell 24 lies in no run and only runs the body.
std::int32_t RunSummaryRoutine(FormPosition& p, const SummaryRoutine& r)
{
    for (auto [first, last] : r.pageLines) {
        if (first != 0 && IsCommittedIn(p, r.form, first, last)) {
            Request(p, {kSummaryPagesUnit});
            // One request covers the pages, so the remaining runs need no look.
            break;
        }
    }
    RunBody(p, r.body);
    return 0;
}

}  // namespace

std::int32_t Form_towbus(FormPosition& p)
{
    return RunSummaryRoutine(p, kBusiness);
}
std::int32_t Form_towcom(FormPosition& p)
{
    return RunSummaryRoutine(p, kCommission);
}
std::int32_t Form_towfis(FormPosition& p)
{
    return RunSummaryRoutine(p, kFishing);
}
// Form_towmia runs Calc_towfrm directly and not through this routine, so a change made here does
// not reach the recalculation that follows a towmia entry.
std::int32_t Form_towfrm(FormPosition& p)
{
    return RunSummaryRoutine(p, kFarming);
}
std::int32_t Form_towprf(FormPosition& p)
{
    return RunSummaryRoutine(p, kProfessional);
}
std::int32_t Form_towrnt(FormPosition& p)
{
    return RunSummaryRoutine(p, kRental);
}

// ---------------------------------------------------------------------------
// The eligible-capital worksheet

namespace {

// A statement form that links an eligible-capital worksheet.
struct CapitalOwner {
    std::uint16_t form;
    // Numbers passed to Request one by one when the worksheet changes. A row of zeros, as for
    // toattk and toatto, requests nothing.
    std::array<int, 3> bytes;  // 0: none
    std::uint16_t rerunFlag;
    // Also used to find the worksheet of the partner form, so both rows of a main and twin pair
    // must hold the same line. The row with 0 has no partner, so its line is not looked up.
    std::uint16_t worksheetLine;  // 0: none
    // No row sets both mainForm and twinForm. A twin's row leaves twinForm at 0, which ends the
    // nested call in Form_toweaa.
    std::uint16_t mainForm;       // for a twin: its main form, else 0
    std::uint16_t mainChoice;     // the main form's choice cell
    std::uint16_t twinForm;       // for a main form: its twin, else 0
};

constexpr std::array<CapitalOwner, 17> kCapitalOwners{{
    {.form = kToabua,
     .bytes = {5, 0, 0},
     .rerunFlag = 10,
     .worksheetLine = 61,
     .mainForm = 0,
     .mainChoice = 0,
     .twinForm = kToabuf},
    {.form = kToabuf,
     .bytes = {5, 0, 0},
     .rerunFlag = 10,
     .worksheetLine = 61,
     .mainForm = kToabua,
     .mainChoice = 105,
     .twinForm = 0},
    {.form = kToacoa,
     .bytes = {8, 0, 0},
     .rerunFlag = 181,
     .worksheetLine = 106,
     .mainForm = 0,
     .mainChoice = 0,
     .twinForm = kToacof},
    {.form = kToacof,
     .bytes = {8, 0, 0},
     .rerunFlag = 181,
     .worksheetLine = 106,
     .mainForm = kToacoa,
     .mainChoice = 241,
     .twinForm = 0},
    {.form = kToafra,
     .bytes = {35, 0, 0},
     .rerunFlag = 497,
     .worksheetLine = 280,
     .mainForm = 0,
     .mainChoice = 0,
     .twinForm = kToafrf},
    {.form = kToafrf,
     .bytes = {35, 0, 0},
     .rerunFlag = 497,
     .worksheetLine = 280,
     .mainForm = kToafra,
     .mainChoice = 502,
     .twinForm = 0},
    {.form = kToafrd,
     .bytes = {35, 0, 0},
     .rerunFlag = 369,
     .worksheetLine = 44,
     .mainForm = 0,
     .mainChoice = 0,
     .twinForm = kToafri},
    {.form = kToafri,
     .bytes = {35, 0, 0},
     .rerunFlag = 369,
     .worksheetLine = 44,
     .mainForm = kToafrd,
     .mainChoice = 372,
     .twinForm = 0},
    {.form = kToafia,
     .bytes = {36, 0, 0},
     .rerunFlag = 118,
     .worksheetLine = 27,
     .mainForm = 0,
     .mainChoice = 0,
     .twinForm = kToafif},
    {.form = kToafif,
     .bytes = {36, 0, 0},
     .rerunFlag = 118,
     .worksheetLine = 27,
     .mainForm = kToafia,
     .mainChoice = 269,
     .twinForm = 0},
    {.form = kToapra,
     .bytes = {46, 0, 0},
     .rerunFlag = 38,
     .worksheetLine = 54,
     .mainForm = 0,
     .mainChoice = 0,
     .twinForm = kToaprf},
    {.form = kToaprf,
     .bytes = {46, 0, 0},
     .rerunFlag = 38,
     .worksheetLine = 54,
     .mainForm = kToapra,
     .mainChoice = 97,
     .twinForm = 0},
    {.form = kToatta,
     .bytes = {5, 46, 8},
     .rerunFlag = 321,
     .worksheetLine = 29,
     .mainForm = 0,
     .mainChoice = 0,
     .twinForm = kToattk},
    {.form = kToatte,
     .bytes = {35, 36, 0},
     .rerunFlag = 321,
     .worksheetLine = 29,
     .mainForm = 0,
     .mainChoice = 0,
     .twinForm = kToatto},
    {.form = kToattk,
     .bytes = {0, 0, 0},
     .rerunFlag = 321,
     .worksheetLine = 29,
     .mainForm = kToatta,
     .mainChoice = 280,
     .twinForm = 0},
    {.form = kToatto,
     .bytes = {0, 0, 0},
     .rerunFlag = 321,
     .worksheetLine = 29,
     .mainForm = kToatte,
     .mainChoice = 280,
     .twinForm = 0},
    {.form = kTowrss,
     .bytes = {54, 0, 0},
     .rerunFlag = 113,
     .worksheetLine = 0,
     .mainForm = 0,
     .mainChoice = 0,
     .twinForm = 0},
}};

// Returns a pointer into the constant table, valid for the whole run, or null for a form that is
// not listed. Form_toweaa then skips the statement steps and only runs the body.
const CapitalOwner* CapitalOwnerOf(std::uint16_t form)
{
    for (const CapitalOwner& owner : kCapitalOwners) {
        if (owner.form == form) return &owner;
    }
    return nullptr;
}

// Side 1 is the spouse; any other value gives the taxpayer. The callers test the result for null
// before using it.
FormSet* SideSet(FormPosition& p, std::int16_t side)
{
    return side == 1 ? p.spouseSet : p.taxpayerSet;
}

// The worksheet copy linked at the worksheet line of copy `copy` of `form`.
const FormLink* WorksheetOf(FormSet& set, std::uint16_t form, std::uint16_t copy, std::uint16_t line)
{
    return FirstLineChild(set, CellAddress{form, copy, line}, AnyCopyOf(kToweaa));
}

}  // namespace

// Goes up from the current worksheet copy to the statement that links it, takes over the main
// form's figure if that statement is a twin, marks the statement and runs the body. For a main
// form it then calls itself once on the twin's worksheet. The twin comes last so that it reads
// cell 9 as the main worksheet's body left it.
std::int32_t Form_toweaa(FormPosition& p)
{
    Request(p, {56});
    FormSet* set = p.currentSet;
    // A copy number of 0 stands for no current copy. The null or 0 is carried through the lookups
    // below, so later steps need only test owner and statements.
    const std::uint16_t own = set ? CurrentFormCopyNumber(kToweaa, *set) : 0;
    const FormLink* parent = own ? FirstCopyParentAny(*set, kToweaa, own) : nullptr;
    FormSet* statements = parent ? SideSet(p, parent->key.side) : nullptr;
    const CapitalOwner* owner = parent ? CapitalOwnerOf(parent->key.form) : nullptr;
    const std::uint16_t copy = parent ? parent->key.copy : 0;
    if (owner && statements && owner->mainForm != 0) {
        const FormLink* main = WorksheetOf(*statements, owner->mainForm, copy, owner->worksheetLine);
        FormSet* mainSet = main ? SideSet(p, main->key.side) : nullptr;
        const FormCell* mainFigure = mainSet ? CellAt(kToweaa, 9, main->key.copy, *mainSet) : nullptr;
        // With choice 3 and 500.00 in cell 9 of the main worksheet, cell 1 here becomes 500.00.
        // With another choice, or a figure of zero or less, cell 1 keeps what it holds. The copy
        // precedes the body so that the body computes with it.
        if (LongIn(CellAt(owner->mainForm, owner->mainChoice, copy, *statements)) == 3 && AmountIn(mainFigure) > 0.0)
            CopyInto(Line(p, kToweaa, 1), mainFigure);
    }
    if (owner && statements) {
        for (int byte : owner->bytes) {
            if (byte != 0) Request(p, {byte});
        }
        // The flag goes to the statement copy that links this worksheet, on that statement's side,
        // which need not be the current one.
        StoreLongInto(CellAt(owner->form, owner->rerunFlag, copy, *statements), 1);
    }
    RunBody(p, CalcEntry::Calc_toweaa);
    if (owner && statements && owner->twinForm != 0) {
        const FormLink* twin = WorksheetOf(*statements, owner->twinForm, copy, owner->worksheetLine);
        // The nested call works on whatever copy and side are current, so both are switched to the
        // twin's worksheet first.
        if (twin && SelectLinkedCopy(p, twin)) {
            const int side = CurrentSideOf(p);
            SetPositionSide(twin->key.side, p);
            Form_toweaa(p);
            SetPositionSide(side, p);
            // The twin's worksheet is a copy of the same form, so selecting it may have displaced
            // this one. The side is put back first, then this copy is made current again for the
            // caller.
            SelectFormCopy(kToweaa, own, *set);
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The farming worksheet towmia

namespace {

struct PercentCheck {
    // Unused places hold 0 and are skipped by the check.
    std::array<std::uint16_t, 5> cells;
    double lowest;
};

constexpr std::array<PercentCheck, 2> kPercentChecks{{
    {.cells = {10, 12, 13, 28, 40}, .lowest = 11.77},
    {.cells = {18, 37, 0, 0, 0}, .lowest = 70.0},
}};

// Lines of a farming statement that link its worksheets, the body that
// computes it and whether its column counts as a twin's.
struct FarmLinks {
    std::uint16_t capitalCost, schedule, eligibleCapital, worksheet;
    CalcEntry body;
    // Chooses how Form_towmia turns a summary line into a column number.
    bool twin;
};

FarmLinks FarmLinksOf(std::uint16_t form)
{
    constexpr FarmLinks first{.capitalCost = 279,
                              .schedule = 390,
                              .eligibleCapital = 280,
                              .worksheet = 309,
                              .body = CalcEntry::Calc_toafra,
                              .twin = false};
    constexpr FarmLinks second{.capitalCost = 43,
                               .schedule = 323,
                               .eligibleCapital = 44,
                               .worksheet = 157,
                               .body = CalcEntry::Calc_toafrd,
                               .twin = false};
    // Forms 70, 71, 396 and 398 are the Quebec counterparts of the farming
    // statements and their twins, known by number only.
    switch (form) {
        case kToafra:
        case 70:
            return first;
        case kToafrd:
        case 71:
            return second;
        case kToafrf:
        case 396:
            return {.capitalCost = 279,
                    .schedule = 390,
                    .eligibleCapital = 280,
                    .worksheet = 309,
                    .body = CalcEntry::Calc_toafra,
                    .twin = true};
        // Any form not named above lands here, toafri included, and is treated as the twin of the
        // second statement. A new farming form therefore needs its own case.
        default:
            return {.capitalCost = 43,
                    .schedule = 323,
                    .eligibleCapital = 44,
                    .worksheet = 157,
                    .body = CalcEntry::Calc_toafrd,
                    .twin = true};
    }
}

}  // namespace

// Refuses a percentage out of range before anything is computed, then recomputes upwards: the
// worksheet, the statement that links it and the farming summary. Returns 1 after a refusal,
// otherwise 0.
std::int32_t Form_towmia(FormPosition& p)
{
    for (const PercentCheck& check : kPercentChecks) {
        for (std::uint16_t cell : check.cells) {
            if (cell == 0 || !IsCommitted(p, kTowmia, cell)) continue;
            const double value = AmountIn(Line(p, kTowmia, cell));
            // Both limits are themselves allowed: in cell 10, 11.77 and 100.0 pass while 11.76 and
            // 100.01 are refused.
            if (value < check.lowest || value > 100.0) {
                ShowEditCheck(46, check.lowest);
                return 1;
            }
        }
    }
    FormSet* set = p.currentSet;
    std::uint16_t own = set ? CurrentFormCopyNumber(kTowmia, *set) : 0;
    if (own == 0) return 0;
    // Runs before the statement's body, which is handed the link to its towmia worksheet further
    // down.
    RunBody(p, CalcEntry::Calc_towmia, {}, {}, &own);
    const FormLink* statement = FirstCopyParentAny(*set, kTowmia, own);
    FormSet* statements = statement ? SideSet(p, statement->key.side) : nullptr;
    const FormLink* summary =
        statements ? FirstCopyParentAny(*statements, statement->key.form, statement->key.copy) : nullptr;
    if (summary) {
        const std::uint16_t form = statement->key.form;
        const std::uint16_t copy = statement->key.copy;
        const FarmLinks links = FarmLinksOf(form);
        auto linked = [&](std::uint16_t line, std::uint16_t target) {
            return FirstLineChild(*statements, CellAddress{form, copy, line}, AnyCopyOf(target));
        };
        const int line = summary->key.cell;
        const int column = links.twin ? (line - 69) / 5 : line - 25;
        // The body computes the current copy of its form on the position's
        // side, so the statement copy that owns the worksheet is made current
        // on its own side for the run; the copy and side current before come
        // back afterwards.
        const std::uint16_t before = CurrentFormCopyNumber(form, *statements);
        // The range is tested before the copy is selected, because only this block puts the
        // earlier copy back.
        if (column >= 1 && column <= 7 && SelectFormCopy(form, copy, *statements) != 0) {
            const int side = CurrentSideOf(p);
            SetPositionSide(statement->key.side == 1 ? 1 : 0, p);
            std::uint16_t index = static_cast<std::uint16_t>(column);
            FormCell statementForm = MakeLongCell(form);
            FormCell summaryForm = MakeLongCell(summary->key.form);
            RunBody(p, links.body, {&statementForm, &summaryForm},
                    {linked(links.capitalCost, kTorcaa), linked(links.schedule, kToacaa),
                     linked(links.eligibleCapital, kToweaa), linked(links.worksheet, kTowmia)},
                    &index);
            // The summary is recomputed after the statement and while the statement's side is
            // still set; the caller's side returns only afterwards.
            RunBody(p, CalcEntry::Calc_towfrm);
            SetPositionSide(side, p);
            // A value of 0 means no copy was current before, so there is none to bring back.
            if (before != 0) SelectFormCopy(form, before, *statements);
            return 0;
        }
    }
    // Reached when no statement or summary links the worksheet, the column is outside 1 to 7 or
    // the copy cannot be selected. The summary is still recomputed.
    RunBody(p, CalcEntry::Calc_towfrm);
    return 0;
}

// A routine added to this group also needs a line here, since the registry gets it by name.
void InstallStatementTreeRoutines()
{
    InstallCapitalCostRoutines();
    InstallFormRoutine("Form_towbus", &Form_towbus);
    InstallFormRoutine("Form_towcom", &Form_towcom);
    InstallFormRoutine("Form_towfis", &Form_towfis);
    InstallFormRoutine("Form_towfrm", &Form_towfrm);
    InstallFormRoutine("Form_towprf", &Form_towprf);
    InstallFormRoutine("Form_towrnt", &Form_towrnt);
    InstallFormRoutine("Form_toweaa", &Form_toweaa);
    InstallFormRoutine("Form_towmia", &Form_towmia);
}

}  // namespace quillon
