// The twin worksheets of a twin statement's assets: a table of the worksheet
// kinds with their cross-reference cells and the cells carried over, walked
// by one function on both levels. Cells only through the cell library.
#include "statements/twin_assets.h"

#include "core/cells/cell_library.h"
#include "core/model/form_link.h"
#include "core/model/form_model.h"
#include "engine/rule_cells.h"
#include "engine/step_calls.h"
#include "statements/statement_frame.h"

#include <array>
#include <span>
#include <vector>
#include "core/model/form_numbers.h"

namespace quillon::statements {

using namespace forms;

namespace {

// Each entry reads kind of copy, source cell, target cell, where target 0 means the same cell
// number. So {kText, 2, 0} fills the twin's cell 2 from the main's cell 2, while {kAmount, 11, 3}
// puts the main's 11 into the twin's 3.
constexpr TwinCopy kTowpvCells[] = {
    {Take::kText, 2, 0},  {Take::kText, 12, 0},   {Take::kText, 24, 0},   {Take::kLong, 25, 0},
    {Take::kLong, 26, 0}, {Take::kAmount, 27, 0}, {Take::kAmount, 28, 0}, {Take::kAmount, 29, 0},
    {Take::kText, 30, 0}, {Take::kAmount, 11, 3},
};
constexpr TwinCopy kTowliCells[] = {
    {Take::kText, 2, 0},
    {Take::kText, 24, 0},
    {Take::kLong, 25, 0},
    {Take::kAmount, 11, 3},
};
// Cell 39 is also this kind's skipWhenYes cell. A main copy that answers Yes there never reaches
// Carry, so no Yes is carried into a twin.
constexpr TwinCopy kTowclsCells[] = {
    {Take::kAmount, 1, 0},  {Take::kText, 2, 0},  {Take::kText, 39, 0},
    {Take::kAmount, 40, 0}, {Take::kText, 12, 0}, {Take::kAmount, 11, 3},
};
// Cells 5 and 10 of this kind are left out because Mirror::LowerLevelOf stores them itself, with
// amounts of the owning worksheet added.
constexpr TwinCopy kTowfaaCells[] = {{Take::kText, 11, 0}, {Take::kLong, 1, 0}};
constexpr TwinCopy kTowfaCells[] = {
    {Take::kText, 2, 0},    {Take::kText, 5, 0},    {Take::kText, 8, 0},    {Take::kText, 4, 0},
    {Take::kText, 9, 0},    {Take::kLong, 10, 0},   {Take::kLong, 11, 0},   {Take::kAmount, 12, 0},
    {Take::kAmount, 13, 0}, {Take::kAmount, 14, 0}, {Take::kAmount, 15, 0}, {Take::kAmount, 16, 0},
    {Take::kAmount, 17, 0},
};

// One worksheet kind that a capital-cost copy (level 1) or a link-form copy
// (level 2) lists.
struct Worksheet {
    // Level1Sheet and the lower-level walk match on this number. Listed copies of other forms are
    // passed over.
    std::uint16_t form;
    std::uint16_t reference;    // the twin's copy number in a main copy, and back
    std::uint16_t skipWhenYes;  // 0: never skipped
    std::span<const TwinCopy> cells;
    bool openingCell14;  // main 22 into twin 14, marked when it differs from main 11
};

// clang-format off
constexpr Worksheet kTowpvSheet{.form = kTowpv, .reference = 41, .skipWhenYes = 0, .cells = kTowpvCells, .openingCell14 = true};
constexpr Worksheet kTowliSheet{.form = kTowli, .reference = 41, .skipWhenYes = 24, .cells = kTowliCells, .openingCell14 = true};
constexpr Worksheet kTowclsSheet{.form = kTowcls, .reference = 48, .skipWhenYes = 39, .cells = kTowclsCells, .openingCell14 = true};
// skipWhenYes is tested only in the level 1 loop of CopyAssetLinksToTwin, so a value in this entry
// or the next would have no effect.
constexpr Worksheet kTowfaaSheet{.form = kTowfaa, .reference = 12, .skipWhenYes = 0, .cells = kTowfaaCells, .openingCell14 = false};
constexpr Worksheet kTowfaSheet{.form = kTowfa, .reference = 43, .skipWhenYes = 0, .cells = kTowfaCells, .openingCell14 = false};
// clang-format on

// The level below a class or listed-property worksheet.
struct LowerLevel {
    // The worksheets hang two links down: `line` of the owner leads to a copy of `linkForm`, and
    // that copy's child lines list the worksheets described by `sheet`.
    std::uint16_t owner;
    std::uint16_t line;
    std::uint16_t linkForm;
    const Worksheet* sheet;
};
constexpr LowerLevel kLowerLevels[] = {
    {.owner = kTowli, .line = 27, .linkForm = kTorfaa, .sheet = &kTowfaaSheet},
    {.owner = kTowcls, .line = 32, .linkForm = kTorfa, .sheet = &kTowfaSheet},
};

// Null tells the caller that the listed form is not mirrored, and the loop then skips it.
const Worksheet* Level1Sheet(std::uint16_t form)
{
    for (const Worksheet* sheet : {&kTowpvSheet, &kTowliSheet, &kTowclsSheet})
        if (sheet->form == form) return sheet;
    return nullptr;
}

// kTowpv has no entry, so it yields null and its twin is finished after level 1.
const LowerLevel* LowerLevelOf(std::uint16_t form)
{
    for (const LowerLevel& level : kLowerLevels)
        if (level.owner == form) return &level;
    return nullptr;
}

// The kind of copy has to fit the cell, since text, amounts and whole numbers each go through
// their own call. Cell 0 can't be named as a target, because 0 stands for "same as the source".
void CopyCells(const Sheet& from, const Sheet& to, std::span<const TwinCopy> cells)
{
    for (const TwinCopy& cell : cells) {
        const int target = cell.to ? cell.to : cell.from;
        switch (cell.take) {
            case Take::kText:
                to.CopyText(target, from[cell.from]);
                break;
            case Take::kAmount:
                to.Copy(target, from[cell.from]);
                break;
            case Take::kLong:
                to.CopyLong(target, from[cell.from]);
                break;
        }
    }
}

// Twins are looked up and created in `set`, and `side` must be the side of that same set, because
// it goes into the locations of the new links.
struct Mirror {
    FormPosition& position;
    FormSet& set;  // the side of the main capital-cost link
    std::int16_t side;

