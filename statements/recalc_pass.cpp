// The statement recalculation pass: the groups and loops of the pass are one
// table, walked by one function; the statement bodies run through the
// calculation table by name. No Qt; cells only through the cell library.
#include "statements/recalc_pass.h"

#include "core/cells/cell_library.h"
#include "core/model/form_model.h"
#include "engine/calc_table.h"
#include "engine/rule_cells.h"
#include "engine/step_calls.h"
#include "statements/statement_frame.h"
#include "statements/twin_assets.h"

#include <array>
#include <span>
#include "core/model/form_numbers.h"

namespace quillon::statements {

namespace {

using forms::kTowmia;
using forms::kTowpip;
constexpr int kColumnByte = 63;
constexpr int kCommissionCopyByte = 9;

// A long cell written after a copy is computed.
struct Reset {
    std::uint16_t cell;
    std::int32_t value;
};

enum class Links : std::uint8_t { kTwo, kThree, kFour, kShared, kNone };

// One loop of the pass over the copies of a main form.
struct Loop {
    std::uint16_t main;
    std::uint16_t twin;
    std::uint16_t summary;
    CalcEntry body;
    Links links;
    std::uint16_t marks[2];
    bool commissionByte;             // request byte 9 also marks a copy
    std::array<Reset, 2> afterMain;  // cell 0: none
    std::uint16_t choice, yesNo;
    std::uint16_t ccaLine, capitalLine, scheduleLine, lossLine;
    std::array<Reset, 2> twinMarked;  // written on the twin before it is computed
    bool sharedFamily;                // toatt*: only members of this summary; twin computed only when marked
    bool resetMainAfterTwin;          // toatt*: the reset after the twin goes to the main copy
};

struct Group {
    int byte;
    int alsoByte;  // 0: none
    std::span<const Loop> loops;
};

constexpr Reset kNone{0, 0};
constexpr Reset kSharedMarksReset[] = {{321, 0}, {309, 0}};

constexpr Loop kSharedInBusiness{
    405, 409, 193, CalcEntry::Calc_toatta, Links::kShared, {321, 180}, false, {{{321, 0}, {309, 0}}}, 280, 267, 28,
    29,  0,   0,   {{kNone, kNone}},       true,           false};
constexpr Loop kBusinessLoops[] = {
    {24,
     391,
     193,
     CalcEntry::Calc_toabua,
     Links::kTwo,
     {10, 104},
     false,
     {{{10, 0}, {44, 0}}},
     105,
     9,
     80,
     61,
     0,
     0,
     {{{10, 0}, {44, 0}}},
     false,
     false},
    kSharedInBusiness,
};
constexpr Loop kProfessionalLoops[] = {
    {44,
     401,
     268,
     CalcEntry::Calc_toapra,
     Links::kTwo,
     {38, 46},
     false,
     {{{38, 0}, {44, 1}}},
     97,
     8,
     77,
     54,
     0,
     0,
     {{kNone, kNone}},
     false,
     false},
    {405,
     409,
     268,
     CalcEntry::Calc_toatta,
     Links::kShared,
     {321, 180},
     false,
     {{{321, 0}, {309, 0}}},
     280,
     267,
     28,
     29,
     0,
     0,
     {{kNone, kNone}},
     true,
     true},
};
constexpr Loop kFarmingLoops[] = {
    {28,
     395,
     234,
     CalcEntry::Calc_toafra,
     Links::kFour,
     {497, 500},
     false,
     {{{497, 0}, {498, 1}}},
     502,
     8,
     279,
     280,
     390,
     309,
     {{{497, 0}, {498, 1}}},
     false,
     false},
    {29,
     397,
     234,
     CalcEntry::Calc_toafrd,
     Links::kFour,
     {369, 333},
     false,
     {{{369, 0}, {370, 1}}},
     372,
     8,
     43,
     44,
     323,
     157,
     {{{369, 0}, {370, 1}}},
     false,
     false},
    {406,
     410,
     234,
     CalcEntry::Calc_toatta,
     Links::kShared,
     {321, 180},
     false,
     {{kNone, kNone}},
     280,
     267,
     28,
     29,
     0,
     0,
     {{kNone, kNone}},
     true,
     true},
};
constexpr Loop kFishingLoops[] = {
    {26,
     399,
     231,
     CalcEntry::Calc_toafia,
     Links::kThree,
     {118, 268},
     false,
     {{{118, 0}, {260, 1}}},
     269,
     8,
     26,
     27,
     53,
     0,
     {{{118, 0}, {260, 1}}},
     false,
     false},
    {406,
     410,
     231,
     CalcEntry::Calc_toatta,
     Links::kShared,
     {321, 180},
     false,
     {{kNone, kNone}},
     280,
     267,
     28,
     29,
     0,
     0,
     {{kNone, kNone}},
     true,
     true},
};
constexpr Loop kCommissionLoops[] = {
    {23,
     393,
     200,
     CalcEntry::Calc_toacoa,
     Links::kNone,
     {181, 240},
     true,
     {{{181, 0}, {238, 1}}},
     241,
     294,
     23,
     106,
     0,
     0,
     {{{181, 0}, {238, 1}}},
     false,
     false},
    {405,
     409,
     200,
     CalcEntry::Calc_toatta,
     Links::kShared,
     {321, 180},
     false,
     {{{321, 0}, {309, 0}}},
     280,
     267,
     28,
     29,
     0,
     0,
     {{kNone, kNone}},
     true,
     true},
};

// The groups in the order the pass visits them.
constexpr Group kGroups[] = {
    {5, 0, kBusinessLoops},
    {46, 0, kProfessionalLoops},
    {35, 0, kFarmingLoops},
    {36, 0, kFishingLoops},
    {8, kCommissionCopyByte, kCommissionLoops},
};

// The twin forms whose printed copies are counted.
constexpr std::uint16_t kCountedTwins[] = {391, 401, 393, 395, 397, 399, 409, 410};

void WriteResets(const Sheet& sheet, std::span<const Reset> resets)
{
    for (const Reset& reset : resets)
        if (reset.cell != 0) sheet.StoreLong(reset.cell, reset.value);
}

bool IsMarked(const Sheet& sheet, const Loop& loop)
{
    return sheet.L(loop.marks[0]) != 0 || sheet.L(loop.marks[1]) != 0;
}

struct CopyLinks {
    FormLink* cca = nullptr;
    FormLink* schedule = nullptr;
    FormLink* capital = nullptr;
    FormLink* loss = nullptr;
    FormLink* summary = nullptr;
};

FormLink* LineLink(FormSet& set, std::uint16_t form, std::uint16_t copy, std::uint16_t line, std::uint16_t target)
{
    return line == 0 ? nullptr : FirstLineChild(set, InitCellAddress(form, copy, line), InitLocationForm(target, -1));
}

CopyLinks LinksOf(FormSet& set, const Loop& loop, std::uint16_t form, std::uint16_t copy)
{
    CopyLinks links;
    links.cca = LineLink(set, form, copy, loop.ccaLine, kTorcaa);
    links.capital = LineLink(set, form, copy, loop.capitalLine, kToweaa);
    links.schedule = LineLink(set, form, copy, loop.scheduleLine, kToacaa);
    links.loss = LineLink(set, form, copy, loop.lossLine, kTowmia);
    links.summary = FirstCopyParent(set, form, copy, InitLocationForm(loop.summary, -1));
    return links;
}

// The kind's body on the current copy of `form`, with its links and column.
// A copy that no line of its summary lists, or whose line gives no column,
// is not computed (false); the commission statement needs no column.
bool Compute(FormPosition& position, const Loop& loop, std::uint16_t form, const CopyLinks& links)
{
    FormCell statement = MakeLongCell(form);
    FormCell summary = MakeLongCell(loop.summary);
    if (loop.links == Links::kNone) {
        // The commission statement finds its own links and writes fixed
        // cells of its summary.
        FormCell* cells[] = {&statement, &summary};
        RunCalcBody(position, loop.body, {.cells = cells});
        return true;
    }
    if (!links.summary) return false;
    const std::optional<int> column = SummaryColumn(form, loop.summary, links.summary->key.cell);
    if (!column) return false;
    if (loop.links == Links::kShared) {
        FormCell columnCell = MakeLongCell(*column);
        FormCell* cells[] = {&statement, &summary, &columnCell};
        FormLink* linked[] = {links.cca, links.capital};
        RunCalcBody(position, loop.body, {.cells = cells, .links = linked});
        return true;
    }
    auto index = static_cast<std::uint16_t>(*column);
    FormCell* cells[] = {&statement, &summary};
    FormLink* two[] = {links.cca, links.capital};
    FormLink* three[] = {links.cca, links.schedule, links.capital};
    FormLink* four[] = {links.cca, links.schedule, links.capital, links.loss};
    const std::span<FormLink* const> linked = loop.links == Links::kTwo     ? std::span<FormLink* const>(two)
                                              : loop.links == Links::kThree ? std::span<FormLink* const>(three)
                                                                            : std::span<FormLink* const>(four);
    RunCalcBody(position, loop.body, {.cells = cells, .links = linked, .column = &index});
    return true;
}

// The eligible-capital worksheet a link names, recomputed on its side.
void RerunEligibleCapital(FormPosition& position, const FormLink* link)
{
    if (!link) return;
    const int remembered = position.currentSet == position.spouseSet && position.spouseSet ? 1 : 0;
    SetPositionSide(link->key.side == 1 ? 1 : 0, position);
    if (FormSet* set = position.currentSet; set && SelectFormCopy(kToweaa, link->key.copy, *set) != 0)
        RunFormRoutineOf(position, kToweaa);
    SetPositionSide(remembered, position);
}

// One loop; false when the user acted.
bool RunLoop(FormPosition& position, const Loop& loop)
{
    for (std::uint16_t k = 1; position.currentSet && k <= CountFormCopies(loop.main, *position.currentSet); ++k) {
        if (CheckUserInterrupt() != 0) return false;
        FormSet& set = *position.currentSet;
        if (loop.sharedFamily && !FirstCopyParent(set, loop.main, k, InitLocationForm(loop.summary, -1))) continue;
        if (SelectFormCopy(loop.main, k, set) == 0) continue;
        const Sheet main{FindFormCopy(loop.main, k, set)};
        if (IsMarked(main, loop) || (loop.commissionByte && IsUnitRequested(position, kCommissionCopyByte))) {
            if (Compute(position, loop, loop.main, LinksOf(set, loop, loop.main, k))) {
                WriteResets(main, loop.afterMain);
                if (loop.commissionByte) ClearUnitRequest(position, kCommissionCopyByte);
            }
        }
        if (main.L(loop.choice) != 3 || IsYesCell(main[loop.yesNo])) continue;
        if (SelectFormCopy(loop.twin, k, set) == 0) continue;
        CopyAssetLinksToTwin(position, loop.main, loop.twin, loop.ccaLine, k);
        const Sheet twin{FindFormCopy(loop.twin, k, set)};
        const CopyLinks links = LinksOf(set, loop, loop.twin, k);
        const bool marked = IsMarked(twin, loop);
        if (marked) {
            RerunEligibleCapital(position, links.capital);
            WriteResets(twin, loop.twinMarked);
        }
        if (loop.sharedFamily && !marked) continue;
        if (Compute(position, loop, loop.twin, links) && loop.sharedFamily)
            WriteResets(loop.resetMainAfterTwin ? main : twin, kSharedMarksReset);
    }
    return true;
}

// towpip 60: the twin statements whose print format prints them.
void CountPrintedTwins(FormPosition& position)
{
    FormSet* set = position.currentSet;
    if (!set) return;
    const Sheet towpip = CurrentSheet(kTowpip, set);
    towpip.StoreLong(60, 0);
    for (std::uint16_t form : kCountedTwins) {
        for (std::uint16_t k = 1; k <= CountFormCopies(form, *set); ++k) {
            const FormCopy* copy = FindFormCopy(form, k, *set);
            if (!copy) continue;
            const std::uint16_t parent = CopyParentFormOf(*copy);
            if (PrintFormatEntryValue(position, parent != 0 ? parent : form) != 0)
                towpip.StoreLong(60, towpip.L(60) + 1);
        }
    }
}

}  // namespace

long RecalcAllStatements(FormPosition& position)
{
    for (const Group& group : kGroups) {
        if (!IsUnitRequested(position, group.byte) && !(group.alsoByte && IsUnitRequested(position, group.alsoByte)))
            continue;
        RequestUnit(position, kColumnByte);
        if (group.alsoByte && CheckUserInterrupt() != 0) return 1;
        for (const Loop& loop : group.loops)
            if (!RunLoop(position, loop)) return 1;
        ClearUnitRequest(position, group.byte);
    }
    CountPrintedTwins(position);
    return 0;
}

}  // namespace quillon::statements
