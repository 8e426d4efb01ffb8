// The statement recalculation pass: the groups and loops of the pass are one
// table, walked by one function; the statement bodies run through the
// calculation table by name. Cells only through the cell library.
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

using namespace forms;

namespace {

// Requested for each group that runs, ahead of its loops; nothing in the pass clears it.
constexpr int kColumnByte = 63;
constexpr int kCommissionCopyByte = 9;

// A long cell written after a copy is computed.
struct Reset {
    // Cell 0 means nothing is written, which lets the arrays keep a fixed size of two.
    std::uint16_t cell;
    std::int32_t value;
};

// Selects which links the body receives and in what order: kTwo is capital cost and eligible
// capital, kThree puts the schedule between them, and kFour adds the loss link at the end. kShared
// has the links of kTwo but gets its column as a third operand cell. kNone passes neither links
// nor column.
enum class Links : std::uint8_t { kTwo, kThree, kFour, kShared, kNone };

// One loop of the pass over the copies of a main form.
struct Loop {
    std::uint16_t main;
    std::uint16_t twin;
    std::uint16_t summary;
    CalcEntry body;
    Links links;
    // A nonzero value in either cell asks for the copy to be computed. The resets in these tables
    // write only the first of the two; the second is not cleared by the pass itself.
    std::uint16_t marks[2];
    bool commissionByte;             // request byte 9 also marks a copy
    std::array<Reset, 2> afterMain;  // cell 0: none
    // The twin is visited only when the main copy holds 3 in choice and its yesNo cell is not yes.
    std::uint16_t choice, yesNo;
    // Lines on the statement that hold its links; 0 means the kind has no such line, and LineLink
    // then gives null.
    std::uint16_t ccaLine, capitalLine, scheduleLine, lossLine;
    std::array<Reset, 2> twinMarked;  // written on the twin before it is computed
    bool sharedFamily;                // toatt*: only members of this summary; twin computed only when marked
    bool resetMainAfterTwin;          // toatt*: the reset after the twin goes to the main copy
};

struct Group {
    // Request byte that starts the group. It is cleared only once all the group's loops have
    // finished.
    int byte;
    int alsoByte;  // 0: none
    std::span<const Loop> loops;
};

constexpr Reset kNone{0, 0};
constexpr std::array<Reset, 2> kNoResets{{kNone, kNone}};
// The shared family's marks, cleared after a copy is computed.
constexpr std::array<Reset, 2> kSharedMarksReset{{{321, 0}, {309, 0}}};

// The loop over the shared family's statements that `summary` lists; the
// marks are cleared after the main copy when `afterMain` says so.
constexpr Loop SharedFamilyLoop(std::uint16_t main, std::uint16_t twin, std::uint16_t summary,
                                std::array<Reset, 2> afterMain, bool resetMainAfterTwin)
{
    // The family's statements are shared out by summary, so the same main form appears in several
    // groups and each loop takes only the copies its own summary lists. The links, marks and lines
    // are the same in every such loop; only the forms and the handling of resets differ.
    return {.main = main,
            .twin = twin,
            .summary = summary,
            .body = CalcEntry::Calc_toatta,
            .links = Links::kShared,
            .marks = {321, 180},
            .commissionByte = false,
            .afterMain = afterMain,
            .choice = 280,
            .yesNo = 267,
            .ccaLine = 28,
            .capitalLine = 29,
            .scheduleLine = 0,
            .lossLine = 0,
            .twinMarked = kNoResets,
            .sharedFamily = true,
            .resetMainAfterTwin = resetMainAfterTwin};
}

// This shared loop clears the marks on the twin after computing it; those of the other groups
// clear them on the main copy.
constexpr Loop kBusinessLoops[] = {
    {.main = kToabua,
     .twin = kToabuf,
     .summary = kTowbus,
     .body = CalcEntry::Calc_toabua,
     .links = Links::kTwo,
     .marks = {10, 104},
     .commissionByte = false,
     .afterMain = {{{10, 0}, {44, 0}}},
     .choice = 105,
     .yesNo = 9,
     .ccaLine = 80,
     .capitalLine = 61,
     .scheduleLine = 0,
     .lossLine = 0,
     .twinMarked = {{{10, 0}, {44, 0}}},
     .sharedFamily = false,
     .resetMainAfterTwin = false},
    SharedFamilyLoop(kToatta, kToattk, kTowbus, kSharedMarksReset, false),
};
constexpr Loop kProfessionalLoops[] = {
    {.main = kToapra,
     .twin = kToaprf,
     .summary = kTowprf,
     .body = CalcEntry::Calc_toapra,
     .links = Links::kTwo,
     .marks = {38, 46},
     .commissionByte = false,
     .afterMain = {{{38, 0}, {44, 1}}},
     .choice = 97,
     .yesNo = 8,
     .ccaLine = 77,
     .capitalLine = 54,
     .scheduleLine = 0,
     .lossLine = 0,
     .twinMarked = kNoResets,
     .sharedFamily = false,
     .resetMainAfterTwin = false},
    SharedFamilyLoop(kToatta, kToattk, kTowprf, kSharedMarksReset, true),
};
// Two farming kinds post to the same summary and pass all four links. The kToatte loop writes
// nothing after the main copy; 321 and 309 of the main are cleared only after its twin has been
// computed.
constexpr Loop kFarmingLoops[] = {
    {.main = kToafra,
     .twin = kToafrf,
     .summary = kTowfrm,
     .body = CalcEntry::Calc_toafra,
     .links = Links::kFour,
     .marks = {497, 500},
     .commissionByte = false,
     .afterMain = {{{497, 0}, {498, 1}}},
     .choice = 502,
     .yesNo = 8,
     .ccaLine = 279,
     .capitalLine = 280,
     .scheduleLine = 390,
     .lossLine = 309,
     .twinMarked = {{{497, 0}, {498, 1}}},
     .sharedFamily = false,
     .resetMainAfterTwin = false},
    {.main = kToafrd,
     .twin = kToafri,
     .summary = kTowfrm,
     .body = CalcEntry::Calc_toafrd,
     .links = Links::kFour,
     .marks = {369, 333},
     .commissionByte = false,
     .afterMain = {{{369, 0}, {370, 1}}},
     .choice = 372,
     .yesNo = 8,
     .ccaLine = 43,
     .capitalLine = 44,
     .scheduleLine = 323,
     .lossLine = 157,
     .twinMarked = {{{369, 0}, {370, 1}}},
     .sharedFamily = false,
     .resetMainAfterTwin = false},
    SharedFamilyLoop(kToatte, kToatto, kTowfrm, kNoResets, true),
};
// Here the class schedule is linked, but there is no loss line, hence three links in place of
// farming's four.
constexpr Loop kFishingLoops[] = {
    {.main = kToafia,
     .twin = kToafif,
     .summary = kTowfis,
     .body = CalcEntry::Calc_toafia,
     .links = Links::kThree,
     .marks = {118, 268},
     .commissionByte = false,
     .afterMain = {{{118, 0}, {260, 1}}},
     .choice = 269,
     .yesNo = 8,
     .ccaLine = 26,
     .capitalLine = 27,
     .scheduleLine = 53,
     .lossLine = 0,
     .twinMarked = {{{118, 0}, {260, 1}}},
     .sharedFamily = false,
     .resetMainAfterTwin = false},
    SharedFamilyLoop(kToatte, kToatto, kTowfis, kNoResets, true),
};
// The body receives no links, yet the line numbers still matter: 23 is used to copy the asset
// links to the twin, and 106 to find the eligible-capital worksheet to rerun.
constexpr Loop kCommissionLoops[] = {
    {.main = kToacoa,
     .twin = kToacof,
     .summary = kTowcom,
     .body = CalcEntry::Calc_toacoa,
     .links = Links::kNone,
     .marks = {181, 240},
     .commissionByte = true,
     .afterMain = {{{181, 0}, {238, 1}}},
     .choice = 241,
     .yesNo = 294,
     .ccaLine = 23,
     .capitalLine = 106,
     .scheduleLine = 0,
     .lossLine = 0,
     .twinMarked = {{{181, 0}, {238, 1}}},
     .sharedFamily = false,
     .resetMainAfterTwin = false},
    SharedFamilyLoop(kToatta, kToattk, kTowcom, kSharedMarksReset, true),
};

// The groups in the order the pass visits them.
constexpr Group kGroups[] = {
    {.byte = 5, .alsoByte = 0, .loops = kBusinessLoops},
    {.byte = 46, .alsoByte = 0, .loops = kProfessionalLoops},
    {.byte = 35, .alsoByte = 0, .loops = kFarmingLoops},
    {.byte = 36, .alsoByte = 0, .loops = kFishingLoops},
    {.byte = 8, .alsoByte = kCommissionCopyByte, .loops = kCommissionLoops},
};

// The twin forms whose printed copies are counted.
constexpr std::uint16_t kCountedTwins[] = {kToabuf, kToaprf, kToacof, kToafrf, kToafri, kToafif, kToattk, kToatto};

void WriteResets(const Sheet& sheet, std::span<const Reset> resets)
{
    for (const Reset& reset : resets)
        if (reset.cell != 0) sheet.StoreLong(reset.cell, reset.value);
}

bool IsMarked(const Sheet& sheet, const Loop& loop)
{
    return sheet.L(loop.marks[0]) != 0 || sheet.L(loop.marks[1]) != 0;
}

// Each pointer is null when the line is missing from the kind or carries no link; the bodies are
// handed these nulls as they are.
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
    // The one link that points upward: the summary line listing this copy. Its cell number gives
    // Compute the column.
    links.summary = FirstCopyParent(set, form, copy, InitLocationForm(loop.summary, -1));
    return links;
}

