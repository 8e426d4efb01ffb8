// The capital-cost tree below a statement: the schedule that totals its
// worksheets, the asset lists, the class worksheet with its two columns, the
// term-class and capped-cost worksheets and the single assets. A change
// reruns the tree upward: asset, list, worksheet, schedule.
#include "formroutines/capital_cost_routines.h"

#include "core/cells/cell_library.h"
#include "core/model/form_link.h"
#include "core/model/form_numbers.h"
#include "core/model/form_registry.h"
#include "engine/amount_helpers.h"
#include "formroutines/asset_schedule_routines.h"
#include "formroutines/routine_support.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillon {

using namespace forms;

namespace {

using namespace routines;

// The constant is a reciprocal, so proration is written as amount times days times kOneDay. For 73
// days the factor is 0.2.
constexpr double kOneDay = 0.0027397260273972603;  // 1/365, multiplied by

// ---------------------------------------------------------------------------
// Shared steps

struct OwnerPeriod {
    // Both bounds are day numbers and both belong to the period, as the inPeriod tests below use
    // them with less-or-equal on each side.
    std::int32_t start = 0;
    std::int32_t end = 0;
    // Counts both end days in the fallback: last minus first plus 1, so days 100 to 464 give 365.
    // The allowance formulas prorate when this is below 365.
    std::int32_t days = 0;
};

// The owning statement's fiscal period of the current copy of `form`; the
// return period (towtab 1 and 2) stands until the owner's is known.
OwnerPeriod OwnerPeriodOf(FormPosition& p, std::uint16_t form)
{
    // The four cells below are passed by address and read back after the call. Seeding them with
    // the return period is what makes that period the fallback when the call leaves them as they
    // are.
    const std::int32_t first = Lng(p, {kTowtab, 1});
    const std::int32_t last = Lng(p, {kTowtab, 2});
    FormCell owner = MakeLongCell(form);
    FormCell start = MakeLongCell(first);
    FormCell end = MakeLongCell(last);
    FormCell days = MakeLongCell(last - first + 1);
    RunBody(p, CalcEntry::GetOwnerFiscalPeriod, {&owner, &start, &end, &days});
    return {start.longValue, end.longValue, days.longValue};
}

// The requests of the worksheet group, the owner's name text and the period.
OwnerPeriod StartWorksheet(FormPosition& p, std::uint16_t form, std::uint16_t nameCell)
{
    // The group request goes out first, before the name and the period. A nameCell of 0 skips the
    // name step, and so does a copy without that cell, but the period is returned in either case.
    FormCell number = MakeLongCell(form);
    RunBody(p, CalcEntry::Calc_towclsGroup, {&number});
    if (nameCell != 0) {
        if (FormCell* name = Line(p, form, nameCell)) {
            FormCell owner = MakeLongCell(form);
            RunBody(p, CalcEntry::SetOwnerStatementText, {&owner, name});
        }
    }
    return OwnerPeriodOf(p, form);
}

// The rates of both columns (cells 1 and 40) follow the class text of cell
// 2: when the class is committed, and on any run while the first column's
// rate is still 0 (a class typed before the rate was looked up, or a return
// saved that way). An overridden rate stays; an unknown class clears the
// rates only when it is committed.
void RatesFollowClass(FormPosition& p, std::uint16_t form, const OwnerPeriod& period)
{
    FormCell* className = Line(p, form, 2);
    if (!className) return;
    // An uncommitted run goes on just when cell 1 is still 0. A rate of 20 in cell 1 therefore
    // ends the routine here until the class text is committed again.
    const bool committed = IsCommitted(p, form, 2);
    if (!committed && Amt(p, {form, 1}) != 0.0) return;
    FormCell rate = MakeAmountCell(0.0);
    FormCell start = MakeLongCell(period.start);
    FormCell end = MakeLongCell(period.end);
    RunBody(p, CalcEntry::CcaRateOfClassText, {&rate, className, &start, &end});
    // Lookup found nothing on an ordinary run: both rate cells are left alone, so a rate held in
    // cell 40 survives. On commit the same zero falls through and is stored in both.
    if (!committed && AmountOf(rate) == 0.0) return;
    Store(p, {form, 1}, AmountOf(rate));
    Store(p, {form, 40}, AmountOf(rate));
}

// A cell of the copy a link's key names, on the key's side.
FormCell* LinkedCell(FormPosition& p, const FormLink* link, std::uint16_t cell)
{
    // A null link gives a null cell, which lets callers chain the result of a parent search
    // without testing it first. Side 1 reads the spouse's set, any other side the taxpayer's.
    // Reading this way selects no copy, so the current worksheet stays current.
    if (!link) return nullptr;
    FormSet* set = link->key.side == 1 ? p.spouseSet : p.taxpayerSet;
    return set ? CellAt(link->key.form, cell, link->key.copy, *set) : nullptr;
}

// The schedule above the current copy of `form` recomputed on the parent
// link's side; the position returns to its side afterwards. The parent
// link, null when the worksheet hangs below no schedule.
const FormLink* RunParentSchedule(FormPosition& p, std::uint16_t form)
{
    const FormLink* parent = CopyParent(p, form, 0, AnyCopyOf(kTorcaa));
    if (!parent) return nullptr;
    // The side is saved before the switch because Form_torcaa clears and sums through the position
    // itself. Returning without restoring it would leave the calling worksheet reading and storing
    // on the schedule's side.
    const int side = CurrentSideOf(p);
    SetPositionSide(parent->key.side, p);
    // If the schedule copy cannot be selected, the recomputation is skipped but the link is still
    // returned. Callers can then read the schedule's cells as they stood.
    if (SelectLinkedCopy(p, parent)) Form_torcaa(p);
    SetPositionSide(side, p);
    return parent;
}

bool Yes(FormPosition& p, std::uint16_t form, std::uint16_t cell)
{
    return IsYesCell(Line(p, form, cell));
}

// This is not the opposite of Yes: a missing cell gives false here. Form_towfa tests both, so that
// an unanswered cell counts as neither.
bool No(FormPosition& p, std::uint16_t form, std::uint16_t cell)
{
    const FormCell* c = Line(p, form, cell);
    return c && IsNo(*c);
}

// Writes an explicit N for false instead of leaving the cell blank, because the list and asset
// routines treat a blank answer as unknown.
void StoreYesNo(FormPosition& p, std::uint16_t form, std::uint16_t cell, bool yes)
{
    StoreTextInto(Line(p, form, cell), yes ? "Y" : "N");
}

// The first targets of the copy's line entries, in the graph's order; an
// entry without a target is skipped.
std::vector<const FormLink*> LinkedCopies(FormPosition& p, std::uint16_t form)
{
    // The vector borrows its pointers from the link graph and owns nothing. It comes back empty
    // when there is no current set, no current copy or no node for the copy, so callers simply add
    // up nothing.
    std::vector<const FormLink*> targets;
    FormSet* set = p.currentSet;
    const std::uint16_t copy = set ? CurrentFormCopyNumber(form, *set) : 0;
    if (copy == 0) return targets;
    const FormLink* node = GetCopyLinkNode(*set, Location{form, copy, 0, static_cast<std::int16_t>(CurrentSideOf(p))});
    if (!node) return targets;
    for (const FormLink* entry : node->children) {
        if (!entry->children.empty()) targets.push_back(entry->children.front());
    }
    return targets;
}

// An amount of the worksheet copy that a target names, read on the side
// its link names.
double TargetAmount(FormPosition& p, const FormLink* target, std::uint16_t cell)
{
    // The cell is addressed by the copy and side in the link's key, so a sum over many worksheets
    // moves no selection and needs none restored.
    return AmountIn(LinkedCell(p, target, cell));
}

// Reads, adds and stores back, so the target has to be cleared once before a run of additions.
// Without that, each recalculation would add on top of the previous total.
void AddInto(FormPosition& p, CellRef target, double amount)
{
    Store(p, target, Amt(p, target) + amount);
}

// ---------------------------------------------------------------------------
// The schedule

enum class When { kAlways, kPositive, kNotYes, kYes };

// One schedule cell and the cell each worksheet kind adds into it (0:
// nothing).
struct ScheduleSum {
    // The target cell on the schedule. The three source columns are alternatives: one worksheet
    // uses the column of its own kind, and the condition is tested for that worksheet's amount or
    // answer, not for the finished total.
    std::uint16_t cell;
    std::uint16_t fromClass;
    std::uint16_t fromTerm;
    std::uint16_t fromCapped;
    When when;
};

// One source cell may feed several rows. Cell 21 of a class worksheet goes into 39 and 41, into 48
// when positive, and into either 50 or 51 by its yes/no answer. With -200 in cell 21 and a yes,
// rows 39, 41 and 51 change by -200 while 48 and 50 are skipped.
constexpr std::array<ScheduleSum, 27> kScheduleSums{{
    {.cell = 24, .fromClass = 3, .fromTerm = 3, .fromCapped = 3, .when = When::kAlways},
    {.cell = 25, .fromClass = 4, .fromTerm = 4, .fromCapped = 4, .when = When::kAlways},
    {.cell = 26, .fromClass = 5, .fromTerm = 5, .fromCapped = 5, .when = When::kAlways},
    {.cell = 27, .fromClass = 6, .fromTerm = 6, .fromCapped = 0, .when = When::kAlways},
    {.cell = 28, .fromClass = 7, .fromTerm = 7, .fromCapped = 7, .when = When::kAlways},
    {.cell = 29, .fromClass = 8, .fromTerm = 8, .fromCapped = 8, .when = When::kAlways},
    {.cell = 30, .fromClass = 9, .fromTerm = 9, .fromCapped = 9, .when = When::kAlways},
    {.cell = 31, .fromClass = 10, .fromTerm = 10, .fromCapped = 10, .when = When::kAlways},
    {.cell = 32, .fromClass = 11, .fromTerm = 11, .fromCapped = 11, .when = When::kAlways},
    {.cell = 33, .fromClass = 13, .fromTerm = 13, .fromCapped = 13, .when = When::kAlways},
    {.cell = 34, .fromClass = 0, .fromTerm = 10, .fromCapped = 0, .when = When::kAlways},
    {.cell = 35, .fromClass = 0, .fromTerm = 0, .fromCapped = 10, .when = When::kAlways},
    {.cell = 36, .fromClass = 10, .fromTerm = 0, .fromCapped = 0, .when = When::kAlways},
    {.cell = 37, .fromClass = 0, .fromTerm = 21, .fromCapped = 0, .when = When::kAlways},
    {.cell = 38, .fromClass = 0, .fromTerm = 0, .fromCapped = 21, .when = When::kAlways},
    {.cell = 39, .fromClass = 21, .fromTerm = 0, .fromCapped = 0, .when = When::kAlways},
    {.cell = 41, .fromClass = 21, .fromTerm = 21, .fromCapped = 21, .when = When::kAlways},
    {.cell = 42, .fromClass = 0, .fromTerm = 7, .fromCapped = 0, .when = When::kAlways},
    {.cell = 43, .fromClass = 43, .fromTerm = 0, .fromCapped = 0, .when = When::kAlways},
    {.cell = 44, .fromClass = 44, .fromTerm = 0, .fromCapped = 0, .when = When::kAlways},
    {.cell = 45, .fromClass = 45, .fromTerm = 0, .fromCapped = 0, .when = When::kAlways},
    {.cell = 46, .fromClass = 46, .fromTerm = 0, .fromCapped = 0, .when = When::kAlways},
    {.cell = 47, .fromClass = 47, .fromTerm = 0, .fromCapped = 0, .when = When::kAlways},
    {.cell = 48, .fromClass = 21, .fromTerm = 21, .fromCapped = 21, .when = When::kPositive},
    {.cell = 49, .fromClass = 36, .fromTerm = 33, .fromCapped = 31, .when = When::kAlways},
    {.cell = 50, .fromClass = 21, .fromTerm = 21, .fromCapped = 21, .when = When::kNotYes},
    {.cell = 51, .fromClass = 21, .fromTerm = 21, .fromCapped = 0, .when = When::kYes},
}};

// The worksheet's yes/no cell that splits cell 21 (0: none, never yes).
std::uint16_t SplitCellOf(std::uint16_t form)
{
    // The class worksheet's cell 39 and the term worksheet's cell 24 also make those worksheets
    // claim their whole balance. The capped worksheet gets 0 and so always lands in row 50.
    return form == kTowcls ? 39 : form == kTowli ? 24 : 0;
}

}  // namespace