    // A copy that is not in `set` shows as a zero `copy` in the result, which callers test before
    // they use the cells.
    Sheet SheetOf(std::uint16_t form, std::uint16_t copy) const { return {FindFormCopy(form, copy, set)}; }

    // Copies that a link node lists, first target of each child line.
    static std::vector<Location> ListedCopies(const FormLink* node)
    {
        // The keys are collected by value, so callers can add links through TwinOf while they walk
        // the list. A null node gives an empty list, and child lines without a target are left
        // out.
        std::vector<Location> listed;
        if (!node) return listed;
        for (const FormLink* line : node->children)
            if (!line->children.empty()) listed.push_back(line->children.front()->key);
        return listed;
    }

    // A copy under `twinParent` that already points back at main copy `m`.
    std::uint16_t FindPointingBack(const Worksheet& sheet, const FormLink* twinParent, std::uint16_t m) const
    {
        // This finds a twin whose number is missing from the main copy, so that the asset does not
        // get a second one.
        for (const Location& key : ListedCopies(twinParent))
            if (key.form == sheet.form && SheetOf(sheet.form, key.copy).L(sheet.reference) == m) return key.copy;
        return 0;
    }

    // The twin copy of main copy `m`, created under `twinParent` on the first
    // call; 0 when none can be had.
    std::uint16_t TwinOf(const Worksheet& sheet, std::uint16_t m, const Location& twinParent)
    {
        const Sheet main = SheetOf(sheet.form, m);
        // A nonzero reference settles the matter: it is returned if that copy exists, otherwise
        // the answer is 0 and no new twin is made. The range check comes before the cast, because
        // 70000 would be cut to 4464 and could hit an unrelated copy.
        if (const std::int32_t known = main.L(sheet.reference); known != 0)
            return known > 0 && known <= 0xFFFF && SheetOf(sheet.form, static_cast<std::uint16_t>(known)).copy
                       ? static_cast<std::uint16_t>(known)
                       : 0;
        // The twin's parent can be on the other side than the main copy, so its node is looked up
        // in the set of its own side.
        FormSet* parentSet = PositionFormSet(twinParent.side == 1 ? 1 : 0, position);
        const FormLink* parentNode = parentSet ? GetCopyLinkNode(*parentSet, twinParent) : nullptr;
        std::uint16_t twin = FindPointingBack(sheet, parentNode, m);
        if (twin == 0) {
            // A reference the user holds at 0 would make a new twin on every run.
            if (main.Overridden(sheet.reference)) return 0;
            twin = AddFormCopy(sheet.form, set);
            if (twin == 0) return 0;
            Location from = twinParent;
            Location to = InitLocationCopy(sheet.form, twin, side);
            AppendChildCopyLink(position, from, to);
        }
        // Both ends are written for a twin found by its back reference too, so that later calls
        // can take the number straight from the main copy.
        main.StoreLong(sheet.reference, twin);
        SheetOf(sheet.form, twin).StoreLong(sheet.reference, m);
        return twin;
    }