// The kind's body on the current copy of `form`, with its links and column.
// A copy that no line of its summary lists, or whose line gives no column,
// is not computed (false); the commission statement needs no column.
bool Compute(FormPosition& position, const Loop& loop, std::uint16_t form, const CopyLinks& links)
{
    // The operand cells, link arrays and column index are locals of this function, so a body can
    // use their addresses only while the call lasts.
    FormCell statement = MakeLongCell(form);
    FormCell summary = MakeLongCell(loop.summary);
    // Tested before the summary link, because this kind is computed even when no summary line
    // lists the copy.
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
    // The shared body reads its column from a third long cell, while the other kinds get it
    // through the column pointer.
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
    // All three arrays are built, but only the one matching the loop is passed; anything other
    // than kTwo or kThree gets four links at this point.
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
    // SetPositionSide changes the current set that RunLoop is working in, so the side is noted
    // here and put back at the end, also when the worksheet copy could not be selected.
    const int remembered = position.currentSet == position.spouseSet && position.spouseSet ? 1 : 0;
    SetPositionSide(link->key.side == 1 ? 1 : 0, position);
    // The set is read again after the switch of side; the routine runs only if the linked copy
    // could be made current there.
    if (FormSet* set = position.currentSet; set && SelectFormCopy(kToweaa, link->key.copy, *set) != 0)
        RunFormRoutineOf(position, kToweaa);
    SetPositionSide(remembered, position);
}

