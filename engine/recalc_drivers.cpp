// Recalculation drivers: both persons, the result status cells, the
// whole-return recalculation with its statement blocks, the class-list
// re-attachment, side titles, file names and the copy-removal rules.
// Cells through the cell library, routines and bodies through the
// calculation table.
#include "engine/recalc_drivers.h"

#include "core/cells/cell_library.h"
#include "core/model/form_link.h"
#include "core/settings/message_box.h"
#include "engine/amount_helpers.h"
#include "engine/calc_table.h"
#include "core/model/form_numbers.h"
#include "engine/rule_cells.h"
#include "engine/scheduler.h"

#include <array>

namespace quillon {

namespace {

using E = CalcEntry;
using namespace forms;

// ---------------------------------------------------------------------------
// Statement blocks of the whole-return recalculation.

struct LinkedRoutine {
    std::uint16_t line = 0;  // line of the statement copy whose link is followed
    std::uint16_t form = 0;  // form of the linked copy
    CalcEntry routine{};     // routine run on the linked copy
};

struct StatementBlock {
    std::uint16_t form = 0;
    std::array<std::uint8_t, 3> bytes{};  // request bytes set per copy
    std::uint8_t byteCount = 0;
    std::uint16_t scheduleLine = 0;  // line linking to the capital-cost schedule; 0 none
    std::uint16_t markCell = 0;      // long cell := 1 when that link exists
    bool linesOfFirstCopy = false;   // the lines are read from copy 1, not copy k
    std::array<LinkedRoutine, 3> links{};
    std::uint8_t linkCount = 0;
    CalcEntry routine{};
    bool onlyWhileFarmingCopies = false;  // run the routine for copy k only while toafra has k copies
};

constexpr std::array<StatementBlock, 10> kStatementBlocks = {{
    {.form = kToabua,
     .bytes = {5},
     .byteCount = 1,
     .scheduleLine = 80,
     .markCell = 104,
     .links = {{{.line = 61, .form = kToweaa, .routine = E::Form_toweaa}}},
     .linkCount = 1,
     .routine = E::Form_toabua},
    {.form = kToapra,
     .bytes = {46},
     .byteCount = 1,
     .scheduleLine = 77,
     .markCell = 46,
     .links = {{{.line = 54, .form = kToweaa, .routine = E::Form_toweaa}}},
     .linkCount = 1,
     .routine = E::Form_toapra},
    {.form = kToafra,
     .bytes = {35},
     .byteCount = 1,
     .scheduleLine = 279,
     .markCell = 500,
     .links = {{{.line = 280, .form = kToweaa, .routine = E::Form_toweaa},
                {.line = 309, .form = kTowmia, .routine = E::Form_towmia},
                {.line = 390, .form = kToacaa, .routine = E::Form_toacaa}}},
     .linkCount = 3,
     .routine = E::Form_toafra},
    {.form = kToansa, .bytes = {35}, .byteCount = 1, .routine = E::Form_toansa, .onlyWhileFarmingCopies = true},
    {.form = kToafrd,
     .bytes = {35},
     .byteCount = 1,
     .scheduleLine = 43,
     .markCell = 333,
     .links = {{{.line = 44, .form = kToweaa, .routine = E::Form_toweaa},
                {.line = 157, .form = kTowmia, .routine = E::Form_towmia},
                {.line = 323, .form = kToacaa, .routine = E::Form_toacaa}}},
     .linkCount = 3,
     .routine = E::Form_toafrd},
    {.form = kToafia,
     .bytes = {36},
     .byteCount = 1,
     .scheduleLine = 26,
     .markCell = 268,
     .links = {{{.line = 27, .form = kToweaa, .routine = E::Form_toweaa},
                {.line = 53, .form = kToacaa, .routine = E::Form_toacaa}}},
     .linkCount = 2,
     .routine = E::Form_toafia},
    {.form = kToacoa,
     .bytes = {8},
     .byteCount = 1,
     .scheduleLine = 23,
     .markCell = 240,
     .linesOfFirstCopy = true,
     .links = {{{.line = 106, .form = kToweaa, .routine = E::Form_toweaa}}},
     .linkCount = 1,
     .routine = E::Form_toacoa},
    {.form = kToatta,
     .bytes = {5, 46, 8},
     .byteCount = 3,
     .scheduleLine = 28,
     .markCell = 180,
     .links = {{{.line = 29, .form = kToweaa, .routine = E::Form_toweaa}}},
     .linkCount = 1,
     .routine = E::Form_toatta},
    {.form = kToatte,
     .bytes = {35, 36},
     .byteCount = 2,
     .scheduleLine = 28,
     .markCell = 180,
     .links = {{{.line = 29, .form = kToweaa, .routine = E::Form_toweaa},
                {.line = 283, .form = kToacaa, .routine = E::Form_toacaa}}},
     .linkCount = 2,
     .routine = E::Form_toatte},
    {.form = kToasra, .routine = E::Form_toasra},
}};

// The statements whose class lists are re-attached for files of this year,
// in order (the lines are those of the blocks above).
constexpr std::array<std::uint16_t, 8> kReattachedStatements = {kToabua, kToapra, kToafra, kToafrd,
                                                                kToafia, kToacoa, kToatta, kToatte};

const StatementBlock* BlockOf(std::uint16_t form)
{
    for (const StatementBlock& block : kStatementBlocks) {
        if (block.form == form) return &block;
    }
    return nullptr;
}

const Location kAnyScheduleCopy = InitLocationForm(kTorcaa, -1);

// The capital-cost schedule linked from a line of a copy, either side.
const FormLink* ScheduleLinkOf(FormPosition& p, std::uint16_t form, std::uint16_t copy, std::uint16_t line)
{
    FormSet* set = CurrentFormSet(p);
    if (!set || line == 0) return nullptr;
    return FirstLineChild(*set, InitCellAddress(form, copy, line), kAnyScheduleCopy);
}

// Switches to the link's side, reruns its class lists and comes back.
void RerunScheduleOf(FormPosition& p, const FormLink& link)
{
    const int loopSide = CurrentSideOf(p);
    if (link.key.side == 1 && !HasSpouseReturn(p)) return;
    SetPositionSide(link.key.side, p);
    RecalcLinkedClassLists(p, &link);
    SetPositionSide(loopSide, p);
}

// Copy numbers of a form in list order (copies may have gaps in their
// numbers; each one is recalculated).
std::vector<std::uint16_t> CopyNumbersOf(FormPosition& p, std::uint16_t form)
{
    std::vector<std::uint16_t> numbers;
    FormSet* set = CurrentFormSet(p);
    if (!set) return numbers;
    for (std::uint16_t n = FirstFormCopyNumber(form, *set); n != 0; n = NextFormCopyNumber(form, n, *set))
        numbers.push_back(n);
    return numbers;
}

void RunStatementBlock(FormPosition& p, const StatementBlock& block)
{
    const std::vector<std::uint16_t> copies = CopyNumbersOf(p, block.form);
    for (std::size_t index = 0; index < copies.size(); ++index) {
        const std::uint16_t k = copies[index];
        for (std::uint8_t b = 0; b < block.byteCount; ++b) RequestUnit(p, block.bytes[b]);
        FormSet* set = CurrentFormSet(p);
        if (!set || SelectFormCopy(block.form, k, *set) == 0) continue;
        const std::uint16_t lineCopy = block.linesOfFirstCopy ? 1 : k;
        if (const FormLink* schedule = ScheduleLinkOf(p, block.form, lineCopy, block.scheduleLine)) {
            RerunScheduleOf(p, *schedule);
            if (FormSet* again = CurrentFormSet(p)) StoreLongInto(CellAt(block.form, block.markCell, k, *again), 1);
        }
        for (std::uint8_t l = 0; l < block.linkCount; ++l) {
            const LinkedRoutine& linked = block.links[l];
            FormSet* current = CurrentFormSet(p);
            if (!current) break;
            const FormLink* target = FirstLineChild(*current, InitCellAddress(block.form, lineCopy, linked.line),
                                                    InitLocationForm(linked.form, -1));
            if (!target) continue;
            if (SelectFormCopy(linked.form, target->key.copy, *current) != 0) RunCalcRoutine(p, linked.routine);
        }
        if (block.onlyWhileFarmingCopies) {
            FormSet* current = CurrentFormSet(p);
            if (!current || CountFormCopies(kToafra, *current) < index + 1) continue;
        }
        RunCalcRoutine(p, block.routine);
    }
}

// The pass of the whole-return recalculation over the current side.
void RecalculateSide(FormPosition& p)
{
    FormCell* idt121 = CellOn(p, {kTowidt, 121});
    ClearOverrideMark(idt121);
    StoreTextInto(idt121, "");
    RunCalcRoutine(p, E::Form_towidt);
    RunCalcRoutine(p, E::Form_towaut);

    for (const StatementBlock& block : kStatementBlocks) RunStatementBlock(p, block);

    if (FormSet* set = CurrentFormSet(p)) {
        if (const FormLink* schedule = ScheduleLinkOf(p, kTowrss, 1, 29)) {
            RerunScheduleOf(p, *schedule);
            StoreLongInto(CellOn(p, {kTowrss, 106}), 1);
        }
        set = CurrentFormSet(p);
        if (set) {
            if (const FormLink* worksheet =
                    FirstLineChild(*set, InitCellAddress(kTowrss, 1, 130), InitLocationForm(kToweaa, -1))) {
                if (SelectFormCopy(kToweaa, worksheet->key.copy, *set) != 0) RunCalcRoutine(p, E::Form_toweaa);
            }
        }
        RunCalcRoutine(p, E::Form_towrss);
        RunCalcRoutine(p, E::Form_towitc);
    }

    for (std::uint16_t k : CopyNumbersOf(p, kToacon)) {
        if (FormSet* set = CurrentFormSet(p); set && SelectFormCopy(kToacon, k, *set) != 0)
            RunCalcRoutine(p, E::Form_toacon);
    }
    for (std::uint16_t k : CopyNumbersOf(p, kToatsn)) {
        if (FormSet* set = CurrentFormSet(p)) SelectFormCopy(kToatsn, k, *set);
    }

    for (CalcEntry routine :
         {E::Form_towcra, E::Form_toadep, E::Form_towdon, E::Form_toabon, E::Form_towrpp, E::Form_toadis,
          E::Form_towmin, E::Form_towtwo, E::Form_toacsb, E::Form_toaexp, E::Form_towfac, E::Form_toatim,
          E::Form_towabl, E::Form_towdis, E::Form_towcap, E::Form_towlos, E::Form_towlsc, E::Form_towdpr,
          E::Form_toamed, E::Form_towmed, E::Form_townor, E::Form_toadec, E::Form_towssf, E::Form_toatlt})
        RunCalcRoutine(p, routine);
    RunCalcBody(p, E::ProvinceNameText);
    for (CalcEntry routine : {E::Form_towsum, E::Form_toaref, E::Form_toarev}) RunCalcRoutine(p, routine);

    StoreTextInto(CellOn(p, {kTowpip, 123}), "");
}

// The class-list re-attachment of one side for files of this tax year.
void ReattachSide(FormPosition& p)
{
    for (std::uint16_t form : kReattachedStatements) {
        const StatementBlock* block = BlockOf(form);
        if (!block) continue;
        for (std::uint16_t k : CopyNumbersOf(p, form)) {
            const std::uint16_t lineCopy = block->linesOfFirstCopy ? 1 : k;
            if (const FormLink* schedule = ScheduleLinkOf(p, form, lineCopy, block->scheduleLine))
                RerunScheduleOf(p, *schedule);
        }
    }
    if (const FormLink* schedule = ScheduleLinkOf(p, kTowrss, 1, 29)) RerunScheduleOf(p, *schedule);
    CopyLongInto(CellOn(p, {kToaref, 260}), CellOn(p, {kToarev, 212}));
    CopyLongInto(CellOn(p, {kToaref, 254}), CellOn(p, {kToarev, 194}));
}

// Runs one pass for the side current on entry and, with a spouse return, one
// for the other side; ends on the side current on entry.
template <class Pass>
void ForBothSidesFromCurrent(FormPosition& p, Pass pass)
{
    pass(p);
    if (HasSpouseReturn(p)) {
        TogglePositionSide(p);
        pass(p);
        TogglePositionSide(p);
    }
}

// Runs a list routine on each copy under the asset list's line link.
void RerunAssetList(FormPosition& p, std::uint16_t listForm, std::uint16_t line, std::uint16_t itemForm,
                    CalcEntry itemRoutine, CalcEntry listRoutine)
{
    FormSet* set = CurrentFormSet(p);
    if (!set) return;
    if (const FormLink* items =
            FirstLineChild(*set, InitCellAddress(listForm, 0, line), InitLocationForm(itemForm, -1))) {
        const std::vector<FormLink*> children = items->children;
        for (const FormLink* item : children) {
            if (item->children.empty()) continue;
            const Location target = item->children.front()->key;
            FormSet* itemSet = CurrentFormSet(p);
            if (itemSet && SelectFormCopy(target.form, target.copy, *itemSet) != 0) RunCalcRoutine(p, itemRoutine);
        }
    }
    RunCalcRoutine(p, listRoutine);
}

// The side title of the owner document from towclt.10 of the current side.
void SideTitleFromClient(FormPosition& p, int side)
{
    SetSideTitleOf(side, std::string(TextIn(CellOn(p, {kTowclt, 10}))), p);
}

}  // namespace

long SetResultStatusCells(FormPosition& p)
{
    for (std::uint16_t cell : {243, 244, 245, 249, 241, 242, 247, 251, 246}) Store(p, {kTowtab, cell}, 0.0);
    if (!IsTickedCell(CellOn(p, {kTowdft, 52}))) return 0;
    const bool otherHasDate = HasSpouseReturn(p) && LongIn(OtherCellOn(p, {kTowidt, 36})) != 0;
    if (Lng(p, {kTowidt, 36}) != 0 || otherHasDate)
        Store(p, {kTowtab, 249}, 1.0);
    else if (IsEfileBoxTicked(p))
        Store(p, {kTowtab, 244}, 1.0);
    else
        Store(p, {kTowtab, 243}, 1.0);
    if (Amt(p, {kTowins, 1}) > 0.0 && Amt(p, {kTowins, 11}) == 0.0 && IsTickedCell(CellOn(p, {kTowdft, 54})))
        Store(p, {kTowtab, 245}, 1.0);
    return 0;
}

long RecalculateBothPersons(FormPosition& p)
{
    const bool spouseWasCurrent = IsSpouseCurrent(p) != 0;
    if (HasSpouseReturn(p)) RunCalcBody(p, E::TransferCoupledData);
    if (spouseWasCurrent) SetPositionTaxpayer(p);
    // The dependants are counted again on each side first: a row entered
    // since the last identification or dependant commit counts in this run.
    ForBothSidesFromCurrent(p, [](FormPosition& side) { RunCalcBody(side, E::Calc_towdep); });
    const long interrupted = RunCalcUnits(p) == 1 ? 1 : 0;
    SetPositionTaxpayer(p);
    SetResultStatusCells(p);
    if (HasSpouseReturn(p)) {
        SetPositionSpouse(p);
        SetResultStatusCells(p);
    }
    SetPositionTaxpayer(p);
    if (spouseWasCurrent) SetPositionSpouse(p);
    return interrupted;
}

long RecalculateReturn(FormPosition& p, const FormCell* flag, const FormCell* year, const FormCell* version)
{
    if (IsTickedCell(CellOn(p, {kTowpip, 123}))) {
        // The keep-answers byte is set on each side that is reset, so
        // neither person's own answers go back to their defaults.
        RequestUnit(p, 52);
        RunCalcBody(p, E::ResetBeforeRecalc);
        ClearUnitRequest(p, 52);
        if (HasSpouseReturn(p)) {
            TogglePositionSide(p);
            RequestUnit(p, 52);
            RunCalcBody(p, E::ResetBeforeRecalc);
            ClearUnitRequest(p, 52);
            TogglePositionSide(p);
        }
        ForBothSidesFromCurrent(p, RecalculateSide);
        const bool saved = InterruptionEnabled();
        SetInterruptionEnabled(false);
        RecalculateBothPersons(p);
        SetInterruptionEnabled(saved);
        return 0;
    }
    if (LongIn(flag) == 0 && LongIn(year) == 1995 && LongIn(version) <= 105) ForBothSidesFromCurrent(p, ReattachSide);
    return 0;
}

void RecalcLinkedClassLists(FormPosition& p, const FormLink* scheduleLink)
{
    if (!scheduleLink) return;
    const std::vector<FormLink*> lines = scheduleLink->children;
    for (const FormLink* line : lines) {
        if (line->children.empty()) continue;
        const Location list = line->children.front()->key;
        FormSet* set = CurrentFormSet(p);
        if (!set || SelectFormCopy(list.form, list.copy, *set) == 0) continue;
        switch (list.form) {
            case kTowcls:
                RerunAssetList(p, kTowcls, 32, kTorfa, E::Form_towfa, E::Form_towcls);
                break;
            case kTowli:
                RerunAssetList(p, kTowli, 27, kTorfaa, E::Form_towfaa, E::Form_towli);
                break;
            case kTowpv:
                RunCalcRoutine(p, E::Form_towpv);
                break;
            default:
                break;
        }
    }
}

long UpdatePersonNames(FormPosition& p)
{
    const int remembered = CurrentSideOf(p);
    SetPositionSide(0, p);
    SideTitleFromClient(p, 0);
    if (HasSpouseReturn(p)) {
        SetPositionSide(1, p);
        SideTitleFromClient(p, 1);
    }
    SetPositionSide(remembered, p);
    return 0;
}

namespace {

// A file-name cell of towdep in the set; none where the set's towdep has
// no such cell (a form set made for a test of a few cells).
FormCell* FileNameCell(FormSet* set, std::uint16_t cell)
{
    const FormSlot* slot = set ? FormSlotOf(kTowdep, *set) : nullptr;
    return slot && cell < slot->cellsPerCopy ? CellOf(kTowdep, cell, *set) : nullptr;
}

}  // namespace

long StoreClientFileNames(FormPosition& p, short which, std::string_view name)
{
    // Whichever side is current, the taxpayer's name is the taxpayer's own
    // file (his 234) and the spouse's partner file (her 1), and the other
    // way round for the spouse's name.
    const int entry = CurrentSideOf(p);
    FormSet* taxpayer = PositionFormSet(0, p);
    FormSet* spouse = SpouseFormSet(p);
    FormSet* named = which == 1 ? taxpayer : spouse;
    FormSet* partner = which == 1 ? spouse : taxpayer;
    SetPositionTaxpayer(p);
    if (FormCell* own = FileNameCell(named, 234)) StoreTextInto(own, name);
    if (FormCell* partners = spouse ? FileNameCell(partner, 1) : nullptr) StoreTextInto(partners, name);
    SetPositionSide(entry, p);
    return 0;
}

namespace {

// Removes the partner copy of a slip on the other side and reruns the other
// side's slip totals there.
void RemovePartnerSlip(FormPosition& p, std::uint16_t slipForm, std::uint16_t slipCopy, CalcEntry totals)
{
    if (!HasSpouseReturn(p)) return;
    FormSet* set = CurrentFormSet(p);
    if (!set) return;
    const std::int32_t partner = LongIn(CellAt(slipForm, 2, slipCopy, *set));
    if (partner <= 0 || partner > 0xFFFF) return;
    TogglePositionSide(p);
    if (FormSet* other = CurrentFormSet(p)) {
        const std::uint16_t current = RemoveFormCopy(slipForm, static_cast<std::uint16_t>(partner), *other);
        if (current != 0) SelectFormCopy(slipForm, current, *other);
        RunCalcRoutine(p, totals);
    }
    TogglePositionSide(p);
}

struct PartnerSlipRule {
    std::uint16_t slipForm;
    std::uint16_t totalsForm;
    CalcEntry totals;
};

constexpr std::array<PartnerSlipRule, 3> kPartnerSlips = {{
    {kToatsf, kTortsf, E::Form_tortsf},
    {kToatsg, kTortsg, E::Form_tortsg},
    {kToatso, kTortso, E::Form_tortso},
}};

}  // namespace

long PrepareCopyRemoval(FormPosition& p)
{
    FormSet* set = CurrentFormSet(p);
    if (!set) return 1;
    for (const PartnerSlipRule& rule : kPartnerSlips) {
        if (IsCurrentForm(p, rule.slipForm)) {
            RemovePartnerSlip(p, rule.slipForm, 0, rule.totals);
            return 1;
        }
        if (IsCurrentForm(p, rule.totalsForm)) {
            if (p.copy > 0) RemovePartnerSlip(p, rule.slipForm, static_cast<std::uint16_t>(p.copy), rule.totals);
            return 1;
        }
    }
    if (IsCurrentForm(p, kTorcon)) {
        if (p.copy > 0) {
            const FormLink* asset = FirstLineChild(
                *set, InitCellAddress(kToacon, static_cast<std::uint16_t>(p.copy), 0), InitLocationForm(kTowfa, -1));
            if (asset) {
                ShowEditCheck(39);
                return 0;
            }
        }
        return 1;
    }
    if (IsCurrentForm(p, kTorfa)) {
        if (p.copy > 0) {
            FormLink* asset = GetCopyLinkNode(*set, InitLocationCopy(kTowfa, static_cast<std::uint16_t>(p.copy),
                                                                     static_cast<std::int16_t>(CurrentSideOf(p))));
            if (asset) {
                if (FormLink* owner = FirstParentLink(*asset, InitLocationForm(kToacon, -1)))
                    DetachLink(*asset, *owner);
            }
        }
        RunCalcRoutine(p, E::Form_torfa);
        return 1;
    }
    return 1;
}

}  // namespace quillon