// Rebuilds the totals from zero out of the linked worksheets, so it can run any number of times
// with the same result. Form_towli relies on that and runs it twice in one pass. It calls no
// worksheet routine, which keeps the upward chain from looping back.
std::int32_t Form_torcaa(FormPosition& p)
{
    // The range covers every row of kScheduleSums, 24 to 51. A new row outside it would have to be
    // cleared too, or it would grow with each run.
    ClearCells(p, kTorcaa, 24, 51);
    for (const FormLink* target : LinkedCopies(p, kTorcaa)) {
        const std::uint16_t form = target->key.form;
        // Other kinds of linked form must be dropped here, since the source choice below treats
        // whatever is neither kTowcls nor kTowli as a capped worksheet.
        if (form != kTowcls && form != kTowli && form != kTowpv) continue;
        const std::uint16_t split = SplitCellOf(form);
        const bool yes = split != 0 && IsYesCell(LinkedCell(p, target, split));
        for (const ScheduleSum& sum : kScheduleSums) {
            const std::uint16_t source = form == kTowcls  ? sum.fromClass
                                         : form == kTowli ? sum.fromTerm
                                                          : sum.fromCapped;
            if (source == 0) continue;
            const double amount = TargetAmount(p, target, source);
            // The three conditions work per worksheet. With amounts of 500 and -200, a kPositive
            // row receives 500, whereas an unconditional row receives 300.
            if ((sum.when == When::kPositive && !(amount > 0.0)) || (sum.when == When::kNotYes && yes) ||
                (sum.when == When::kYes && !yes))
                continue;
            AddInto(p, {kTorcaa, sum.cell}, amount);
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Asset lists

namespace {

// Sub-class texts of the assets: the request byte and the class worksheet's
// cell that totals them.
struct SubClass {
    std::string_view text;
    int byte;
    std::uint16_t cell;
};

// Cells 43 to 47 are the range Form_torfa clears before it totals, and the schedule picks up the
// same five numbers from each class worksheet. An entry with a cell outside that range would not
// be reset between runs.
constexpr std::array<SubClass, 5> kSubClasses{{
    {"3A", 39, 43},
    {"3B", 40, 44},
    {"4B", 41, 45},
    {"12", 38, 46},
    {"13", 92, 47},
}};

}  // namespace

// Totals the list from its linked assets, adds the sub-class amounts straight into the class
// worksheet above, then runs that worksheet, which in turn runs the schedule. Additions go to
// cells 8 and 9, dispositions to cell 10.
std::int32_t Form_torfa(FormPosition& p)
{
    FormSet* set = p.currentSet;
    if (!set) return 0;
    // The class copy has to be selected before its cells 43 to 47 are cleared and filled, because
    // those stores go to the current copy. A list without a class above still gets its own totals;
    // just the class steps are skipped.
    const FormLink* parent = CopyParent(p, kTorfa, 0, AnyCopyOf(kTowcls));
    const bool hasClass = parent && SelectLinkedCopy(p, parent);
    // Kept so the asset that started the run is the current copy again at the end.
    const std::uint16_t asset = CurrentFormCopyNumber(kTowfa, *set);
    ClearCells(p, kTorfa, 8, 10);
    if (hasClass) ClearCells(p, kTowcls, 43, 47);
    // These bounds are the return period. The answers in cells 21 and 22 of an asset come from
    // Form_towfa, which compares with the owner's fiscal period, so the sub-class totals and the
    // list totals can follow different dates.
    const std::int32_t yearStart = Lng(p, {kTowtab, 1});
    const std::int32_t yearEnd = Lng(p, {kTowtab, 2});
    for (const FormLink* target : LinkedCopies(p, kTorfa)) {
        if (target->key.form != kTowfa) continue;
        auto cell = [&](std::uint16_t n) { return LinkedCell(p, target, n); };
        const FormCell* acquired = cell(21);
        const FormCell* disposed = cell(22);
        const bool acquiredYes = acquired && IsYes(*acquired);
        const bool disposedYes = disposed && IsYes(*disposed);
        const bool acquiredNo = acquired && IsNo(*acquired);
        const bool disposedNo = disposed && IsNo(*disposed);
        // Both answers must be filled in before an asset counts. Acquired yes with disposed blank
        // adds nothing, while yes to both counts the asset as an addition and as a disposition.
        const bool addition = acquiredYes && (disposedNo || disposedYes);
        const bool disposition = disposedYes && (acquiredYes || acquiredNo);
        if (addition) {
            const FormCell* route = cell(8);
            // An explicit no in cell 8 sends the cost to list cell 8; a yes, a blank or a missing
            // cell sends it to cell 9. Form_towcls carries cell 9 into its cell 32, which is
            // subject to the half-year step, and cell 8 into 34, which is not.
            AddInto(p, {kTorfa, static_cast<std::uint16_t>(route && IsNo(*route) ? 8 : 9)}, AmountIn(cell(19)));
        }
        if (disposition) AddInto(p, {kTorfa, 10}, AmountIn(cell(20)));
        for (const SubClass& sub : kSubClasses) {
            // The sub-class text must match exactly. An asset coded 3A with 1000 in cell 12 and
            // 200 in cell 14 adds 800 to class cell 43.
            if (TextIn(cell(5)) != sub.text) continue;
            const std::int32_t date = LongIn(cell(10));
            // Both ends of the period count. An empty date reads as a low number and stays out of
            // a real period.
            if (hasClass && date >= yearStart && date <= yearEnd)
                AddInto(p, {kTowcls, sub.cell}, AmountIn(cell(12)) - AmountIn(cell(14)));
        }
    }
    // Every run, so that a removed or re-coded asset still re-totals the
    // investment tax credit.
    Request(p, {42, 38, 39, 40, 41, 92});
    // Runs after the list cells are final, because Form_towcls copies cells 8, 9 and 10 of this
    // list into its own inputs.
    if (hasClass) Form_towcls(p);
    if (asset != 0) SelectFormCopy(kTowfa, asset, *set);
    return 0;
}

namespace {

// One body for two list forms with the same layout: asset cells 4 and 9 are summed into list cells
// 6 and 11. Assets with 300 and 200 in cell 4 give 500 in cell 6. The term worksheet above is then
// run and the asset selected again.
std::int32_t TermAssetList(FormPosition& p, std::uint16_t list)
{
    FormSet* set = p.currentSet;
    if (!set) return 0;
    const std::uint16_t asset = CurrentFormCopyNumber(kTowfaa, *set);
    Store(p, {list, 6}, 0.0);
    Store(p, {list, 11}, 0.0);
    for (const FormLink* target : LinkedCopies(p, list)) {
        if (target->key.form != kTowfaa) continue;
        AddInto(p, {list, 6}, TargetAmount(p, target, 4));
        AddInto(p, {list, 11}, TargetAmount(p, target, 9));
    }
    // A list that hangs below no term worksheet keeps its new totals and the run stops there.
    const FormLink* parent = CopyParent(p, list, 0, AnyCopyOf(kTowli));
    if (parent && SelectLinkedCopy(p, parent)) Form_towli(p);
    if (asset != 0) SelectFormCopy(kTowfaa, asset, *set);
    return 0;
}

}  // namespace

std::int32_t Form_torfaa(FormPosition& p)
{
    return TermAssetList(p, kTorfaa);
}

// Form_towfaa runs this right after Form_torfaa, on the copy with the same number.
std::int32_t Form_torfaz(FormPosition& p)
{
    return TermAssetList(p, kTorfaz);
}

// ---------------------------------------------------------------------------
// The class worksheet

namespace {

// The cells of one column of the class worksheet.
struct ClassColumn {
    // Holding cell numbers instead of amounts lets one set of functions compute both columns.
    // Whatever they read or store goes through these fields, except the shared answer in cell 39.
    std::uint16_t base;  // base amount of the special classes
    std::uint16_t rate;  // rate in percent of the other classes
    std::uint16_t opening, deduction1, deduction2, addition, list1, list2, dispositions;
    // These are filled in this order, each from the ones before it. The allowance is a copy of
    // computed and is what closing subtracts, even where the business share claims less.
    std::uint16_t balance, halfYear, allowanceBase, computed, allowance, closing;
};

constexpr ClassColumn kClassFirst{.base = 24,
                                  .rate = 1,
                                  .opening = 3,
                                  .deduction1 = 26,
                                  .deduction2 = 28,
                                  .addition = 30,
                                  .list1 = 32,
                                  .list2 = 34,
                                  .dispositions = 6,
                                  .balance = 7,
                                  .halfYear = 8,
                                  .allowanceBase = 9,
                                  .computed = 36,
                                  .allowance = 51,
                                  .closing = 11};
constexpr ClassColumn kClassSecond{.base = 25,
                                   .rate = 40,
                                   .opening = 14,
                                   .deduction1 = 27,
                                   .deduction2 = 29,
                                   .addition = 31,
                                   .list1 = 33,
                                   .list2 = 35,
                                   .dispositions = 17,
                                   .balance = 18,
                                   .halfYear = 19,
                                   .allowanceBase = 20,
                                   .computed = 37,
                                   .allowance = 52,
                                   .closing = 22};

// Compared with the whole text of cell 2, so a class typed with a suffix or a blank is treated as
// an ordinary rate class.
constexpr std::array<std::string_view, 4> kSpecialClasses{"24", "27", "29", "34"};

double Rounded(double x)
{
    return RoundToCents(x);
}

// The allowance of the special classes into the column's computed cell.
void SpecialClassAllowance(FormPosition& p, const ClassColumn& c, std::int32_t days)
{
    auto a = [&](std::uint16_t n) { return Amt(p, {kTowcls, n}); };
    const CellRef computed{kTowcls, c.computed};
    // The list totals and the second deduction are left out of this figure; the lists are brought
    // in further down at their own rates.
    const double w1 = Rounded(a(c.opening) + a(c.addition) - a(c.dispositions) - a(c.deduction1));
    // What remains of w1 above three quarters of the base amount, floored at zero.
    double w3 = Rounded(w1 - Rounded(0.75 * a(c.base)));
    if (w3 < 0.0) w3 = 0.0;
    const double w2 = Rounded(w3 + Rounded(a(c.base) * 0.5));
    // Takes the smaller of w1 and w2. With a base of 1000 and w1 of 1000, w3 is 250 and w2 is 750,
    // so 750 is stored. With w1 of 400, w3 is 0 and w2 is 500, so the 400 is stored.
    Store(p, computed, w1 < w2 ? w1 : w2);
    const double magnitude = w1 < 0.0 ? -w1 : w1;
    // Capped at 365 so that a period of 366 days does not give more than a full year's allowance.
    const std::int32_t n = days < 365 ? days : 365;
    const double list1 = a(c.list1);
    const double list2 = a(c.list2);
    if (list1 > 0.0 || list2 > 0.0) {
        if (w1 < 0.0) {
            const double added = Rounded(list2 + list1);
            // The list amounts first make up the negative w1. With w1 at -300, list1 at 400 and
            // list2 at 600, added is 1000 and 700 is left.
            if (added >= magnitude) {
                Store(p, computed, added - magnitude);
                // The larger list decides the rate for the whole remainder, and a tie takes one
                // half. The 700 above, with list2 the larger, gives 350 for a full year.
                Store(p, computed, list2 < list1 ? Amt(p, computed) * 0.25 : Amt(p, computed) * 0.5);
                Store(p, computed, n * Amt(p, computed) * kOneDay);
            } else {
                // The lists do not cover the shortfall, so the negative rest is stored as it is
                // and not prorated: -300 with 100 added leaves -200.
                Store(p, computed, added + w1);
            }
        } else {
            const double quarter = Rounded(list1 * 0.25);
            const double half = Rounded(list2 * 0.5);
            // Adds a quarter of list1 and half of list2 to the amount already stored. With 750
            // stored, 400 in list1 and 200 in list2 the result is 950, which 182 days then reduce
            // to 473.70.
            Store(p, computed, half + quarter + Amt(p, computed));
            Store(p, computed, n * Amt(p, computed) * kOneDay);
        }
    } else if (days < 365) {
        Store(p, computed, days * Amt(p, computed) * kOneDay);
    }
}

void RateClassAllowance(FormPosition& p, const ClassColumn& c, std::int32_t days)
{
    const CellRef computed{kTowcls, c.computed};
    // The rate is in percent, so the product is scaled by 0.01 in the next step. A rate of 20 on
    // 10000 gives 200000, then 2000, and 182 days bring it to 997.26.
    Store(p, computed, Amt(p, {kTowcls, c.rate}) * Amt(p, {kTowcls, c.allowanceBase}));
    Store(p, computed, 0.01 * Amt(p, computed));
    if (days < 365) Store(p, computed, days * Amt(p, computed) * kOneDay);
}

// Works down one column, each store feeding the next. Opening 10000, list1 4000 and dispositions
// 1000 give a balance of 13000, a half-year amount of 1500 and an allowance base of 11500. At 20
// percent for a full year the allowance is 2300 and the closing amount 10700.
void ClassColumnRun(FormPosition& p, const ClassColumn& c, std::int32_t days, bool special)
{
    auto a = [&](std::uint16_t n) { return Amt(p, {kTowcls, n}); };
    Store(
        p, {kTowcls, c.balance},
        a(c.opening) + a(c.addition) + a(c.list1) + a(c.list2) - a(c.deduction1) - a(c.deduction2) - a(c.dispositions));
    // One answer serves both columns. A yes drops the half-year amount and also makes the branch
    // below claim the whole allowance base, which leaves a closing amount of zero.
    const bool noHalfYear = Yes(p, kTowcls, 39);
    // Just list1 is netted against the dispositions; list2 additions enter the balance in full.
    // Dispositions above list1 make the net negative, and the half-year amount is then 0.
    const double net = Rounded(a(c.list1) - a(c.dispositions));
    Store(p, {kTowcls, c.halfYear}, net < 0.0 || noHalfYear ? 0.0 : net * 0.5);
    Store(p, {kTowcls, c.allowanceBase}, a(c.balance) - a(c.halfYear));
    // A negative balance becomes a negative allowance of the same size, so -500 closes at 0. This
    // test has to come before the others, since the allowance formulas expect a positive base.
    if (a(c.balance) < 0.0)
        Copy(p, {kTowcls, c.computed}, {kTowcls, c.balance});
    else if (a(c.allowanceBase) <= 0.0 || noHalfYear)
        Copy(p, {kTowcls, c.computed}, {kTowcls, c.allowanceBase});
    else if (special)
        SpecialClassAllowance(p, c, days);
    else
        RateClassAllowance(p, c, days);
    Copy(p, {kTowcls, c.allowance}, {kTowcls, c.computed});
    // Subtracts the full allowance in cell 51 or 52. The business share claimed in cell 10 or 21
    // does not raise the closing amount.
    Store(p, {kTowcls, c.closing}, a(c.balance) - a(c.allowance));
}

// The business share of class 10 (cells 41 and 42) of one column.
void BusinessUse(FormPosition& p, std::uint16_t computed, std::uint16_t share, std::uint16_t claimed,
                 std::uint16_t allowance, bool applies)
{
    if (applies) {
        // The casts keep this from being an integer division, which would give 0 for any share
        // below one. With 12000 in cell 41 and 20000 in cell 42 the fraction is 0.6, and a
        // computed 2000 yields a claim of 1200. The caller has checked that cell 42 is not zero.
        const double fraction = static_cast<double>(Lng(p, {kTowcls, 41})) / static_cast<double>(Lng(p, {kTowcls, 42}));
        Store(p, {kTowcls, share}, Amt(p, {kTowcls, computed}) * fraction);
        Copy(p, {kTowcls, claimed}, {kTowcls, share});
    } else {
        Store(p, {kTowcls, share}, 0.0);
        // Without a business share the claim is the full allowance, and the share cell is zeroed
        // so that an earlier share does not linger.
        Copy(p, {kTowcls, claimed}, {kTowcls, allowance});
    }
}

}  // namespace

// Gathers the inputs, mirrors them into the second column, computes both columns, applies the
// business share and then reruns the schedule. Form_torfa calls this after selecting the class
// copy above the list, so it works on whichever class copy is current.
std::int32_t Form_towcls(FormPosition& p)
{
    if (!p.currentSet || !Line(p, kTowcls, 2)) return 0;
    const OwnerPeriod period = StartWorksheet(p, kTowcls, 38);
    RatesFollowClass(p, kTowcls, period);
    auto a = [&](std::uint16_t n) { return Amt(p, {kTowcls, n}); };
    // Addition less the two deductions: with 500 in cell 30, 100 in 26 and 50 in 28 the result is
    // 350.
    Store(p, {kTowcls, 5}, -(a(28) - a(30) + a(26)));
    // The second column starts from the first column's inputs. This must precede the second
    // ClassColumnRun, which reads the copies, and cells 14 and up are otherwise separate from the
    // first column.
    for (auto [to, from] : {std::pair{25, 24}, {14, 3}, {27, 26}, {29, 28}, {31, 30}})
        Copy(p, {kTowcls, static_cast<std::uint16_t>(to)}, {kTowcls, static_cast<std::uint16_t>(from)});
    const FormLink* list = LineChild(p, kTowcls, 0, 32, AnyCopyOf(kTorfa));
    if (list && SelectLinkedCopy(p, list)) {
        CopyInto(Line(p, kTowcls, 32), LinkedCell(p, list, 9));
        CopyInto(Line(p, kTowcls, 34), LinkedCell(p, list, 8));
        CopyInto(Line(p, kTowcls, 6), LinkedCell(p, list, 10));
    } else {
        // With no list linked the inputs go to zero, so removing a list also removes its amounts
        // from the balance.
        for (std::uint16_t n : {32, 34, 6}) Store(p, {kTowcls, n}, 0.0);
    }
    Store(p, {kTowcls, 4}, a(34) + a(32));
    // Done apart from the earlier mirroring because cells 32, 34 and 6 have just received their
    // values from the list.
    Copy(p, {kTowcls, 33}, {kTowcls, 32});
    Copy(p, {kTowcls, 35}, {kTowcls, 34});
    Copy(p, {kTowcls, 17}, {kTowcls, 6});
    Store(p, {kTowcls, 15}, a(35) + a(33));
    Store(p, {kTowcls, 16}, -(a(29) - a(31) + a(27)));
    const std::string_view className = TextIn(Line(p, kTowcls, 2));
    bool special = false;
    for (std::string_view s : kSpecialClasses) special = special || className == s;
    ClassColumnRun(p, kClassFirst, period.days, special);
    ClassColumnRun(p, kClassSecond, period.days, special);
    // Both quantities must be nonzero, which also protects the division in BusinessUse. In every
    // class but 10 the claim equals the allowance.
    const bool business = Lng(p, {kTowcls, 41}) != 0 && Lng(p, {kTowcls, 42}) != 0 && className == "10";
    // Needs the results of both column runs and fills cells 10 and 21, the claims that the
    // schedule totals.
    BusinessUse(p, 36, 49, 10, 51, business);
    BusinessUse(p, 37, 50, 21, 52, business);
    // The change in the balance before the allowance, in effect cell 7 less cell 3; cell 23 does
    // the same for the second column.
    Store(p, {kTowcls, 13}, a(34) - a(26) - a(28) - a(6) + a(32) + a(30));
    Store(p, {kTowcls, 23}, a(35) - a(27) - a(29) - a(17) + a(33) + a(31));
    // Comes last because the schedule reads this copy's finished cells.
    RunParentSchedule(p, kTowcls);
    return 0;
}

// ---------------------------------------------------------------------------
// The term-class worksheet

std::int32_t routines::BoundedTermYears(std::int32_t first, std::int32_t last)
{
    // Counts calendar months between the two dates. Callers pass the day after the end date, so a
    // term from 1 January 2000 to 31 December 2009 arrives as 1 January 2010 and gives 120 months,
    // or 10 years.
    std::int32_t months =
        12 * (YearOfDayNumber(last) - YearOfDayNumber(first)) - MonthOfDayNumber(first) + MonthOfDayNumber(last);
    // An unfinished last month does not count: 15 March 2000 to 10 March 2010 is 119 months, which
    // the division cuts to 9 years.
    if (DayOfDayNumber(last) - DayOfDayNumber(first) < 0) --months;
    const std::int32_t years = months / 12;
    // The result lies between 5 and 40, so even an end date before the start yields 5. Callers
    // that want no term at all have to store 0 themselves.
    return years < 5 ? 5 : years > 40 ? 40 : years;
}

namespace {

struct TermColumn {
    // The prior amount and the additions are spread over the term, the list total is added whole,
    // and the balance caps the result.
    std::uint16_t balance, opening, yesCell, additions, prior, listTotal, dispositions, computed;
};

constexpr TermColumn kTermFirst{.balance = 7,
                                .opening = 3,
                                .yesCell = 24,
                                .additions = 29,
                                .prior = 31,
                                .listTotal = 27,
                                .dispositions = 6,
                                .computed = 33};
constexpr TermColumn kTermSecond{.balance = 18,
                                 .opening = 14,
                                 .yesCell = 24,
                                 .additions = 30,
                                 .prior = 32,
                                 .listTotal = 28,
                                 .dispositions = 17,
                                 .computed = 34};

// The allowance of one term-class column into its computed cell; T is the
// schedule's total balance of its term-class worksheets.
void TermAllowance(FormPosition& p, const TermColumn& c, double total, std::int32_t days)
{
    auto a = [&](std::uint16_t n) { return Amt(p, {kTowli, n}); };
    const CellRef computed{kTowli, c.computed};
    // Form_towli sets the term before calling this; it is 0 when the worksheet has no end date.
    const std::int32_t term = Lng(p, {kTowli, 26});
    // The tests are taken in this order; the first and third give nothing.
    if (a(c.balance) < 0.0 && a(c.opening) < 0.0 && total > 0.0) {  // NOLINT(bugprone-branch-clone)
        Store(p, computed, 0.0);
    } else if (total < 0.0 || Yes(p, kTowli, 24)) {
        // Taking the balance as the allowance makes the closing amount zero. The total covers the
        // schedule's term worksheets together, so this one may have a positive balance of its own
        // and still come here.
        Copy(p, computed, {kTowli, c.balance});
    } else if (term == 0) {
        // Keeps the division by the term below from running with zero.
        Store(p, computed, 0.0);
    } else {
        // The additions are placed in the computed cell as working space, floored at zero and then
        // halved. With additions 2000, prior 9000, a term of 10 and a list total of 500, the
        // result is (1000 + 9000) / 10 + 500 = 1500. A period of 200 days reduces that to 821.92.
        Copy(p, computed, {kTowli, c.additions});
        FloorAtZero(p, CellOn(p, computed));
        Store(p, computed, (0.5 * Amt(p, computed) + a(c.prior)) / term + a(c.listTotal));
        if (days < 365) Store(p, computed, days * Amt(p, computed) * kOneDay);
    }
    // Limits the allowance to the balance: 1500 against a balance of 1200 becomes 1200. The limit
    // is not applied when the balance or the allowance is negative or when the column has
    // dispositions.
    if (a(c.balance) >= 0.0 && Amt(p, computed) >= 0.0 && a(c.dispositions) == 0.0)
        StoreSmaller(p, CellOn(p, computed), CellOn(p, {kTowli, c.balance}), CellOn(p, computed));
}

}  // namespace

// Needs the schedule both before and after its allowance: the allowance depends on the schedule's
// total balance, and the schedule in turn totals the claims. Balances are therefore stored first,
// and the schedule is run once between the two halves and once at the end.
std::int32_t Form_towli(FormPosition& p)
{
    if (!p.currentSet || !Line(p, kTowli, 25)) return 0;
    const OwnerPeriod period = StartWorksheet(p, kTowli, 35);
    auto a = [&](std::uint16_t n) { return Amt(p, {kTowli, n}); };
    // The list's cells 6 and 11 feed the first and second column separately, and both become zero
    // when no list is linked.
    const FormLink* list = LineChild(p, kTowli, 0, 27, AnyCopyOf(kTorfaa));
    if (list && SelectLinkedCopy(p, list)) {
        CopyInto(Line(p, kTowli, 27), LinkedCell(p, list, 6));
        CopyInto(Line(p, kTowli, 28), LinkedCell(p, list, 11));
    } else {
        Store(p, {kTowli, 27}, 0.0);
        Store(p, {kTowli, 28}, 0.0);
    }
    const std::int32_t end = Lng(p, {kTowli, 25});
    // An empty end date stores a term of 0, which bypasses the minimum of 5 years. Adding 1 makes
    // the end date itself part of the term.
    StoreLongInto(Line(p, kTowli, 26), end == 0 ? 0 : BoundedTermYears(period.start, end + 1));
    Store(p, {kTowli, 4}, a(31) + a(29));
    Store(p, {kTowli, 8}, 0.5 * a(29) - a(5));
    // Mirrors the first column's inputs, and has to run before cells 15, 18 and 19 are computed
    // from the copies.
    for (auto [to, from] : {std::pair{32, 31}, {16, 5}, {14, 3}, {30, 29}, {17, 6}})
        Copy(p, {kTowli, static_cast<std::uint16_t>(to)}, {kTowli, static_cast<std::uint16_t>(from)});
    Store(p, {kTowli, 15}, a(32) + a(30));
    Store(p, {kTowli, 19}, a(30) * 0.5 - a(16));
    Store(p, {kTowli, 7}, a(31) - a(6) + a(29) + a(5) + a(3));
    Store(p, {kTowli, 9}, a(7) - a(8));
    Store(p, {kTowli, 18}, a(32) - a(17) + a(30) + a(16) + a(14));
    Store(p, {kTowli, 20}, a(18) - a(19));
    // Cell 7 of this copy is already stored, so the schedule's cell 42 read next includes the new
    // balance. Without this run the sign tests in TermAllowance would use the previous total.
    const FormLink* parent = RunParentSchedule(p, kTowli);
    const double total = AmountIn(LinkedCell(p, parent, 42));
    TermAllowance(p, kTermFirst, total, period.days);
    Copy(p, {kTowli, 10}, {kTowli, 33});
    Store(p, {kTowli, 11}, a(7) - a(10));
    // The balance without its opening amount, that is cell 7 less cell 3.
    Store(p, {kTowli, 13}, a(5) - a(6) + a(29) + a(31));
    TermAllowance(p, kTermSecond, total, period.days);
    Copy(p, {kTowli, 21}, {kTowli, 34});
    Store(p, {kTowli, 22}, a(18) - a(21));
    Store(p, {kTowli, 23}, a(16) - a(17) + a(30) + a(32));
    // The claims in cells 10 and 21 and the closing amounts were stored after the first run, so
    // the schedule is totalled again to take them in.
    RunParentSchedule(p, kTowli);
    return 0;
}

// ---------------------------------------------------------------------------
// The capped-cost asset worksheet

namespace {

constexpr std::int32_t kLastDayOfTheLowerCeiling = 726665;  // 31 August 1989

void ProrateByDays(FormPosition& p, std::int32_t days, std::initializer_list<std::uint16_t> cells)
{
    // Scales the cells in place, so it may be applied once to each freshly computed amount. For 73
    // days 3000 becomes 600. The caller skips it for periods of 365 days or more.
    for (std::uint16_t n : cells) Store(p, {kTowpv, n}, days * kOneDay * Amt(p, {kTowpv, n}));
}

void CappedBusinessShare(FormPosition& p, std::uint16_t rate, std::uint16_t share, std::uint16_t claimed,
                         std::uint16_t allowance)
{
    const std::int32_t numerator = Lng(p, {kTowpv, 38});
    const std::int32_t denominator = Lng(p, {kTowpv, 39});
    // Either quantity at zero means no business split, and the claim is then the full allowance.
    // The test also guards the division.
    if (numerator != 0 && denominator != 0) {
        // The amount is divided before it is multiplied, so the two integers do not divide each
        // other. An amount of 9000 with 20000 out of 30000 gives 6000.
        Store(p, {kTowpv, share}, (Amt(p, {kTowpv, rate}) / denominator) * numerator);
        Copy(p, {kTowpv, claimed}, {kTowpv, share});
    } else {
        Store(p, {kTowpv, share}, 0.0);
        Copy(p, {kTowpv, claimed}, {kTowpv, allowance});
    }
}

}  // namespace

// Derives the two date answers, the capped cost, the balances and the claims in that order, then
// runs the schedule and reads two of its totals back.
std::int32_t Form_towpv(FormPosition& p)
{
    if (!p.currentSet || !Line(p, kTowpv, 25)) return 0;
    const OwnerPeriod period = StartWorksheet(p, kTowpv, 37);
    auto a = [&](std::uint16_t n) { return Amt(p, {kTowpv, n}); };
    const auto inPeriod = [&](std::int32_t day) { return period.start <= day && day <= period.end; };
    // The answer is recomputed just when its date is committed. On other runs the value in cell 35
    // or 36 stands and steers the branches below.
    if (IsCommitted(p, kTowpv, 25)) StoreYesNo(p, kTowpv, 35, inPeriod(Lng(p, {kTowpv, 25})));
    if (IsCommitted(p, kTowpv, 26)) StoreYesNo(p, kTowpv, 36, inPeriod(Lng(p, {kTowpv, 26})));
    // The comparison is strict, so a date equal to the constant still takes 20000.
    double ceiling = Lng(p, {kTowpv, 25}) > kLastDayOfTheLowerCeiling ? 24000.00 : 20000.00;
    // A cost below the ceiling sets the ceiling to 0, which makes cell 4 zero. A cost equal to it
    // is kept. This also means that the division by cell 27 below runs with a cost of at least
    // 20000.
    if (a(27) < ceiling) ceiling = 0.0;
    Store(p, {kTowpv, 6}, 0.0);
    const bool acquired = Yes(p, kTowpv, 35);
    const bool halfRate = Yes(p, kTowpv, 30);
    if (acquired) {
        Store(p, {kTowpv, 3}, 0.0);
        Store(p, {kTowpv, 5}, 0.0);
        // Cell 28 is scaled down in the ratio of ceiling to cost. With a cost of 30000, 2400 in
        // cell 28, 1000 in cell 29 and a ceiling of 24000, the result is 1920 + 24000 - 1000 =
        // 24920.
        Store(p, {kTowpv, 4}, ceiling > 0.0 ? a(28) * ceiling / a(27) + ceiling - a(29) : 0.0);
    } else {
        // Outside the acquisition period there is no new cost; the balance then rests on cells 3
        // and 5, which the other branch clears.
        Store(p, {kTowpv, 4}, 0.0);
    }
    // Fills the second column before its balance in cell 18 is built from cells 14 and 23.
    for (auto [to, from] : {std::pair{14, 3}, {16, 5}, {17, 6}, {15, 4}})
        Copy(p, {kTowpv, static_cast<std::uint16_t>(to)}, {kTowpv, static_cast<std::uint16_t>(from)});
    Store(p, {kTowpv, 13}, a(5) + a(4));
    Store(p, {kTowpv, 23}, a(15) + a(16));
    Store(p, {kTowpv, 7}, a(3) + a(13));
    Store(p, {kTowpv, 18}, a(14) + a(23));
    if (!Yes(p, kTowpv, 36)) {
        // The halved rate needs both answers, acquired in the period and yes in cell 30. On a
        // balance of 20000 it gives 3000 instead of 6000.
        const double rate = acquired && halfRate ? 0.15 : 0.3;
        Store(p, {kTowpv, 31}, rate * a(7));
        Store(p, {kTowpv, 32}, a(18) * rate);
        Copy(p, {kTowpv, 44}, {kTowpv, 31});
        Copy(p, {kTowpv, 45}, {kTowpv, 32});
        // Cells 44 and 45 are copies of 31 and 32, so the four are prorated together. The first
        // pair is subtracted for the closing amounts and the second is the basis of the business
        // share.
        if (period.days < 365) ProrateByDays(p, period.days, {31, 32, 44, 45});
        Store(p, {kTowpv, 11}, a(7) - a(44));
        Store(p, {kTowpv, 22}, a(18) - a(45));
    } else {
        // An asset disposed of in the period closes at zero in both columns, and these zeros also
        // stand as the claim when it was acquired in the same period.
        for (std::uint16_t n : {44, 11, 45, 22, 31, 32}) Store(p, {kTowpv, n}, 0.0);
        // An asset held from before the period still gets 15 percent in its year of disposal:
        // 20000 gives 3000. Cells 11 and 22 stay at zero, as this claim is not carried into a
        // closing amount.
        if (!acquired) {
            Store(p, {kTowpv, 31}, a(7) * 0.15);
            Store(p, {kTowpv, 32}, a(18) * 0.15);
            Copy(p, {kTowpv, 44}, {kTowpv, 31});
            Copy(p, {kTowpv, 45}, {kTowpv, 32});
            if (period.days < 365) ProrateByDays(p, period.days, {31, 32, 44, 45});
        }
    }
    // Must follow both branches above, since it turns their amounts into the claims in cells 10
    // and 21 that the schedule reads.
    CappedBusinessShare(p, 31, 42, 10, 44);
    CappedBusinessShare(p, 32, 43, 21, 45);
    Store(p, {kTowpv, 8}, halfRate ? (a(4) - a(5)) * 0.5 : 0.0);
    Store(p, {kTowpv, 9}, a(7) - a(8));
    Store(p, {kTowpv, 19}, halfRate ? (a(15) - a(16)) * 0.5 : 0.0);
    Store(p, {kTowpv, 20}, a(18) - a(19));
    // The schedule's cells 35 and 38 total cells 10 and 21 of its capped worksheets. They are
    // copied back after the run, so they include this worksheet's new claims.
    if (const FormLink* parent = RunParentSchedule(p, kTowpv)) {
        CopyInto(Line(p, kTowpv, 33), LinkedCell(p, parent, 35));
        CopyInto(Line(p, kTowpv, 34), LinkedCell(p, parent, 38));
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Single assets

namespace {

// The Quebec counterpart of the business summary, a form known by number only.
constexpr std::uint16_t kQuebecBusinessSummary = 306;

// The statement above the class worksheet's schedule (its first federal
// parent) and its index among the statements of its summary.
struct OwningStatement {
    std::uint16_t form = 0;
    // Becomes 1 when the statement hangs below no summary.
    std::int32_t index = 0;
};

// Climbs from the class worksheet to its schedule, then through the schedule's parents to a
// statement. An empty result means that there is no schedule or no federal parent, and the asset
// is then left out of the credit step.
std::optional<OwningStatement> OwningStatementOf(FormPosition& p)
{
    FormSet* set = p.currentSet;
    const FormLink* schedule = CopyParent(p, kTowcls, 0, AnyCopyOf(kTorcaa));
    if (!set || !schedule) return std::nullopt;
    const FormLink* node = FindCopyLinkNode(p, Location{kTorcaa, schedule->key.copy, 0, schedule->key.side});
    if (!node) return std::nullopt;
    // A schedule may have several parents, perhaps on different sides, so the set is chosen per
    // link. The first federal one ends the search.
    for (const FormLink* parent : node->parents) {
        FormSet* parentSet = parent->key.side == 1 ? p.spouseSet : p.taxpayerSet;
        const FormSlot* slot = parentSet ? FormSlotOf(parent->key.form, *parentSet) : nullptr;
        if (!slot || !IsFederalForm(*slot)) continue;
        OwningStatement owner{parent->key.form, 1};
        const FormLink* summary =
            FirstCopyParent(*parentSet, parent->key.form, parent->key.copy, Location{0, 0, 0, -1});
        if (summary) {
            // Under these two forms the index counts backwards from 26: copy 1 gives 25 and copy 3
            // gives 23. Under any other summary it is the copy number itself.
            owner.index = summary->key.form == kTowbus || summary->key.form == kQuebecBusinessSummary
                              ? 26 - summary->key.copy
                              : summary->key.copy;
        }
        return owner;
    }
    return std::nullopt;
}

// Keeps the asset linked below the investment-credit copy of its class and
// statement, making that copy when the asset was bought in the period with
// a credit base.
void LinkAssetToCredit(FormPosition& p, const std::string& classText, const OwnerPeriod& period)
{
    FormSet* set = p.currentSet;
    const std::uint16_t asset = CurrentFormCopyNumber(kTowfa, *set);
    const std::optional<OwningStatement> owner = OwningStatementOf(p);
    FormSlot* credits = FormSlotOf(kToacon, *set);
    if (!owner || asset == 0 || !credits) return;
    std::uint16_t found = 0;
    // Class text, statement form and statement index together identify a credit copy, and the
    // search stops at the first match. The same three cells are filled when a copy is made below,
    // so the next run finds it again.
    for (std::uint16_t n = FirstCopyNumber(*credits); n != 0 && found == 0; n = NextCopyNumber(n, *credits)) {
        if (TextIn(CellAt(kToacon, 1, n, *set)) == classText && LongIn(CellAt(kToacon, 70, n, *set)) == owner->form &&
            LongIn(CellAt(kToacon, 72, n, *set)) == owner->index)
            found = n;
    }
    // The current credit copy is put back at the end, because the steps below select another one
    // to run Form_toacon on.
    const std::uint16_t remembered = CurrentCopyNumber(*credits);
    const auto side = static_cast<std::int16_t>(CurrentSideOf(p));
    const auto linkAsset = [&](std::uint16_t credit) {
        // Looks through the assets already linked at cell 70, so repeated runs do not link the
        // same asset twice.
        for (const FormLink* child = FirstLineChild(*set, CellAddress{kToacon, credit, 70}, AnyCopyOf(kTowfa));
             child != nullptr;
             child = NextLineChild(*set, CellAddress{kToacon, credit, 70}, child, AnyCopyOf(kTowfa))) {
            if (child->key.copy == asset) return;
        }
        LinkCopyValues(p, side, kToacon, credit, 70, side, kTowfa, asset, 0);
    };
    // An existing copy is linked and rerun whatever the asset's date or amounts; those conditions
    // apply just to making a new copy.
    if (found != 0) {
        SelectCopy(found, *credits);
        linkAsset(found);
        Form_toacon(p);
    } else {
        const std::int32_t date = Lng(p, {kTowfa, 10});
        // Both ends of the period count, and cells 12 and 14 must both be nonzero. An asset
        // without an amount in cell 14 creates no credit copy.
        if (period.start <= date && date <= period.end && Amt(p, {kTowfa, 12}) != 0.0 && Amt(p, {kTowfa, 14}) != 0.0) {
            const std::uint16_t made = AddSlotCopy(*credits);
            // A result of 0 means no copy was made, and nothing is selected or stored then.
            if (made != 0) {
                SelectCopy(made, *credits);
                // The identifying cells are written before the link and the run, so Form_toacon
                // works on a filled copy.
                StoreTextInto(Line(p, kToacon, 1), classText);
                CopyTextInto(Line(p, kToacon, 71), CellAt(kTowfa, 1, asset, *set));
                StoreLongInto(Line(p, kToacon, 70), owner->form);
                StoreLongInto(Line(p, kToacon, 72), owner->index);
                linkAsset(made);
                Form_toacon(p);
            }
        }
    }
    if (remembered != 0) SelectCopy(remembered, *credits);
}

}  // namespace

// Sets the asset's answers and amounts, brings the credit copy into line and then hands over to
// the list, from which the change travels up to the class worksheet and the schedule.
std::int32_t Form_towfa(FormPosition& p)
{
    if (!p.currentSet || !Line(p, kTowfa, 10)) return 0;
    const OwnerPeriod period = StartWorksheet(p, kTowfa, 1);
    auto a = [&](std::uint16_t n) { return Amt(p, {kTowfa, n}); };
    const auto inPeriod = [&](std::int32_t day) { return period.start <= day && day <= period.end; };
    // Unlike the capped worksheet, both answers are rewritten from the dates on each run, so a
    // changed fiscal period takes effect without a date being typed again.
    StoreYesNo(p, kTowfa, 21, inPeriod(Lng(p, {kTowfa, 10})));
    StoreYesNo(p, kTowfa, 22, inPeriod(Lng(p, {kTowfa, 11})));
    // With 10000 in cell 12, 500 in 14, 1000 in 16 and 200 in 17 the net cost is 8700.
    Store(p, {kTowfa, 19}, a(17) - a(16) - a(14) + a(12));
    Store(p, {kTowfa, 18}, a(13) - a(15));
    // The disposition amount cannot exceed the net cost: proceeds of 6000 against 8700 give 6000,
    // proceeds of 9000 give 8700. The list totals this cell for dispositions and cell 19 for
    // additions.
    Min(p, {kTowfa, 20}, {kTowfa, 19}, {kTowfa, 18});
    // Cells 6 and 7 start with the acquisition date and net cost. For an asset disposed of in the
    // period they are replaced below by the disposal date and cell 20.
    CopyLongInto(Line(p, kTowfa, 6), Line(p, kTowfa, 10));
    Copy(p, {kTowfa, 7}, {kTowfa, 19});
    const bool acquiredYes = Yes(p, kTowfa, 21), acquiredNo = No(p, kTowfa, 21);
    const bool disposedYes = Yes(p, kTowfa, 22), disposedNo = No(p, kTowfa, 22);
    if ((acquiredYes || acquiredNo) && (disposedYes || disposedNo)) {
        // The mark is a star for bought and disposed of in the same period, a plus for bought, a
        // minus for disposed of and empty for neither.
        StoreTextInto(Line(p, kTowfa, 3), acquiredYes ? (disposedYes ? "*" : "+") : (disposedYes ? "-" : ""));
        if (disposedYes) {
            CopyLongInto(Line(p, kTowfa, 6), Line(p, kTowfa, 11));
            Copy(p, {kTowfa, 7}, {kTowfa, 20});
        }
    }
    // The text is handed over as its own string, so it does not depend on the cell while the
    // credit copies are written.
    LinkAssetToCredit(p, std::string(TextIn(Line(p, kTowfa, 2))), period);
    const FormLink* list = CopyParent(p, kTowfa, 0, AnyCopyOf(kTorfa));
    // Runs after cells 19 to 22 are stored, as the list reads them from this copy.
    if (list && SelectLinkedCopy(p, list)) Form_torfa(p);
    return 0;
}

// Spreads a term asset's cost over the years of its term, in two columns, and reruns both lists
// above it. It stops without storing anything unless a list and a term worksheet are found above
// the asset.
std::int32_t Form_towfaa(FormPosition& p)
{
    FormSet* set = p.currentSet;
    if (!set || !Line(p, kTowfaa, 1)) return 0;
    const OwnerPeriod period = OwnerPeriodOf(p, kTowfaa);
    const FormLink* list = CopyParent(p, kTowfaa, 0, AnyCopyOf(kTorfaa));
    if (!list || !SelectLinkedCopy(p, list)) return 0;
    // The number is kept because the torfaz list is later found by the same copy number, not
    // through a link.
    const std::uint16_t listCopy = list->key.copy;
    const FormLink* term = CopyParent(p, kTorfaa, 0, AnyCopyOf(kTowli));
    if (!term || !SelectLinkedCopy(p, term)) return 0;
    const std::int32_t date = Lng(p, {kTowfaa, 1});
    // Counts from the asset's own date to the day after the end date held in cell 25 of the term
    // worksheet.
    std::int32_t years = BoundedTermYears(date, LongIn(LinkedCell(p, term, 25)) + 1);
    // An asset dated after the period's start gets 0 years, which spread turns into a claim of 0.
    // One dated on the first day still counts.
    if (date > period.start) years = 0;
    StoreLongInto(Line(p, kTowfaa, 3), years);
    CopyLongInto(Line(p, kTowfaa, 8), Line(p, kTowfaa, 3));
    auto a = [&](std::uint16_t n) { return Amt(p, {kTowfaa, n}); };
    const auto spread = [&](std::uint16_t target, std::uint16_t cost, std::uint16_t limit, std::uint16_t yearsCell) {
        // The claim is the smaller of the yearly share and what is left of the cost, floored at
        // zero. A cost of 12000 over 10 years with 11000 in the limit cell leaves 1000, less than
        // the share of 1200, so 1000 is stored.
        double w1 = Rounded(a(cost) - a(limit));
        if (w1 < 0.0) w1 = 0.0;
        const std::int32_t y = Lng(p, {kTowfaa, yearsCell});
        // Zero years give a share of 0 and avoid the division.
        const double w2 = Rounded(y == 0 ? 0.0 : a(cost) / y);
        Store(p, {kTowfaa, target}, w2 < w1 ? w2 : w1);
    };
    spread(4, 2, 5, 3);
    // The second column takes its cost, years and limit from the first, so these copies have to be
    // in place before its spread.
    Copy(p, {kTowfaa, 7}, {kTowfaa, 2});
    CopyLongInto(Line(p, kTowfaa, 8), Line(p, kTowfaa, 3));
    Copy(p, {kTowfaa, 10}, {kTowfaa, 5});
    spread(9, 7, 10, 8);
    SelectFormCopy(kTorfaa, listCopy, *set);
    Form_torfaa(p);
    // The second list is optional: if no copy with that number can be selected, just torfaa is
    // run.
    if (SelectFormCopy(kTorfaz, listCopy, *set) != 0) Form_torfaz(p);
    return 0;
}

// ---------------------------------------------------------------------------

void InstallCapitalCostRoutines()
{
    // The name strings are matched to the functions by hand; a wrong pairing would still compile,
    // because the routines share one signature.
    InstallFormRoutine("Form_torcaa", &Form_torcaa);
    InstallFormRoutine("Form_torfa", &Form_torfa);
    InstallFormRoutine("Form_torfaa", &Form_torfaa);
    InstallFormRoutine("Form_torfaz", &Form_torfaz);
    InstallFormRoutine("Form_towcls", &Form_towcls);
    InstallFormRoutine("Form_towli", &Form_towli);
    InstallFormRoutine("Form_towpv", &Form_towpv);
    InstallFormRoutine("Form_towfa", &Form_towfa);
    InstallFormRoutine("Form_towfaa", &Form_towfaa);
}

}  // namespace quillon