// One loop; false when the user acted.
bool RunLoop(FormPosition& position, const Loop& loop)
{
    // The current set and the number of copies are read anew for each k, so a body that changes
    // either does not leave the loop with an outdated limit.
    for (std::uint16_t k = 1; position.currentSet && k <= CountFormCopies(loop.main, *position.currentSet); ++k) {
        // Asked only between copies, so a stop never falls between a main statement and its twin.
        // The group's request byte is still set at that point, and a later pass takes the group up
        // again.
        if (CheckUserInterrupt() != 0) return false;
        FormSet& set = *position.currentSet;
        // Copies belonging to another summary are left to that summary's loop. Without this test
        // the same statement would be handled in several groups.
        if (loop.sharedFamily && !FirstCopyParent(set, loop.main, k, InitLocationForm(loop.summary, -1))) continue;
        if (SelectFormCopy(loop.main, k, set) == 0) continue;
        const Sheet main{FindFormCopy(loop.main, k, set)};
        // The byte counts as a mark for whichever copy comes next, even one whose own marks are 0.
        if (IsMarked(main, loop) || (loop.commissionByte && IsUnitRequested(position, kCommissionCopyByte))) {
            // A copy that could not be computed keeps its marks and stays due for a later pass.
            if (Compute(position, loop, loop.main, LinksOf(set, loop, loop.main, k))) {
                WriteResets(main, loop.afterMain);
                // Cleared by the first copy computed, so the copies after it need marks of their
                // own.
                if (loop.commissionByte) ClearUnitRequest(position, kCommissionCopyByte);
            }
        }
        // Reached for unmarked main copies too, so a twin can be due when its main was not. The
        // twin always has the same copy number k as its main.
        if (main.L(loop.choice) != 3 || IsYesCell(main[loop.yesNo])) continue;
        if (SelectFormCopy(loop.twin, k, set) == 0) continue;
        // Has to come before LinksOf reads the twin's links, or a link just copied over would be
        // missing from the calculation.
        CopyAssetLinksToTwin(position, loop.main, loop.twin, loop.ccaLine, k);
        const Sheet twin{FindFormCopy(loop.twin, k, set)};
        const CopyLinks links = LinksOf(set, loop, loop.twin, k);
        // Kept in a variable because the resets below can set the first mark to 0, while the
        // shared-family test still needs the earlier answer.
        const bool marked = IsMarked(twin, loop);
        if (marked) {
            // The worksheet is brought up to date before the twin's body uses the link to it. The
            // twin's resets are also written before its calculation, unlike those of the main
            // copy.
            RerunEligibleCapital(position, links.capital);
            WriteResets(twin, loop.twinMarked);
        }
        // Twins outside the shared family are computed on each visit, marked or not. Those of the
        // shared family need a mark.
        if (loop.sharedFamily && !marked) continue;
        // Compute stands first in the condition, so it runs for every kind; the reset follows only
        // when it succeeded and the kind is shared.
        if (Compute(position, loop, loop.twin, links) && loop.sharedFamily)
            WriteResets(loop.resetMainAfterTwin ? main : twin, kSharedMarksReset);
    }
    return true;
}