    // Runs for existing twins as well as new ones, so the listed cells follow the main copy on
    // each run.
    void Carry(const Worksheet& sheet, const Sheet& main, const Sheet& twin)
    {
        CopyCells(main, twin, sheet.cells);
        if (sheet.openingCell14) {
            twin.Copy(14, main[22]);
            // The mark is cleared first so that one from an earlier run does not stay once the
            // amounts agree. With main 22 at 450 and main 11 at 500 the twin's 14 is marked; with
            // both at 500 it is not.
            ClearOverrideMark(twin[14]);
            if (main.A(22) != main.A(11)) SetOverrideMark(twin[14]);
        }
    }

    // The worksheets under the link-form copy of main worksheet m, mirrored
    // under that of its twin n.
    void LowerLevelOf(const LowerLevel& level, const Sheet& ownerMain, std::uint16_t m, std::uint16_t n)
    {
        const FormLink* mainLink =
            FirstLineChild(set, InitCellAddress(level.owner, m, level.line), InitLocationForm(level.linkForm, -1));
        if (!mainLink) return;
        const FormLink* twinLink =
            FirstLineChild(set, InitCellAddress(level.owner, n, level.line), InitLocationForm(level.linkForm, -1));
        if (!twinLink) {
            Location from = InitLocationCell(level.owner, n, level.line, side);
            Location to = InitLocationCopy(level.linkForm, 0, side);
            if (level.owner == kTowli) {
                FindOrCreateCopyLink(position, from, to);
                Location totals = InitLocationCell(level.owner, n, 28, side);
                Location list = InitLocationCopy(kTorfaz, 0, side);
                FindOrCreateCopyLink(position, totals, list);
            } else {
                to.copy = AddFormCopy(level.linkForm, set);
                if (to.copy != 0) CreateCopyLink(position, from, to);
            }
            // The link is read again because creating it may have failed, and its key supplies the
            // copy number used below.
            twinLink =
                FirstLineChild(set, InitCellAddress(level.owner, n, level.line), InitLocationForm(level.linkForm, -1));
            if (!twinLink) return;
        }
        const Worksheet& sheet = *level.sheet;
        const Location twinParent = InitLocationCopy(level.linkForm, twinLink->key.copy, side);
        const FormLink* mainNode = GetCopyLinkNode(set, InitLocationCopy(level.linkForm, mainLink->key.copy, side));
        for (const Location& w : ListedCopies(mainNode)) {
            if (w.form != sheet.form) continue;
            const std::uint16_t v = TwinOf(sheet, w.copy, twinParent);
            if (v == 0) continue;
            const Sheet main = SheetOf(sheet.form, w.copy);
            const Sheet twin = SheetOf(sheet.form, v);
            Carry(sheet, main, twin);
            // Both sums start from the main worksheet and its owner, not from the twin, so reruns
            // don't pile up. Main 5 at 300 and owner 10 at 200 give 500 each time.
            if (sheet.form == kTowfaa) {
                twin.Store(5, main.A(5) + ownerMain.A(10));
                twin.Store(10, main.A(10) + ownerMain.A(21));
            }
            // RunFormRoutineOf is given a form but no copy number, so the twin must be made the
            // current copy first.
            SelectFormCopy(sheet.form, v, set);
            RunFormRoutineOf(position, sheet.form);
        }
    }
};

}  // namespace

// Works in three stages: find both capital-cost links, move to the main link's side and mirror
// each worksheet there, then put back the side and the current copies. Both forms are looked up
// under the same copy number.
void CopyAssetLinksToTwin(FormPosition& position, std::uint16_t mainForm, std::uint16_t twinForm, std::uint16_t ccaLine,
                          std::uint16_t copy)
{
    FormSet* entry = position.currentSet;
    if (!entry) return;
    // 1-2. Both capital-cost copies.
    const FormLink* mainCca =
        FirstLineChild(*entry, InitCellAddress(mainForm, copy, ccaLine), InitLocationForm(kTorcaa, -1));
    const FormLink* twinCca =
        FirstLineChild(*entry, InitCellAddress(twinForm, copy, ccaLine), InitLocationForm(kTorcaa, -1));
    if (!mainCca || !twinCca) return;
    // The keys are copied out before the side changes and links are added, so nothing later
    // depends on these two nodes.
    const Location mainKey = mainCca->key;
    const Location twinKey = twinCca->key;
    // 3. Onto the main link's side.
    const int remembered = position.currentSet == position.spouseSet && position.spouseSet ? 1 : 0;
    SetPositionSide(mainKey.side == 1 ? 1 : 0, position);
    FormSet* set = position.currentSet;
    // The side has already been switched here, so this early exit has to switch it back.
    if (!set) {
        SetPositionSide(remembered, position);
        return;
    }
    constexpr std::array<std::uint16_t, 3> kKept{kTowpv, kTowli, kTowcls};
    // The loop makes twins current, so the current copies of the three level 1 kinds are noted. A
    // 0 means there was none, and nothing is reselected for that kind.
    std::array<std::uint16_t, 3> kept{};
    for (std::size_t i = 0; i < kKept.size(); ++i) kept[i] = CurrentFormCopyNumber(kKept[i], *set);

    // 4. Each worksheet under the main capital-cost copy.
    Mirror mirror{position, *set, static_cast<std::int16_t>(mainKey.side == 1 ? 1 : 0)};
    const Location twinParent = InitLocationCopy(kTorcaa, twinKey.copy, twinKey.side);
    const FormLink* mainNode = GetCopyLinkNode(*set, InitLocationCopy(kTorcaa, mainKey.copy, mainKey.side));
    if (FindFormCopy(kTorcaa, twinKey.copy, *PositionFormSet(twinKey.side == 1 ? 1 : 0, position))) {
        for (const Location& m : Mirror::ListedCopies(mainNode)) {
            const Worksheet* sheet = Level1Sheet(m.form);
            if (!sheet) continue;
            // Worksheets live on their capital-cost copy's side.
            const Sheet main = mirror.SheetOf(m.form, m.copy);
            // The test for 0 comes before the cell is read, since 0 means the kind has no skip
            // cell, not that cell 0 should be looked at.
            if (!main.copy || m.side != mirror.side || (sheet->skipWhenYes != 0 && IsYesCell(main[sheet->skipWhenYes])))
                continue;
            const std::uint16_t n = mirror.TwinOf(*sheet, m.copy, twinParent);
            if (n == 0) continue;
            mirror.Carry(*sheet, main, mirror.SheetOf(m.form, n));
            SelectFormCopy(m.form, n, *set);
            if (const LowerLevel* level = LowerLevelOf(m.form)) {
                mirror.LowerLevelOf(*level, main, m.copy, n);
                // The lower level runs other form routines, so the twin is selected again before
                // its own routine runs.
                SelectFormCopy(m.form, n, *set);
            }
            // Runs last, when the worksheets below the twin have been filled and rerun.
            RunFormRoutineOf(position, m.form);
        }
    }
    // 6. The copies and the side as they were.
    for (std::size_t i = 0; i < kKept.size(); ++i)
        if (kept[i] != 0) SelectFormCopy(kKept[i], kept[i], *set);
    SetPositionSide(remembered, position);
}

}  // namespace quillon::statements
