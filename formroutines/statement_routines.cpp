// Routines of the income statements and their twin forms: the limited-count
// and fiscal-period choice checks, the rerun of linked asset worksheets when
// the period changes, the twin copy kept in step or cleared, the
// statement's body and its summary's calculation, and the NISA worksheet of
// the farming statements.
#include "formroutines/statement_routines.h"

#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "core/settings/message_box.h"
#include "formroutines/routine_support.h"

namespace quillon {

using namespace forms;

namespace {

using namespace routines;

// Recalculates six kinds of statement, each a pair of a first form and its twin, through two
// shared functions driven by a StatementKind table. An entry point only picks the table; RunFirst
// or RunTwin then checks the entry, finds the linked copies, reruns assets, and runs the body
// followed by the summary's calculation. A first form also steers its twin, rerunning or clearing
// it by the choice cell. Statements and NISA copies find each other through line numbers on the
// summary, so the column formulas and their inverses in Form_toansa must change together. Much of
// the work relies on which copy is selected in the position, so the order of selections and
// lookups matters.
constexpr std::uint16_t kNisaMap = 43;

// One kind of statement: its first form and twin, the cells the routines
// test, the worksheets linked from a copy and what runs after the checks.
struct StatementKind {
    std::uint16_t first;
    std::uint16_t twin;
    // Choices 2 and 3 are tested against the return; 3 also keeps the twin copy, while other
    // values clear it.
    std::uint16_t choiceCell;
    std::uint16_t limitedCell;
    // Highest value accepted in limitedCell; the lowest is 0 for every kind.
    std::int32_t bound;
    int limitMessage;  // 800/n; with the bound as argument when boundIsArgument
    bool boundIsArgument;
    int choiceMessage;     // the choice conflicts with the return
    int periodEndMessage;  // the period ends on the last day of the year
    // A committed entry in either period line reruns the linked asset worksheets.
    std::uint16_t periodStart;
    std::uint16_t periodEnd;
    std::uint16_t summary;
    std::uint16_t torcaaLine;  // first form: any form for commission
    // A 0 here or in the next two fields means the kind has no such worksheet: FindLinks skips the
    // lookup, and RunBodies picks the body's link list from toacaaLine and towmiaLine.
    std::uint16_t toacaaLine;  // 0: none
    std::uint16_t toweaaLine;  // 0: none
    std::uint16_t towmiaLine;  // 0: none
    std::uint16_t twinLast;    // twin copy cleared over 1..twinLast
    CalcEntry body;
    CalcEntry summaryCalc;
    int bytes[2];
    // How many entries of bytes are requested; entries beyond it are ignored.
    int byteCount;
    bool commission;  // body takes no links and no column
};

constexpr StatementKind kBusiness{.first = kToabua,
                                  .twin = kToabuf,
                                  .choiceCell = 105,
                                  .limitedCell = 112,
                                  .bound = 5,
                                  .limitMessage = 1,
                                  .boundIsArgument = true,
                                  .choiceMessage = 89,
                                  .periodEndMessage = 89,
                                  .periodStart = 7,
                                  .periodEnd = 8,
                                  .summary = kTowbus,
                                  .torcaaLine = 80,
                                  .toacaaLine = 0,
                                  .toweaaLine = 61,
                                  .towmiaLine = 0,
                                  .twinLast = 426,
                                  .body = CalcEntry::Calc_toabua,
                                  .summaryCalc = CalcEntry::Calc_towbus,
                                  .bytes = {63, 58},
                                  .byteCount = 2,
                                  .commission = false};
// The only kind whose body runs without a column. Its limit message takes no argument, and with
// byteCount 0 the zeros in bytes are not requested.
constexpr StatementKind kCommission{.first = kToacoa,
                                    .twin = kToacof,
                                    .choiceCell = 241,
                                    .limitedCell = 108,
                                    .bound = 1,
                                    .limitMessage = 3,
                                    .boundIsArgument = false,
                                    .choiceMessage = 3,
                                    .periodEndMessage = 3,
                                    .periodStart = 2,
                                    .periodEnd = 3,
                                    .summary = kTowcom,
                                    .torcaaLine = 23,
                                    .toacaaLine = 0,
                                    .toweaaLine = 0,
                                    .towmiaLine = 0,
                                    .twinLast = 300,
                                    .body = CalcEntry::Calc_toacoa,
                                    .summaryCalc = CalcEntry::Calc_towcom,
                                    .bytes = {0, 0},
                                    .byteCount = 0,
                                    .commission = true};
// Has a toacaa line but no towmia line, so its body gets three links.
constexpr StatementKind kFishing{.first = kToafia,
                                 .twin = kToafif,
                                 .choiceCell = 269,
                                 .limitedCell = 160,
                                 .bound = 5,
                                 .limitMessage = 1,
                                 .boundIsArgument = true,
                                 .choiceMessage = 89,
                                 .periodEndMessage = 91,
                                 .periodStart = 2,
                                 .periodEnd = 3,
                                 .summary = kTowfis,
                                 .torcaaLine = 26,
                                 .toacaaLine = 53,
                                 .toweaaLine = 27,
                                 .towmiaLine = 0,
                                 .twinLast = 307,
                                 .body = CalcEntry::Calc_toafia,
                                 .summaryCalc = CalcEntry::Calc_towfis,
                                 .bytes = {63, 70},
                                 .byteCount = 2,
                                 .commission = false};
// Has lines for all four linked worksheets. RunFirst and RunTwin compare against this kind's form
// numbers to decide on the NISA and identity steps.
constexpr StatementKind kFarming{.first = kToafra,
                                 .twin = kToafrf,
                                 .choiceCell = 502,
                                 .limitedCell = 337,
                                 .bound = 3,
                                 .limitMessage = 1,
                                 .boundIsArgument = true,
                                 .choiceMessage = 89,
                                 .periodEndMessage = 89,
                                 .periodStart = 2,
                                 .periodEnd = 3,
                                 .summary = kTowfrm,
                                 .torcaaLine = 279,
                                 .toacaaLine = 390,
                                 .toweaaLine = 280,
                                 .towmiaLine = 309,
                                 .twinLast = 530,
                                 .body = CalcEntry::Calc_toafra,
                                 .summaryCalc = CalcEntry::Calc_towfrm,
                                 .bytes = {63, 67},
                                 .byteCount = 2,
                                 .commission = false};
// Shares the summary and its calculation with kFarming, but its form numbers differ, so the NISA
// and identity steps are skipped for it.
constexpr StatementKind kFarmingSecond{.first = kToafrd,
                                       .twin = kToafri,
                                       .choiceCell = 372,
                                       .limitedCell = 185,
                                       .bound = 2,
                                       .limitMessage = 1,
                                       .boundIsArgument = true,
                                       .choiceMessage = 89,
                                       .periodEndMessage = 91,
                                       .periodStart = 2,
                                       .periodEnd = 3,
                                       .summary = kTowfrm,
                                       .torcaaLine = 43,
                                       .toacaaLine = 323,
                                       .toweaaLine = 44,
                                       .towmiaLine = 157,
                                       .twinLast = 400,
                                       .body = CalcEntry::Calc_toafrd,
                                       .summaryCalc = CalcEntry::Calc_towfrm,
                                       .bytes = {63, 67},
                                       .byteCount = 2,
                                       .commission = false};
constexpr StatementKind kProfessional{.first = kToapra,
                                      .twin = kToaprf,
                                      .choiceCell = 97,
                                      .limitedCell = 108,
                                      .bound = 5,
                                      .limitMessage = 1,
                                      .boundIsArgument = true,
                                      .choiceMessage = 89,
                                      .periodEndMessage = 89,
                                      .periodStart = 6,
                                      .periodEnd = 7,
                                      .summary = kTowprf,
                                      .torcaaLine = 77,
                                      .toacaaLine = 0,
                                      .toweaaLine = 54,
                                      .towmiaLine = 0,
                                      .twinLast = 371,
                                      .body = CalcEntry::Calc_toapra,
                                      .summaryCalc = CalcEntry::Calc_towprf,
                                      .bytes = {63, 73},
                                      .byteCount = 2,
                                      .commission = false};

// Columns of a summary: copies of the first form hang under lines 26 to 30
// (column = line - 25), copies of the twin under lines 74, 79, .. 94
// (column = (line - 69) / 5). Any other line gives no column.
constexpr int kNoColumn = -1;

int FirstColumn(const FormLink* parent)
{
    if (!parent) return kNoColumn;
    const int column = static_cast<int>(parent->key.cell) - 25;
    return column >= 1 && column <= 5 ? column : kNoColumn;
}

int TwinColumn(const FormLink* parent)
{
    if (!parent || parent->key.cell < 69) return kNoColumn;
    const int column = (static_cast<int>(parent->key.cell) - 69) / 5;
    return column >= 1 && column <= 5 ? column : kNoColumn;
}

// The line of the summary copy under which a statement's NISA worksheet
// hangs: column + 68 for the first form, column + 109 for its twin.
constexpr int kNisaFirstBase = 68;
constexpr int kNisaTwinBase = 109;

// Checks of a committed entry; true when it was refused (the message shown).
bool RefuseEntry(FormPosition& position, std::uint16_t form, const StatementKind& kind, bool periodEndCheck)
{
    // Entries are judged only while this form is the current one; a run started from elsewhere is
    // not refused here.
    if (!IsCurrentForm(position, form)) return false;
    if (IsCommitted(position, form, kind.limitedCell)) {
        const std::int32_t value = LongIn(Line(position, form, kind.limitedCell));
        // Both ends are allowed: with a bound of 5, the values 0 to 5 pass while -1 and 6 are
        // refused.
        if (value < 0 || value > kind.bound) {
            if (kind.boundIsArgument)
                ShowEditCheck(kind.limitMessage, kind.bound);
            else
                ShowEditCheck(kind.limitMessage);
            return true;
        }
    }
    if (IsCommitted(position, form, kind.choiceCell)) {
        const std::int32_t choice = LongIn(Line(position, form, kind.choiceCell));
        // Tested before the period end, so when both conditions hold only the choice message
        // appears.
        if (ChoiceConflictsWithReturn(position, choice)) {
            ShowEditCheck(kind.choiceMessage);
            return true;
        }
        if (periodEndCheck && (choice == 2 || choice == 3) &&
            LongIn(Line(position, form, kind.periodEnd)) == Lng(position, {kTowtab, 2})) {
            ShowEditCheck(kind.periodEndMessage);
            return true;
        }
    }
    return false;
}

bool IsPeriodCommitted(FormPosition& position, std::uint16_t form, const StatementKind& kind)
{
    return IsCommittedAny(position, form, {kind.periodStart, kind.periodEnd});
}

// The period comes from form, which need not be the form that torcaa hangs under: RunFirst passes
// a twin's link together with the first farming statement's period.
void RerunAssets(FormPosition& position, FormLink* torcaa, std::uint16_t form, const StatementKind& kind)
{
    RunBody(position, CalcEntry::RerunLinkedAssetForms,
            {Line(position, form, kind.periodStart), Line(position, form, kind.periodEnd)}, {torcaa});
}

// The linked worksheet copies of the current copy of a statement form.
struct StatementLinks {
    FormLink* summary = nullptr;
    FormLink* torcaa = nullptr;
    FormLink* toacaa = nullptr;
    FormLink* toweaa = nullptr;
    FormLink* towmia = nullptr;
};

StatementLinks FindLinks(FormPosition& position, std::uint16_t form, const StatementKind& kind, bool anyTorcaa)
{
    StatementLinks links;
    // The summary is looked up as the parent of the statement's copy; the other links are children
    // hanging under the statement's own lines.
    links.summary = CopyParent(position, form, 0, AnyCopyOf(kind.summary));
    // With anyTorcaa set, a child of any form under this line is accepted instead of torcaa copies
    // only. RunFirst sets it for the commission kind; RunTwin does not.
    links.torcaa = LineChild(position, form, 0, kind.torcaaLine, anyTorcaa ? AnyCopyOf(0) : AnyCopyOf(kTorcaa));
    if (kind.toacaaLine) links.toacaa = LineChild(position, form, 0, kind.toacaaLine, AnyCopyOf(kToacaa));
    if (kind.toweaaLine) links.toweaa = LineChild(position, form, 0, kind.toweaaLine, AnyCopyOf(kToweaa));
    if (kind.towmiaLine) links.towmia = LineChild(position, form, 0, kind.towmiaLine, AnyCopyOf(kTowmia));
    return links;
}

// The statement's body, then its summary's calculation; skipped when the
// copy hangs under no summary line that gives a column.
void RunBodies(FormPosition& position, std::uint16_t form, const StatementKind& kind, const StatementLinks& links,
               int column)
{
    // Leaving here also skips the summary's calculation, as does the column test further down.
    if (!links.summary) return;
    // The body receives the form numbers wrapped in cells, which is how one body can serve both
    // the first form and its twin.
    FormCell statementCell = MakeLongCell(form);
    FormCell summaryCell = MakeLongCell(kind.summary);
    if (kind.commission) {
        RunBody(position, kind.body, {&statementCell, &summaryCell});
    } else {
        if (column == kNoColumn) return;
        auto columnIndex = static_cast<std::uint16_t>(column);
        // The list is chosen by the lines the kind defines, not by the links found, so a link that
        // was not found still holds its place. Both farming kinds pass four links, fishing three,
        // business and professional two.
        if (kind.toacaaLine && kind.towmiaLine)
            RunBody(position, kind.body, {&statementCell, &summaryCell},
                    {links.torcaa, links.toacaa, links.toweaa, links.towmia}, &columnIndex);
        else if (kind.toacaaLine)
            RunBody(position, kind.body, {&statementCell, &summaryCell}, {links.torcaa, links.toacaa, links.toweaa},
                    &columnIndex);
        else
            RunBody(position, kind.body, {&statementCell, &summaryCell}, {links.torcaa, links.toweaa}, &columnIndex);
    }
    // Runs after the body, so the summary is worked out once the statement's own figures are up to
    // date.
    RunBody(position, kind.summaryCalc);
}

void RequestKindBytes(FormPosition& position, const StatementKind& kind)
{
    for (int i = 0; i < kind.byteCount; ++i) RequestUnit(position, kind.bytes[i]);
}

// Fills the farming statement's NISA copy (linked from the summary's copy
// at `line`) from the statement and runs its routine.
void FillNisa(FormPosition& position, std::uint16_t statement, std::uint16_t summary, const FormLink* parent, int line)
{
    if (!parent || line <= 0) return;
    // The search starts at the summary copy that holds this statement, given by parent->key.copy,
    // so another summary copy's NISA worksheet is not picked up.
    FormLink* nisa =
        LineChild(position, summary, parent->key.copy, static_cast<std::uint16_t>(line), AnyCopyOf(kToansa));
    // The copy must be selected before the cells are filled and before Form_toansa, which looks up
    // its parent from the kToansa copy. Without a copy to select, nothing is filled.
    if (!SelectLinkedCopy(position, nisa)) return;
    const auto selector = static_cast<std::uint16_t>(position.cell);
    CopyMappedCells(position, statement, kToansa, kNisaMap, selector);
    Form_toansa(position);
}

void CopyIdentity(FormPosition& position, std::uint16_t statement)
{
    FormCell statementCell = MakeLongCell(statement);
    RunBody(position, CalcEntry::CopyIdentityToToafra, {&statementCell});
}

std::int32_t RunTwin(FormPosition& position, const StatementKind& kind);

// Runs a first form from check to requests. A refused entry returns 1 before any cell is changed;
// otherwise the result is 0, and the result of a nested RunTwin is not passed on. Links and column
// are taken before the twin copy is selected, and the body at the end still uses them.
std::int32_t RunFirst(FormPosition& position, const StatementKind& kind)
{
    const std::uint16_t form = kind.first;
    // 1. Checks of the committed entry.
    if (RefuseEntry(position, form, kind, true)) return 1;
    // 2. The summary and the worksheets of the current copy.
    const StatementLinks links = FindLinks(position, form, kind, kind.commission);
    // 3. The NISA worksheet of the first farming statement.
    const int column = FirstColumn(links.summary);
    if (form == kFarming.first) {
        if (column != kNoColumn) FillNisa(position, form, kTowfrm, links.summary, column + kNisaFirstBase);
        CopyIdentity(position, form);
    }
    // 4. The twin copy with the same copy number.
    if (IsCurrentForm(position, form)) {
        // Read once, before the twin is touched, and used for the assets of both copies.
        const bool periodCommitted = IsPeriodCommitted(position, form, kind);
        if (periodCommitted) RerunAssets(position, links.torcaa, form, kind);
        FormSet* set = position.currentSet;
        // Copies are paired by number: copy 2 of the statement goes with copy 2 of the twin. With
        // no set or a copy number of 0, the twin is left alone.
        const std::uint16_t copy = set ? CurrentFormCopyNumber(form, *set) : 0;
        // Selecting the twin's copy also sets up the lookup below, which searches from kind.twin
        // without naming a copy.
        const bool twinSelected = set && copy != 0 && SelectFormCopy(kind.twin, copy, *set) != 0;
        if (twinSelected) {
            // Only choice 3 keeps a twin in step with its statement.
            if (LongIn(Line(position, form, kind.choiceCell)) == 3) {
                FormLink* twinTorcaa = LineChild(position, kind.twin, 0, kind.torcaaLine, AnyCopyOf(kTorcaa));
                if (form == kFarming.first) {
                    // The twin's assets run with the first statement's period
                    // on every run; its own routine is not run from here.
                    RerunAssets(position, twinTorcaa, form, kind);
                } else {
                    // Outside the first farming kind, the twin's assets use the twin's own period
                    // lines, and only when the statement's period was just committed.
                    if (periodCommitted) RerunAssets(position, twinTorcaa, kind.twin, kind);
                    RunTwin(position, kind);
                }
            } else {
                ClearCells(position, kind.twin, 1, kind.twinLast);
            }
        }
    }
    // 5. Body and summary.
    RunBodies(position, form, kind, links, column);
    // 6. Requests.
    RequestKindBytes(position, kind);
    return 0;
}

// Serves both the twin's own entry point and the step in RunFirst that keeps the twin in line. It
// does not rerun or alter the first form's calculation.
std::int32_t RunTwin(FormPosition& position, const StatementKind& kind)
{
    const std::uint16_t form = kind.twin;
    if (RefuseEntry(position, form, kind, false)) return 1;
    if (form == kFarming.twin) {
        const FormLink* parent = CopyParent(position, form, 0, AnyCopyOf(kTowfrm));
        const int column = TwinColumn(parent);
        if (column != kNoColumn) FillNisa(position, form, kTowfrm, parent, column + kNisaTwinBase);
        CopyIdentity(position, form);
    }
    // Looked up after the NISA step, which selects other copies on its way.
    const StatementLinks links = FindLinks(position, form, kind, false);
    if (IsCurrentForm(position, form) && IsPeriodCommitted(position, form, kind))
        RerunAssets(position, links.torcaa, form, kind);
    // The column comes from the twin's lines, not from FirstColumn. The commission twin ignores it
    // and needs only a summary.
    RunBodies(position, form, kind, links, TwinColumn(links.summary));
    RequestKindBytes(position, kind);
    return 0;
}

}  // namespace

namespace routines {

bool ChoiceConflictsWithReturn(FormPosition& position, std::int32_t choice)
{
    if (choice != 2 && choice != 3) return false;
    // StoreYearOfDate delivers the year into a cell, so a temporary one is needed to read it back
    // as a number.
    FormCell year = MakeLongCell(0);
    StoreYearOfDate(year, Lng(position, {kTowidt, 77}));
    return Lng(position, {kTowidt, 36}) != 0 || Lng(position, {kTowtab, 5}) == LongOf(year);
}

}  // namespace routines

std::int32_t Form_toabua(FormPosition& position)
{
    return RunFirst(position, kBusiness);
}
// Running a twin directly goes through its own steps only; the first form is not run from here.
std::int32_t Form_toabuf(FormPosition& position)
{
    return RunTwin(position, kBusiness);
}
std::int32_t Form_toacoa(FormPosition& position)
{
    return RunFirst(position, kCommission);
}
std::int32_t Form_toacof(FormPosition& position)
{
    return RunTwin(position, kCommission);
}
std::int32_t Form_toafia(FormPosition& position)
{
    return RunFirst(position, kFishing);
}
std::int32_t Form_toafif(FormPosition& position)
{
    return RunTwin(position, kFishing);
}
std::int32_t Form_toafra(FormPosition& position)
{
    return RunFirst(position, kFarming);
}
std::int32_t Form_toafrf(FormPosition& position)
{
    return RunTwin(position, kFarming);
}
// Uses the same summary as Form_toafra, so its run ends in the same summary calculation.
std::int32_t Form_toafrd(FormPosition& position)
{
    return RunFirst(position, kFarmingSecond);
}
std::int32_t Form_toafri(FormPosition& position)
{
    return RunTwin(position, kFarmingSecond);
}
std::int32_t Form_toapra(FormPosition& position)
{
    return RunFirst(position, kProfessional);
}
std::int32_t Form_toaprf(FormPosition& position)
{
    return RunTwin(position, kProfessional);
}

// Works back from a NISA copy to the statement that owns it, selects that statement and runs the
// calculation on the pair. Called on its own or at the end of FillNisa. It does not call the
// statement routines, so the two directions cannot loop. Each way out returns 0, also when no
// owner is found.
std::int32_t Form_toansa(FormPosition& position)
{
    // 1. The summary line the NISA copy hangs under.
    const FormLink* parent = CopyParent(position, kToansa, 0, AnyCopyOf(0));
    // A copy that hangs under nothing has no column and so no owner.
    if (!parent) return 0;
    const std::uint16_t summaryForm = parent->key.form;
    const int line = parent->key.cell;
    // 2. Its owner: the statement of that column (first form or twin).
    const bool underFarming = summaryForm == kTowfrm;
    // Under any other summary: forms 70 and 396, the Quebec farming statement
    // and its twin, known by number only.
    const std::uint16_t firstOwner = underFarming ? kToafra : 70;
    // The two owner numbers must differ, because the final branch tells a first form from a twin
    // by comparing with firstOwner.
    const std::uint16_t twinOwner = underFarming ? kToafrf : 396;
    std::uint16_t owner = 0;
    int ownerLine = 0;
    if (line > kNisaFirstBase && line <= kNisaFirstBase + 5) {
        owner = firstOwner;
        ownerLine = line - kNisaFirstBase + 25;
    } else if (line > kNisaTwinBase && line <= kNisaTwinBase + 5) {
        owner = twinOwner;
        ownerLine = 5 * (line - kNisaTwinBase) + 69;
    } else {
        // A copy under any other summary line is left as it is.
        return 0;
    }
    // The owner is sought under the same summary copy as the NISA worksheet, so columns of
    // different copies do not mix.
    FormLink* ownerLink =
        LineChild(position, summaryForm, parent->key.copy, static_cast<std::uint16_t>(ownerLine), AnyCopyOf(owner));
    // The owner must be selected before the body runs; if that fails, the calculation is skipped.
    if (!SelectLinkedCopy(position, ownerLink)) return 0;
    // 3. The NISA calculation.
    FormCell nisa = MakeLongCell(kToansa);
    FormCell ownerCell = MakeLongCell(owner);
    // The order of the two cells differs: the NISA number comes first for a first form, the
    // owner's number first for a twin. Keep both branches when changing this call.
    if (owner == firstOwner)
        RunBody(position, CalcEntry::Calc_toansa, {&nisa, &ownerCell});
    else
        RunBody(position, CalcEntry::Calc_toansa, {&ownerCell, &nisa});
    return 0;
}

}  // namespace quillon
