// Walks from a statement copy down to its asset worksheets and from a
// worksheet up to its owning statement and the summary that lists it.
// Cells only through the cell library.
#include "statements/owner_links.h"

#include "core/cells/cell_library.h"
#include "core/model/form_model.h"
#include "engine/step_calls.h"
#include "statements/statement_frame.h"

#include <array>
#include "core/model/form_numbers.h"

namespace quillon::statements {

using namespace forms;

namespace {

// Side 1 selects the spouse's set; every other value, 0 and -1 included, selects the taxpayer's.
// The result can be null, so callers test it before looking for a copy or cell in it.
FormSet* SetOfSide(FormPosition& position, std::int16_t side)
{
    return side == 1 ? position.spouseSet : position.taxpayerSet;
}

// The copy node a line node's first child names, in its side's set.
FormLink* FirstTarget(const FormLink& line)
{
    // Only the first child counts as the target; a line without children gives null, which callers
    // must handle.
    return line.children.empty() ? nullptr : line.children.front();
}

// The copy node of the copy a key names, in that key's side's set.
FormLink* CopyNode(FormPosition& position, const Location& key)
{
    // The copy is looked up before its node is asked for, so a key whose set or copy no longer
    // exists gives null. The node's address carries cell 0 because it stands for the whole copy
    // and not for one of its lines.
    FormSet* set = SetOfSide(position, key.side);
    if (!set || !FindFormCopy(key.form, key.copy, *set)) return nullptr;
    return GetCopyLinkNode(*set, {key.form, key.copy, 0, key.side});
}

// The copy above `node` whose form is `form` (either side).
FormLink* ParentCopy(FormPosition& position, const FormLink& node, std::uint16_t form)
{
    // The parent link found is a line on the upper form. Turning its key into that copy's own node
    // lets OwnedWorksheet and OwningStatement continue the climb from there.
    const FormLink* parent = FirstParentLink(node, {form, 0, 0, -1});
    return parent ? CopyNode(position, parent->key) : nullptr;
}

// The first parent line of `node` on a federal form.
const FormLink* FederalParent(FormPosition& position, const FormLink& node)
{
    // Parents are tried in their stored order and the first federal one wins. A parent whose set
    // or form slot cannot be found is passed over and does not end the search.
    for (const FormLink* parent : node.parents) {
        FormSet* set = SetOfSide(position, parent->key.side);
        const FormSlot* slot = set ? FormSlotOf(parent->key.form, *set) : nullptr;
        if (slot && IsFederalForm(*slot)) return parent;
    }
    return nullptr;
}

// The worksheet copy whose owner is sought: a fixed-asset line goes up
// through its link form to the class or listed-property worksheet.
FormLink* OwnedWorksheet(FormPosition& position, std::uint16_t worksheet)
{
    // The search starts from the current copy of the worksheet form in the current set, so the
    // caller must have selected the right copy beforehand. Copy number 0 means no copy is current
    // and gives null.
    FormSet* set = position.currentSet;
    if (!set) return nullptr;
    const std::uint16_t form = worksheet;
    const std::uint16_t copy = CurrentFormCopyNumber(form, *set);
    if (copy == 0) return nullptr;
    const std::int16_t side = set == position.spouseSet && position.spouseSet ? 1 : 0;
    FormLink* node = GetCopyLinkNode(*set, {form, copy, 0, side});
    if (!node) return nullptr;
    // A kTowfa copy sits two levels below the sheet: kTowfa, then kTorfa, then kTowcls. Either
    // step can fail, and the result is then null.
    if (worksheet == kTowfa) {
        FormLink* link = ParentCopy(position, *node, kTorfa);
        return link ? ParentCopy(position, *link, kTowcls) : nullptr;
    }
    // The same two-step climb for the other asset form: kTowfaa, then kTorfaa, then kTowli.
    if (worksheet == kTowfaa) {
        FormLink* link = ParentCopy(position, *node, kTorfaa);
        return link ? ParentCopy(position, *link, kTowli) : nullptr;
    }
    return node;
}

// The owning statement copy's node; null when there is none.
FormLink* OwningStatement(FormPosition& position, std::uint16_t worksheet)
{
    // The climb goes from the worksheet to its kTorcaa copy, then to the first federal line that
    // links this copy, then to the node of the statement holding that line. A gap at any step
    // carries null through to the end.
    FormLink* sheet = OwnedWorksheet(position, worksheet);
    FormLink* cca = sheet ? ParentCopy(position, *sheet, kTorcaa) : nullptr;
    const FormLink* owner = cca ? FederalParent(position, *cca) : nullptr;
    return owner ? CopyNode(position, owner->key) : nullptr;
}

// Cell numbers on an owner form, not the dates themselves.
struct PeriodCells {
    std::uint16_t start;
    std::uint16_t end;
};

// The period cells of an owning statement form; nothing for other forms.
std::optional<PeriodCells> PeriodCellsOf(std::uint16_t form)
{
    // A form outside this list has no period of its own, and GetOwnerFiscalPeriod then falls back
    // to the tax year. A new statement form must be added here for its own dates to be used.
    switch (form) {
        case kToabua:
        case kToabuf:
            return PeriodCells{7, 8};
        case kToapra:
        case kToaprf:
            return PeriodCells{6, 7};
        case kToacoa:
        case kToacof:
        case kToafia:
        case kToafif:
        case kToafra:
        case kToafrf:
        case kToafrd:
        case kToafri:
        case kToatta:
        case kToatte:
        case kToattk:
        case kToatto:
            return PeriodCells{2, 3};
        default:
            return std::nullopt;
    }
}

void StoreLongUnlessOverridden(FormCell* cell, std::int32_t value)
{
    if (cell && !IsOverridden(*cell)) cell->longValue = value;
}

}  // namespace

// Works by making each worksheet or asset copy current and then running the form's routine, since
// RunFormRoutineOf is given only a form number. That moves the current copies, hence the saving at
// the start and the restoring at the end.
long RerunLinkedAssetForms(FormPosition& position, const FormLink* ccaLink)
{
    if (!ccaLink || !position.currentSet) return 0;
    FormSet& set = *position.currentSet;
    // The current copy numbers must be read before the first SelectFormCopy below. A 0 records
    // that the form had no current copy.
    constexpr std::array<std::uint16_t, 5> kRemembered{kTowpv, kTowli, kTowcls, kTowfaa, kTowfa};
    std::array<std::uint16_t, 5> remembered{};
    for (std::size_t i = 0; i < kRemembered.size(); ++i) remembered[i] = CurrentFormCopyNumber(kRemembered[i], set);

    if (FindFormCopy(kTorcaa, ccaLink->key.copy, set)) {
        const std::int16_t side = ccaLink->key.side;
        FormLink* cca = GetCopyLinkNode(set, {kTorcaa, ccaLink->key.copy, 0, side});
        // Reruns the assets under link form `linkForm` at `line` of the
        // worksheet copy, or the worksheet itself when it has none.
        auto runWorksheet = [&](const FormLink& sheet, std::uint16_t line, std::uint16_t linkForm,
                                std::uint16_t assetForm) {
            // The sheet is made current even when only its assets run, so it is the selected copy
            // while their routines work.
            SelectFormCopy(sheet.key.form, sheet.key.copy, set);
            const FormLink* linkLine = FirstChildLink(sheet, {sheet.key.form, sheet.key.copy, line, -1});
            const FormLink* linkCopy = linkLine ? FirstTarget(*linkLine) : nullptr;
            // Without a copy of the expected link form there are no assets to visit, so the
            // sheet's own routine runs alone. With one, only the asset routines are called here.
            if (!linkCopy || linkCopy->key.form != linkForm) {
                RunFormRoutineOf(position, sheet.key.form);
                return;
            }
            const FormLink* node = CopyNode(position, linkCopy->key);
            if (!node) return;
            for (const FormLink* assetLine : node->children) {
                const FormLink* asset = FirstTarget(*assetLine);
                // A line without a target, or with a target of another form, is skipped; the
                // remaining assets still run.
                if (!asset || asset->key.form != assetForm) continue;
                SelectFormCopy(assetForm, asset->key.copy, set);
                RunFormRoutineOf(position, assetForm);
            }
        };
        // The list of lines is copied first, so the loop keeps its place if a routine adds or
        // removes lines under this node.
        const std::vector<FormLink*> lines = cca ? cca->children : std::vector<FormLink*>{};
        for (const FormLink* line : lines) {
            const FormLink* target = FirstTarget(*line);
            if (!target) continue;
            switch (target->key.form) {
                case kTowcls:
                    runWorksheet(*target, 32, kTorfa, kTowfa);
                    break;
                case kTowli:
                    runWorksheet(*target, 27, kTorfaa, kTowfaa);
                    break;
                case kTowpv:
                    // kTowpv has no link form below it, so its routine is run directly.
                    SelectFormCopy(kTowpv, target->key.copy, set);
                    RunFormRoutineOf(position, kTowpv);
                    break;
                default:
                    break;
            }
        }
    }
    // Runs even when the capital-cost copy was not found. Forms remembered as 0 are left as they
    // are, because there is no copy to go back to.
    for (std::size_t i = 0; i < kRemembered.size(); ++i)
        if (remembered[i] != 0) SelectFormCopy(kRemembered[i], remembered[i], set);
    return 0;
}

long GetOwnerFiscalPeriod(FormPosition& position, std::uint16_t worksheet, FormCell* start, FormCell* end,
                          FormCell* days)
{
    std::int32_t first = 0;
    std::int32_t last = 0;
    if (const FormLink* owner = OwningStatement(position, worksheet)) {
        if (const auto cells = PeriodCellsOf(owner->key.form)) {
            // The owner's dates are read from the set of the owner's side, while the tax-year
            // dates below come from the current set.
            FormSet* set = SetOfSide(position, owner->key.side);
            const FormCell* a = set ? CellAt(owner->key.form, cells->start, owner->key.copy, *set) : nullptr;
            const FormCell* b = set ? CellAt(owner->key.form, cells->end, owner->key.copy, *set) : nullptr;
            first = a ? a->longValue : 0;
            last = b ? b->longValue : 0;
        }
    }
    const FormCell* yearStart = position.currentSet ? CellOf(kTowtab, 1, *position.currentSet) : nullptr;
    const FormCell* yearEnd = position.currentSet ? CellOf(kTowtab, 2, *position.currentSet) : nullptr;
    // Each end falls back separately: an owner with a start date but an empty end keeps its start
    // and takes the tax year's end.
    if (first == 0 && yearStart) first = yearStart->longValue;
    if (last == 0 && yearEnd) last = yearEnd->longValue;
    StoreLongUnlessOverridden(start, first);
    StoreLongUnlessOverridden(end, last);
    // Both end days count: first 100 and last 129 give 129 - 100 + 1 = 30. The figure comes from
    // the computed dates, so an overridden start or end cell does not change it.
    StoreLongUnlessOverridden(days, last - first + 1);
    return 0;
}

std::int32_t OwnerTextPair(std::uint16_t statementForm, std::uint16_t summaryForm, std::uint16_t line)
{
    std::int32_t n = 1;
    const auto other = [line](int base) {
        return static_cast<std::int32_t>(static_cast<std::uint16_t>(line - 69) / 5) + base;
    };
    const auto is = [statementForm](std::initializer_list<std::uint16_t> candidates) {
        for (std::uint16_t f : candidates)
            if (f == statementForm) return true;
        return false;
    };
    // These three forms have a fixed index whatever the summary is, so they are tested before the
    // summary forms. A combination that no branch matches keeps index 1.
    if (statementForm == kTowrss)
        n = 32;
    else if (statementForm == kToacoa)
        n = 16;
    else if (statementForm == kToacof)
        n = 47;
    else if (summaryForm == kTowbus)
        n = is({kToabua, kToatta}) ? line - 17 : other(39);
    else if (summaryForm == kTowfis)
        n = is({kToafia, kToatte}) ? line - 8 : other(48);
    else if (summaryForm == kTowfrm)
        n = is({kToafra, kToafrd, kToatte}) ? line - 24 : other(32);
    else if (summaryForm == kTowprf)
        n = is({kToapra, kToatta}) ? line - 1 : other(55);
    // The group goes in the upper 16 bits and the index in the lower: index 41 gives 6750208 + 41
    // = 6750249. SetOwnerStatementText splits the pair again with a shift and a mask.
    return 103 * 65536 + n;
}

long SetOwnerStatementText(FormPosition& position, std::uint16_t worksheet, FormCell* target)
{
    const FormLink* owner = OwningStatement(position, worksheet);
    if (!owner || !target || IsOverridden(*target)) return 0;
    // The key of the summary's parent line supplies both the summary form and the line number.
    // When no federal line lists the owner, zeros are passed, and the index is 1 unless the owner
    // has a fixed one.
    const FormLink* summary = FederalParent(position, *owner);
    const std::int32_t pair = summary ? OwnerTextPair(owner->key.form, summary->key.form, summary->key.cell)
                                      : OwnerTextPair(owner->key.form, 0, 0);
    // texts: 103/1-16, 103/18-47, 103/49-62
    SetTextFromResource(*target, pair >> 16, pair & 0xFFFF);
    return 0;
}

}  // namespace quillon::statements