// towpip 60: the twin statements whose print format prints them.
void CountPrintedTwins(FormPosition& position)
{
    // The counter starts again from 0 and rises by one per copy: two printing kToabuf copies and
    // one printing kToatto copy give 3.
    FormSet* set = position.currentSet;
    if (!set) return;
    const Sheet towpip = CurrentSheet(kTowpip, set);
    towpip.StoreLong(60, 0);
    for (std::uint16_t form : kCountedTwins) {
        for (std::uint16_t k = 1; k <= CountFormCopies(form, *set); ++k) {
            const FormCopy* copy = FindFormCopy(form, k, *set);
            if (!copy) continue;
            // A twin with a parent form is judged by the parent's print format; only a twin
            // without one is judged by its own.
            const std::uint16_t parent = CopyParentFormOf(*copy);
            if (PrintFormatEntryValue(position, parent != 0 ? parent : form) != 0)
                towpip.StoreLong(60, towpip.L(60) + 1);
        }
    }
}

}  // namespace

// Visits the groups in table order and returns 1 as soon as the user acts, 0 after a full pass.
// After a stop, the remaining groups and the printed-twin count are left for a later pass.
long RecalcAllStatements(FormPosition& position)
{
    for (const Group& group : kGroups) {
        // Either byte starts a group that has two. An alsoByte of 0 means there is no second byte,
        // and it is not looked up.
        if (!IsUnitRequested(position, group.byte) && !(group.alsoByte && IsUnitRequested(position, group.alsoByte)))
            continue;
        RequestUnit(position, kColumnByte);
        if (group.alsoByte && CheckUserInterrupt() != 0) return 1;
        for (const Loop& loop : group.loops)
            if (!RunLoop(position, loop)) return 1;
        // Only the group's main byte is cleared here. The commission group's second byte is
        // cleared in RunLoop, so it stays requested if no copy could be computed.
        ClearUnitRequest(position, group.byte);
    }
    // Runs at the end of every completed pass, even when no group was requested, so the count also
    // follows changes in print formats.
    CountPrintedTwins(position);
    return 0;
}

}  // namespace quillon::statements
