// The slip summary and slip worksheet routines, each a row of one table
// walked by one function; the few members with rules of their own keep them
// as code. Cells only through the cell library.
#include "formroutines/slip_worksheet_routines.h"

#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "core/model/form_registry.h"
#include "core/settings/message_box.h"
#include "engine/calc_table.h"
#include "engine/rule_cells.h"
#include "formroutines/slip_balance.h"

#include <algorithm>
#include <array>
#include <bit>
#include <compare>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

namespace quillon {

using namespace forms;

namespace {

// Cells first..last, inclusive.
struct CellRange {
    std::uint16_t first;
    std::uint16_t last;
};

// Summary lines line..line+count-1 take copy cells cell..cell+count-1.
struct LineMap {
    std::uint16_t line;
    std::uint16_t cell;
    std::uint16_t count = 1;
};

// ---------------------------------------------------------------------------
// Worksheets

// Per-copy additions beyond the cell-by-cell totals.
using CopyRule = void (*)(FormPosition& p, std::uint16_t worksheet, FormCopy& copy);
// Unit requests that depend on the totals (in place of the fixed list).
using UnitRule = void (*)(FormPosition& p, std::uint16_t worksheet);

struct SlipWorksheet {
    std::string_view routine;
    std::uint16_t worksheet;
    std::uint16_t slip;
    std::span<const CellRange> totalled;  // cleared, then copy cell n added into cell n
    std::span<const CellRange> cleared;   // cleared only
    std::span<const std::uint8_t> units;
    CopyRule copyRule = nullptr;
    UnitRule unitRule = nullptr;
};

double CopyAmountAt(FormCopy& copy, std::uint16_t n)
{
    return AmountIn(CopyCellOf(n, copy));
}

void AddInto(FormPosition& p, std::uint16_t form, std::uint16_t line, FormCopy& copy, std::uint16_t n)
{
    FormCell* target = CellOn(p, {form, line});
    const FormCell* source = CopyCellOf(n, copy);
    if (target != nullptr && source != nullptr) AddAmount(*source, *target);
}

void AddAmountInto(FormPosition& p, std::uint16_t form, std::uint16_t line, double amount)
{
    FormCell* target = CellOn(p, {form, line});
    if (target == nullptr) return;
    const FormCell source = AmountCell(amount);
    AddAmount(source, *target);
}

void ClearRanges(FormPosition& p, std::uint16_t form, std::span<const CellRange> ranges)
{
    for (const CellRange& range : ranges)
        for (int n = range.first; n <= range.last; ++n) Store(p, {form, static_cast<std::uint16_t>(n)}, 0.0);
}

// A line of the summary or worksheet and the copy cell added into it,
// resolved once per routine instead of once for every copy.
struct AddedCell {
    FormCell* target;
    std::uint16_t cell;
};

void AddCellsOfCopy(std::span<const AddedCell> added, FormCopy& copy)
{
    for (const AddedCell& each : added) {
        const FormCell* source = CopyCellOf(each.cell, copy);
        if (each.target != nullptr && source != nullptr) AddAmount(*source, *each.target);
    }
}

void AddLine(FormPosition& p, std::uint16_t form, std::uint16_t line, std::uint16_t cell, std::vector<AddedCell>& out)
{
    out.push_back({CellOn(p, {form, line}), cell});
}

// The lowest and highest cell that a list of added cells reads.
struct CellSpan {
    std::size_t first = 0;
    std::size_t last = 0;
};

CellSpan SpanOf(std::span<const AddedCell> added)
{
    CellSpan span{added.front().cell, added.front().cell};
    for (const AddedCell& each : added) {
        span.first = std::min<std::size_t>(span.first, each.cell);
        span.last = std::max<std::size_t>(span.last, each.cell);
    }
    return span;
}

// Asks memory for a span of a copy's cells ahead of their use: the copies
// are separate blocks that the processor cannot foresee.
void PrefetchCells(CellSpan span, const FormCopy* copy)
{
    if (copy == nullptr || span.first >= copy->cells.size()) return;
    const auto* from = reinterpret_cast<const char*>(&copy->cells[span.first]);
    const auto* to = reinterpret_cast<const char*>(&copy->cells[std::min(span.last, copy->cells.size() - 1)]);
    for (const char* line = from; line <= to; line += 64) __builtin_prefetch(line);
}

// Visits every copy of a slip in list order. With `added`, the cells it
// reads in the next copy are fetched while this copy is visited.
template <typename Visit>
void ForEachSlipCopy(FormPosition& p, std::uint16_t slip, Visit visit, std::span<const AddedCell> added = {})
{
    const FormSet* set = CurrentFormSet(p);
    const FormSlot* slot = set ? FormSlotOf(slip, *set) : nullptr;
    if (slot == nullptr) return;
    const CellSpan span = added.empty() ? CellSpan{} : SpanOf(added);
    for (FormCopy* copy = FirstCopy(*slot); copy != nullptr; copy = NextCopy(*copy, *slot)) {
        if (!added.empty()) PrefetchCells(span, NextCopy(*copy, *slot));
        visit(*copy);
    }
}

// Adds the listed cells of every copy of a slip into their lines, as
// AddCellsOfCopy does for each copy in list order, with the running totals
// kept aside and stored once at the end. Each line takes the same additions
// in the same order, so its total is the same to the last bit; a missing or
// overridden line takes nothing, and a copy without a cell adds nothing for
// it. A few copies, a list that names a line twice, or a walk while the
// cell-use watch is on (so that each use is seen) go copy by copy through
// AddAmount.
void TotalSlipCopies(FormPosition& p, std::uint16_t slip, std::span<const AddedCell> added)
{
    // Below this many copies, setting the totals aside costs more than it saves.
    constexpr std::size_t kRunningTotalsFrom = 16;
    const auto copyByCopy = [&] {
        ForEachSlipCopy(
            p, slip, [&](FormCopy& copy) { AddCellsOfCopy(added, copy); }, added);
    };
    const FormSet* set = CurrentFormSet(p);
    const FormSlot* slot = set ? FormSlotOf(slip, *set) : nullptr;
    if (slot == nullptr) return;
    if (cell_use_watch::watched || added.empty() || slot->copies.size() < kRunningTotalsFrom) {
        copyByCopy();
        return;
    }

    // The lines to total, and the distinct sums they take: lines that add
    // the same copy cell onto the same starting bits (a summary line and
    // its worksheet's, both cleared) take the same additions in the same
    // order, so one running sum gives each its total to the last bit.
    struct Line {
        FormCell* line;
        std::size_t sum;
    };
    struct SumKey {
        std::uint16_t cell;
        std::uint64_t startBits;
        auto operator<=>(const SumKey&) const = default;
    };
    std::vector<Line> totals;
    std::vector<SumKey> keys;
    totals.reserve(added.size());
    keys.reserve(added.size());
    std::size_t highest = 0;
    for (const AddedCell& each : added) {
        if (each.target == nullptr || (each.target->flags & kCellOverridden) != 0) continue;
        totals.push_back({each.target, 0});
        keys.push_back({each.cell, std::bit_cast<std::uint64_t>(each.target->amount)});
        highest = std::max<std::size_t>(highest, each.cell);
    }
    if (totals.empty()) return;
    std::vector<const FormCell*> lines(totals.size());
    std::transform(totals.begin(), totals.end(), lines.begin(), [](const Line& t) { return t.line; });
    std::sort(lines.begin(), lines.end());
    if (std::adjacent_find(lines.begin(), lines.end()) != lines.end()) {
        copyByCopy();
        return;
    }
    std::vector<SumKey> distinct = keys;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    std::vector<std::uint16_t> sumCell(distinct.size());
    std::vector<double> sumTotal(distinct.size());
    for (std::size_t j = 0; j < distinct.size(); ++j) {
        sumCell[j] = distinct[j].cell;
        sumTotal[j] = std::bit_cast<double>(distinct[j].startBits);
    }
    for (std::size_t i = 0; i < totals.size(); ++i)
        totals[i].sum =
            static_cast<std::size_t>(std::lower_bound(distinct.begin(), distinct.end(), keys[i]) - distinct.begin());

    const CellSpan span = SpanOf(added);
    const auto& copies = slot->copies;
    const std::size_t sums = sumCell.size();
    const std::uint16_t* cellOf = sumCell.data();
    double* total = sumTotal.data();
    for (std::size_t k = 0; k < copies.size(); ++k) {
        if (k + 1 < copies.size()) PrefetchCells(span, copies[k + 1].get());
        const FormCell* cells = copies[k]->cells.data();
        const std::size_t count = copies[k]->cells.size();
        if (count > highest) {
            for (std::size_t j = 0; j < sums; ++j) total[j] += cells[cellOf[j]].amount;
        } else {
            for (std::size_t j = 0; j < sums; ++j)
                if (cellOf[j] < count) total[j] += cells[cellOf[j]].amount;
        }
    }
    for (const Line& each : totals) each.line->amount = total[each.sum];
}

void RequestUnits(FormPosition& p, std::span<const std::uint8_t> units)
{
    for (std::uint8_t unit : units) RequestUnit(p, unit);
}

// towtsb: box 80 of each slip into cell 3.
void TsbCopyRule(FormPosition& p, std::uint16_t worksheet, FormCopy& copy)
{
    AddInto(p, worksheet, 3, copy, 80);
}

// towtsg: box 14 into cell 37, 38 or 40 by the slip's code 1, 2 or 3.
void TsgCopyRule(FormPosition& p, std::uint16_t worksheet, FormCopy& copy)
{
    static constexpr std::uint16_t kLineOfCode[] = {0, 37, 38, 40};
    const std::int32_t code = LongIn(CopyCellOf(38, copy));
    if (code >= 1 && code <= 3) AddInto(p, worksheet, kLineOfCode[code], copy, 14);
}

// towtsn: cells 22 and 43 of a slip follow each income kind (cells 5 to 10)
// the slip reports, so a slip with two kinds adds them twice.
void TsnCopyRule(FormPosition& p, std::uint16_t worksheet, FormCopy& copy)
{
    struct KindLines {
        std::uint16_t kind;
        std::uint16_t grossLine;
        std::uint16_t otherLine;
    };
    static constexpr std::array<KindLines, 6> kKinds{{
        {.kind = 5, .grossLine = 75, .otherLine = 80},
        {.kind = 6, .grossLine = 76, .otherLine = 81},
        {.kind = 7, .grossLine = 77, .otherLine = 82},
        {.kind = 8, .grossLine = 78, .otherLine = 83},
        {.kind = 9, .grossLine = 79, .otherLine = 84},
        {.kind = 10, .grossLine = 85, .otherLine = 86},
    }};
    for (const KindLines& kind : kKinds) {
        if (CopyAmountAt(copy, kind.kind) == 0.0) continue;
        AddInto(p, worksheet, kind.grossLine, copy, 22);
        AddInto(p, worksheet, kind.otherLine, copy, 43);
        if (kind.kind == 10 && CopyAmountAt(copy, 66) != 0.0) AddInto(p, worksheet, 87, copy, 66);
    }
    AddAmountInto(p, worksheet, 88, CopyAmountAt(copy, 15) + CopyAmountAt(copy, 10));
}

void TsnUnitRule(FormPosition& p, std::uint16_t worksheet)
{
    if (Amt(p, {worksheet, 20}) != 0.0) RequestUnit(p, 0);
    static constexpr std::uint8_t kUnits[] = {80, 37, 56, 5, 46, 8, 35, 36, 79, 54, 50, 42, 63, 71};
    RequestUnits(p, kUnits);
}

constexpr CellRange kTsbTotals[] = {{1, 1},   {4, 19},  {21, 30}, {32, 43}, {45, 52},
                                    {54, 54}, {56, 56}, {58, 58}, {61, 63}, {65, 67}};
constexpr CellRange kTsbCleared[] = {{3, 3}};
constexpr std::uint8_t kTsbUnits[] = {80, 34, 45, 44, 56, 9};
constexpr CellRange kTscTotals[] = {{4, 18}, {20, 36}, {40, 44}};
constexpr std::uint8_t kUnit80[] = {80};
constexpr CellRange kTsdTotals[] = {{4, 19}, {21, 24}};
constexpr std::uint8_t kTsdUnits[] = {80, 45, 44};
constexpr CellRange kTseTotals[] = {{4, 25}, {29, 30}};
constexpr std::uint8_t kTseUnits[] = {80, 53};
constexpr CellRange kTsfTotals[] = {{4, 14}, {16, 32}, {35, 50}, {54, 73}};
constexpr std::uint8_t kTsfUnits[] = {45, 37, 44, 56, 5, 42, 63};
constexpr CellRange kTsgTotals[] = {{5, 27}, {29, 32}, {34, 36}, {41, 46}};
constexpr CellRange kTsgCleared[] = {{37, 38}, {40, 40}};
constexpr std::uint8_t kTsgUnits[] = {45, 37, 44, 34, 54};
constexpr CellRange kTshTotals[] = {{4, 11}, {14, 25}};
constexpr std::uint8_t kTshUnits[] = {80, 34, 37};
constexpr CellRange kTsiTotals[] = {{4, 6}, {8, 8}};
constexpr CellRange kTsnTotals[] = {{4, 74}};
constexpr CellRange kTsnCleared[] = {{75, 88}};
constexpr CellRange kTsoTotals[] = {{9, 42}};
constexpr std::uint8_t kUnit37[] = {37};

constexpr SlipWorksheet kTsWorksheets[] = {
    {.routine = "Form_towtsb",
     .worksheet = kTowtsb,
     .slip = kToatsb,
     .totalled = kTsbTotals,
     .cleared = kTsbCleared,
     .units = kTsbUnits,
     .copyRule = TsbCopyRule},
    {.routine = "Form_towtsc",
     .worksheet = kTowtsc,
     .slip = kToatsc,
     .totalled = kTscTotals,
     .cleared = {},
     .units = kUnit80},
    {.routine = "Form_towtsd",
     .worksheet = kTowtsd,
     .slip = kToatsd,
     .totalled = kTsdTotals,
     .cleared = {},
     .units = kTsdUnits},
    {.routine = "Form_towtse",
     .worksheet = kTowtse,
     .slip = kToatse,
     .totalled = kTseTotals,
     .cleared = {},
     .units = kTseUnits},
    {.routine = "Form_towtsf",
     .worksheet = kTowtsf,
     .slip = kToatsf,
     .totalled = kTsfTotals,
     .cleared = {},
     .units = kTsfUnits},
    {.routine = "Form_towtsg",
     .worksheet = kTowtsg,
     .slip = kToatsg,
     .totalled = kTsgTotals,
     .cleared = kTsgCleared,
     .units = kTsgUnits,
     .copyRule = TsgCopyRule},
    {.routine = "Form_towtsh",
     .worksheet = kTowtsh,
     .slip = kToatsh,
     .totalled = kTshTotals,
     .cleared = {},
     .units = kTshUnits},
    {.routine = "Form_towtsi",
     .worksheet = kTowtsi,
     .slip = kToatsi,
     .totalled = kTsiTotals,
     .cleared = {},
     .units = kUnit80},
    {.routine = "Form_towtsn",
     .worksheet = kTowtsn,
     .slip = kToatsn,
     .totalled = kTsnTotals,
     .cleared = kTsnCleared,
     .units = {},
     .copyRule = TsnCopyRule,
     .unitRule = TsnUnitRule},
    {.routine = "Form_towtso",
     .worksheet = kTowtso,
     .slip = kToatso,
     .totalled = kTsoTotals,
     .cleared = {},
     .units = kUnit37},
};

// The steps of a worksheet before its walk: its lines cleared, and the
// lines that take copy cells appended to `added`.
void StartTsWorksheet(FormPosition& p, const SlipWorksheet& w, std::vector<AddedCell>& added)
{
    ClearRanges(p, w.worksheet, w.totalled);
    ClearRanges(p, w.worksheet, w.cleared);
    for (const CellRange& range : w.totalled)
        for (int n = range.first; n <= range.last; ++n)
            AddLine(p, w.worksheet, static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(n), added);
}

// The steps of a worksheet after its walk: the units its totals call for.
void FinishTsWorksheet(FormPosition& p, const SlipWorksheet& w)
{
    if (w.unitRule != nullptr) w.unitRule(p, w.worksheet);
    RequestUnits(p, w.units);
}

std::int32_t TotalTsWorksheet(FormPosition& p, const SlipWorksheet& w)
{
    std::vector<AddedCell> added;
    StartTsWorksheet(p, w, added);
    if (w.copyRule == nullptr) {
        TotalSlipCopies(p, w.slip, added);
    } else {
        ForEachSlipCopy(
            p, w.slip,
            [&](FormCopy& copy) {
                AddCellsOfCopy(added, copy);
                w.copyRule(p, w.worksheet, copy);
            },
            added);
    }
    FinishTsWorksheet(p, w);
    return 0;
}

// The committed cell when it is a cell of the worksheet's current copy.
FormCell* CommittedCellOf(FormPosition& p, std::uint16_t worksheet)
{
    if (p.form != static_cast<std::int16_t>(worksheet) || p.cell < 0) return nullptr;
    return CellOn(p, {worksheet, static_cast<std::uint16_t>(p.cell)});
}

// The th worksheets: four rows of two columns (cells 2 to 9) totalled from
// slip cells 3 to 10.
struct ThWorksheet {
    std::string_view routine;
    std::uint16_t worksheet;
    std::uint16_t slip;
};

constexpr ThWorksheet kThWorksheets[] = {
    {.routine = "Form_towtha", .worksheet = kTowtha, .slip = kToatha},
    {.routine = "Form_towthb", .worksheet = kTowthb, .slip = kToathb},
    {.routine = "Form_towthc", .worksheet = kTowthc, .slip = kToathc},
    {.routine = "Form_towthd", .worksheet = kTowthd, .slip = kToathd},
    {.routine = "Form_towthf", .worksheet = kTowthf, .slip = kToathf},
    {.routine = "Form_towthg", .worksheet = kTowthg, .slip = kToathg},
    {.routine = "Form_towthh", .worksheet = kTowthh, .slip = kToathh},
};

std::int32_t TotalThWorksheet(FormPosition& p, const ThWorksheet& w)
{
    if (const FormCell* committed = CommittedCellOf(p, w.worksheet); committed && IsOverriddenCell(committed))
        UpdateSlipBalance(p, w.worksheet);
    ClearCellRange(p, w.worksheet, 2, 9);
    std::vector<AddedCell> added;
    for (std::uint16_t n = 2; n <= 9; ++n) AddLine(p, w.worksheet, n, static_cast<std::uint16_t>(n + 1), added);
    TotalSlipCopies(p, w.slip, added);
    RequestUnit(p, 55);
    return 0;
}

std::int32_t Form_towthe(FormPosition& p)
{
    constexpr std::uint16_t w = kTowthe;
    static constexpr CellRange kCleared[] = {{8, 14}, {20, 24}, {34, 36}, {41, 41}, {44, 45}};
    ClearRanges(p, w, kCleared);
    static constexpr LineMap kMap[] = {
        {.line = 8, .cell = 16},
        {.line = 9, .cell = 15},
        {.line = 10, .cell = 17},
        {.line = 11, .cell = 25},
        {.line = 12, .cell = 26},
        {.line = 13, .cell = 13, .count = 2},
        {.line = 20, .cell = 30, .count = 4},
        {.line = 24, .cell = 34},
        {.line = 35, .cell = 49},
        {.line = 41, .cell = 50},
    };
    ForEachSlipCopy(p, kToathe, [&](FormCopy& copy) {
        for (const LineMap& map : kMap)
            for (std::uint16_t i = 0; i < map.count; ++i)
                AddInto(p, w, static_cast<std::uint16_t>(map.line + i), copy, static_cast<std::uint16_t>(map.cell + i));
        AddAmountInto(p, w, 34, CopyAmountAt(copy, 48) - CopyAmountAt(copy, 50));
        AddAmountInto(p, w, 36, CopyAmountAt(copy, 51) - CopyAmountAt(copy, 49));
        Store(p, {w, 44}, Amt(p, {w, 36}) + Amt(p, {w, 35}));
        Store(p, {w, 45}, Amt(p, {w, 34}) + Amt(p, {w, 41}));
    });

    // The result of each group is worked out again from an overridden entry.
    struct Reaction {
        std::uint16_t committed[3];
        std::uint16_t result;
        std::uint16_t first;
        std::uint16_t minus1;  // 0: added instead of subtracted
        std::uint16_t minus2;
        std::uint16_t plus;
    };
    static constexpr Reaction kReactions[] = {
        {.committed = {8, 9, 10}, .result = 11, .first = 8, .minus1 = 10, .minus2 = 9, .plus = 0},
        {.committed = {20, 21, 22}, .result = 23, .first = 20, .minus1 = 22, .minus2 = 21, .plus = 0},
        {.committed = {35, 36, 0}, .result = 44, .first = 36, .minus1 = 0, .minus2 = 0, .plus = 35},
        {.committed = {34, 41, 0}, .result = 45, .first = 34, .minus1 = 0, .minus2 = 0, .plus = 41},
        {.committed = {13, 44, 0}, .result = 12, .first = 13, .minus1 = 44, .minus2 = 0, .plus = 0},
        {.committed = {14, 45, 0}, .result = 24, .first = 14, .minus1 = 45, .minus2 = 0, .plus = 0},
    };
    if (const FormCell* committed = CommittedCellOf(p, w); committed && IsOverriddenCell(committed)) {
        for (const Reaction& r : kReactions) {
            const bool hit = std::find(std::begin(r.committed), std::end(r.committed), p.cell) != std::end(r.committed);
            if (!hit) continue;
            const double value = Amt(p, {w, r.first}) - (r.minus1 ? Amt(p, {w, r.minus1}) : 0.0) -
                                 (r.minus2 ? Amt(p, {w, r.minus2}) : 0.0) + (r.plus ? Amt(p, {w, r.plus}) : 0.0);
            StoreOverriddenResult(CellOn(p, {w, r.result}), value);
            break;
        }
    }
    RequestUnit(p, 55);
    return 0;
}

std::int32_t Form_towtsa(FormPosition& p)
{
    if (FormCell* committed = CommittedCellOf(p, kTowtsa)) {
        if (p.cell == 18) {
            const std::int32_t months = LongIn(committed);
            if (months < 0 || months > 12) {
                ShowEditCheck(64);
                return 1;
            }
            CopyLongInto(CellOn(p, {kTowovr, 1}), committed);
            FormCell step = LongCell(2);
            FormCell* const args[] = {&step};
            RunCalcBody(p, CalcEntry::Calc_towtab, {.cells = args});
        } else if (p.cell >= 4 && p.cell <= 9) {
            CopyInto(CellOn(p, {kTowtsa, static_cast<std::uint16_t>(p.cell + 7)}), committed);
        }
    }
    static constexpr std::uint8_t kUnits[] = {80, 10, 44};
    RequestUnits(p, kUnits);
    return 0;
}

std::int32_t Form_towtsl(FormPosition& p)
{
    // The largest amount of cell 4 accepted without a warning.
    constexpr double kWarningAbove = 4690.38;
    if (const FormCell* committed = CommittedCellOf(p, kTowtsl);
        committed && p.cell == 4 && AmountIn(committed) > kWarningAbove)
        ShowEditWarning(6, kWarningAbove);
    Copy(p, {kTowtsl, 9}, {kTowtsl, 4});
    Copy(p, {kTowtsl, 11}, {kTowtsl, 6});
    RequestUnit(p, 80);
    return 0;
}

std::int32_t Form_towtsm(FormPosition& p)
{
    Copy(p, {kTowtsm, 5}, {kTowtsm, 3});
    RequestUnit(p, 80);
    return 0;
}

// ---------------------------------------------------------------------------
// Summaries

struct SlipSummary {
    std::string_view routine;
    std::uint16_t summary;
    std::uint16_t slip;
    std::span<const CellRange> cleared;
    std::span<const LineMap> mapping;
    std::string_view worksheetRoutine;
};

constexpr CellRange kRrsCleared[] = {{12, 17}};
constexpr LineMap kRrsMap[] = {{.line = 12, .cell = 3},
                               {.line = 13, .cell = 5},
                               {.line = 14, .cell = 6},
                               {.line = 15, .cell = 13},
                               {.line = 17, .cell = 15}};
constexpr CellRange kThCleared[] = {{2, 5}};
constexpr LineMap kThMap[] = {
    {.line = 2, .cell = 3}, {.line = 3, .cell = 5}, {.line = 4, .cell = 7}, {.line = 5, .cell = 9}};
constexpr CellRange kTheCleared[] = {{19, 20}, {27, 28}, {47, 47}};
constexpr LineMap kTheMap[] = {{.line = 19, .cell = 16},
                               {.line = 20, .cell = 15},
                               {.line = 27, .cell = 17},
                               {.line = 28, .cell = 25},
                               {.line = 47, .cell = 51}};
constexpr CellRange kTsbSumCleared[] = {{1, 10}};
constexpr LineMap kTsbMap[] = {{.line = 1, .cell = 75}, {.line = 2, .cell = 76}, {.line = 3, .cell = 5},
                               {.line = 4, .cell = 26}, {.line = 5, .cell = 77}, {.line = 6, .cell = 13},
                               {.line = 7, .cell = 78}, {.line = 8, .cell = 8},  {.line = 9, .cell = 79},
                               {.line = 10, .cell = 30}};
constexpr CellRange kTscSumCleared[] = {{1, 15}};
constexpr LineMap kTscMap[] = {{.line = 1, .cell = 4, .count = 5},
                               {.line = 6, .cell = 35},
                               {.line = 7, .cell = 9, .count = 3},
                               {.line = 10, .cell = 21, .count = 5},
                               {.line = 15, .cell = 36}};
constexpr CellRange kTsdSumCleared[] = {{1, 8}};
constexpr LineMap kTsdMap[] = {
    {.line = 1, .cell = 4, .count = 6},
    {.line = 7, .cell = 20},
    {.line = 8, .cell = 11},
};
constexpr CellRange kTseSumCleared[] = {{1, 11}};
constexpr LineMap kTseMap[] = {
    {.line = 1, .cell = 4, .count = 4},
    {.line = 5, .cell = 28},
    {.line = 6, .cell = 9, .count = 6},
};
constexpr CellRange kTsfSumCleared[] = {{1, 14}};
constexpr std::array<LineMap, 10> kTsfMap{{
    {.line = 1, .cell = 79},
    {.line = 2, .cell = 39, .count = 5},
    {.line = 7, .cell = 80},
    {.line = 8, .cell = 37},
    {.line = 9, .cell = 49},
    {.line = 10, .cell = 38},
    {.line = 11, .cell = 45},
    {.line = 12, .cell = 65},
    {.line = 13, .cell = 47},
    {.line = 14, .cell = 50},
}};
constexpr CellRange kTsgSumCleared[] = {{1, 10}};
constexpr LineMap kTsgMap[] = {{.line = 1, .cell = 13}, {.line = 2, .cell = 14}, {.line = 3, .cell = 48},
                               {.line = 4, .cell = 16}, {.line = 5, .cell = 17}, {.line = 6, .cell = 35},
                               {.line = 7, .cell = 18}, {.line = 8, .cell = 19}, {.line = 9, .cell = 20},
                               {.line = 10, .cell = 31}};
constexpr CellRange kTshSumCleared[] = {{1, 6}, {8, 8}};
constexpr LineMap kTshMap[] = {{.line = 1, .cell = 4, .count = 3},
                               {.line = 4, .cell = 22},
                               {.line = 5, .cell = 28},
                               {.line = 6, .cell = 10},
                               {.line = 8, .cell = 11}};
constexpr CellRange kTsiSumCleared[] = {{1, 3}};
constexpr LineMap kTsiMap[] = {{.line = 1, .cell = 4, .count = 3}};
constexpr CellRange kTsnSumCleared[] = {{1, 13}};
constexpr std::array<LineMap, 8> kTsnMap{{
    {.line = 1, .cell = 80},
    {.line = 2, .cell = 10, .count = 6},
    {.line = 8, .cell = 83},
    {.line = 9, .cell = 18},
    {.line = 10, .cell = 85},
    {.line = 11, .cell = 20},
    {.line = 12, .cell = 21},
    {.line = 13, .cell = 23},
}};
constexpr CellRange kTsoSumCleared[] = {{1, 6}};
constexpr LineMap kTsoMap[] = {{.line = 1, .cell = 48}, {.line = 2, .cell = 47}, {.line = 3, .cell = 50},
                               {.line = 4, .cell = 25}, {.line = 5, .cell = 27}, {.line = 6, .cell = 26}};

constexpr SlipSummary kSummaries[] = {
    {"Form_torrrs", kTorrrs, kToarrs, kRrsCleared, kRrsMap, "Form_towrrs"},
    {"Form_tortha", kTortha, kToatha, kThCleared, kThMap, "Form_towtha"},
    {"Form_torthb", kTorthb, kToathb, kThCleared, kThMap, "Form_towthb"},
    {"Form_torthc", kTorthc, kToathc, kThCleared, kThMap, "Form_towthc"},
    {"Form_torthd", kTorthd, kToathd, kThCleared, kThMap, "Form_towthd"},
    {"Form_torthe", kTorthe, kToathe, kTheCleared, kTheMap, "Form_towthe"},
    {"Form_torthf", kTorthf, kToathf, kThCleared, kThMap, "Form_towthf"},
    {"Form_torthg", kTorthg, kToathg, kThCleared, kThMap, "Form_towthg"},
    {"Form_torthh", kTorthh, kToathh, kThCleared, kThMap, "Form_towthh"},
    {"Form_tortsb", kTortsb, kToatsb, kTsbSumCleared, kTsbMap, "Form_towtsb"},
    {"Form_tortsc", kTortsc, kToatsc, kTscSumCleared, kTscMap, "Form_towtsc"},
    {"Form_tortsd", kTortsd, kToatsd, kTsdSumCleared, kTsdMap, "Form_towtsd"},
    {"Form_tortse", kTortse, kToatse, kTseSumCleared, kTseMap, "Form_towtse"},
    {"Form_tortsf", kTortsf, kToatsf, kTsfSumCleared, kTsfMap, "Form_towtsf"},
    {"Form_tortsg", kTortsg, kToatsg, kTsgSumCleared, kTsgMap, "Form_towtsg"},
    {"Form_tortsh", kTortsh, kToatsh, kTshSumCleared, kTshMap, "Form_towtsh"},
    {"Form_tortsi", kTortsi, kToatsi, kTsiSumCleared, kTsiMap, "Form_towtsi"},
    {"Form_tortsn", kTortsn, kToatsn, kTsnSumCleared, kTsnMap, "Form_towtsn"},
    {"Form_tortso", kTortso, kToatso, kTsoSumCleared, kTsoMap, "Form_towtso"},
};

// The worksheet routine of another branch (towrrs) is run through the
// registry; the ones here directly.
std::int32_t RunWorksheetByName(FormPosition& p, std::string_view name)
{
    for (const ThWorksheet& w : kThWorksheets)
        if (w.routine == name) return TotalThWorksheet(p, w);
    for (const SlipWorksheet& w : kTsWorksheets)
        if (w.routine == name) return TotalTsWorksheet(p, w);
    if (name == "Form_towthe") return Form_towthe(p);
    if (name == "Form_towtsa") return Form_towtsa(p);
    if (name == "Form_towtsl") return Form_towtsl(p);
    if (name == "Form_towtsm") return Form_towtsm(p);
    if (const FormRoutine routine = InstalledFormRoutine(name)) return routine(p);
    return 0;
}

// The worksheet of a summary when it can share the summary's walk of the
// slips: one of the table's, of the same slip, without a per-copy rule.
const SlipWorksheet* SharedWalkWorksheet(const SlipSummary& s)
{
    for (const ThWorksheet& w : kThWorksheets)
        if (w.routine == s.worksheetRoutine) return nullptr;
    for (const SlipWorksheet& w : kTsWorksheets)
        if (w.routine == s.worksheetRoutine)
            return w.slip == s.slip && w.worksheet != s.summary && w.copyRule == nullptr ? &w : nullptr;
    return nullptr;
}

std::int32_t TotalSummary(FormPosition& p, const SlipSummary& s)
{
    ClearRanges(p, s.summary, s.cleared);
    std::vector<AddedCell> added;
    for (const LineMap& map : s.mapping)
        for (std::uint16_t i = 0; i < map.count; ++i)
            AddLine(p, s.summary, static_cast<std::uint16_t>(map.line + i), static_cast<std::uint16_t>(map.cell + i),
                    added);
    // A worksheet that totals the same slips with no rule of its own shares
    // the summary's walk: the two add into lines of different forms and
    // neither reads the other's, so each line takes the same additions in
    // the same order as in two walks, and the copies are read once.
    if (const SlipWorksheet* w = SharedWalkWorksheet(s); w != nullptr && !cell_use_watch::watched) {
        StartTsWorksheet(p, *w, added);
        TotalSlipCopies(p, s.slip, added);
        FinishTsWorksheet(p, *w);
        return 0;
    }
    TotalSlipCopies(p, s.slip, added);
    RunWorksheetByName(p, s.worksheetRoutine);
    return 0;
}

// Registry entry points: one function per routine name, found by index.
template <std::size_t I>
std::int32_t SummaryEntry(FormPosition& p)
{
    return TotalSummary(p, kSummaries[I]);
}
template <std::size_t I>
std::int32_t ThEntry(FormPosition& p)
{
    return TotalThWorksheet(p, kThWorksheets[I]);
}
template <std::size_t I>
std::int32_t TsEntry(FormPosition& p)
{
    return TotalTsWorksheet(p, kTsWorksheets[I]);
}

}  // namespace

void InstallSlipRoutines()
{
    [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        (InstallFormRoutine(kSummaries[I].routine, &SummaryEntry<I>), ...);
    }
    (std::make_index_sequence<std::size(kSummaries)>{});
    [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        (InstallFormRoutine(kThWorksheets[I].routine, &ThEntry<I>), ...);
    }
    (std::make_index_sequence<std::size(kThWorksheets)>{});
    [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        (InstallFormRoutine(kTsWorksheets[I].routine, &TsEntry<I>), ...);
    }
    (std::make_index_sequence<std::size(kTsWorksheets)>{});
    InstallFormRoutine("Form_towthe", &Form_towthe);
    InstallFormRoutine("Form_towtsa", &Form_towtsa);
    InstallFormRoutine("Form_towtsl", &Form_towtsl);
    InstallFormRoutine("Form_towtsm", &Form_towtsm);
}

}  // namespace quillon
