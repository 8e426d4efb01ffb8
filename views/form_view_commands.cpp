// The commands a form view answers for its caret field and its form: the
// two selection modes and the "SELC" clipboard, Remove Override, Set As
// Estimate, Attach Schedule, Expand and the copies of the form. The return
// only through document messages and the cell library; no Qt.
#include "views/form_view.h"

#include "core/cells/cell_library.h"
#include "core/cells/field_formats.h"
#include "core/base/limits.h"
#include "core/document/client_file.h"
#include "core/document/engine_hooks.h"
#include "core/model/form_registry.h"
#include "core/settings/form_lists.h"
#include "core/settings/message_box.h"
#include "core/settings/resource_files.h"
#include "core/ui/menu_commands.h"
#include "core/ui/selection_clipboard.h"
#include "platform/screen_canvas.h"
#include "views/cell_attachments.h"
#include "views/expand_rules.h"

#include <algorithm>
#include <cstring>

namespace quillon {

namespace {

// The two program-wide modes, and what the last Cut, Copy or Clear had on.
bool g_cellSelection = false;
bool g_formSelection = false;
// These two outlive the modes. EditCommand switches both modes off at the end of a Cut, Copy or
// Clear, so a later Paste or Undo can learn only from here whether that command worked on selected
// cells or on the caret field.
bool g_clipboardCells = false;
bool g_clipboardEntireForm = false;

// Group 900: paste without a field, a paste target missing, widths that
// differ, an entire-form anchor that is not here, no further copy, and
// clipboard data that is not a selection block.
constexpr int kMsgNoFieldToPaste = 37, kAskTargetMissing = 46, kAskWidthDiffers = 47, kMsgNoAnchor = 48,
              kMsgNoFurtherCopy = 11, kMsgBadSelection = 97;

// Changes the one bit and hands the whole flag byte to SetCellFlags, so the override, estimate and
// attachment marks stay as they were. The cast is there because the bit operations widen the byte
// to int.
void SetSelected(FormCell& cell, bool on)
{
    SetCellFlags(cell, static_cast<std::uint8_t>(on ? cell.flags | kCellSelected : cell.flags & ~kCellSelected));
}

}  // namespace

bool FormView::CellSelectionMode()
{
    return g_cellSelection;
}

bool FormView::FormSelectionMode()
{
    return g_formSelection;
}

void FormView::SetSelectionCursor(bool on)
{
    selectionCursor_ = on;
    SetWindowSelectionCursor(Window(), on);
}

// The last element of fields_ is not treated as a field, here or in the loops below: with 5
// elements, indexes 0 to 3 are valid. The test is written as an addition because size() - 1 would
// wrap round to a huge number on an empty vector.
void FormView::RedrawMark(std::size_t field)
{
    if (field + 1 < fields_.size()) InvalidateFieldMark(field);
}

void FormView::ToggleCellSelectionMode()
{
    g_cellSelection = !g_cellSelection;
    SetSelectionCursor(g_cellSelection);
    ShowStatusText();
    if (!g_cellSelection) ClearCellSelection();
    UpdateApplicationMenus();
}

// Switching on marks the cells a preparer can enter freely: fields of kind 2 that are neither
// calculated nor overridable and that have a cell in the set. Switching off clears every mark this
// view can reach, including those set one by one with ToggleCellSelected.
void FormView::ToggleFormSelection()
{
    g_formSelection = !g_formSelection;
    if (!g_formSelection) {
        ClearCellSelection();
    } else if (FormSet* set = FormSetOfView()) {
        for (std::size_t i = 0; i + 1 < fields_.size(); ++i) {
            const ScreenField& field = fields_[i];
            if (field.kind != 2 || (field.calcFlags & (calc_flag::kCalculated | calc_flag::kOverridable))) continue;
            if (FormCell* cell = CellAtLocation(field.cell, *set)) {
                SetSelected(*cell, true);
                RedrawMark(i);
            }
        }
    }
    UpdateApplicationMenus();
}

void FormView::ToggleCellSelected()
{
    FormCell* cell = CaretCell();
    if (!cell) return;
    SetSelected(*cell, !(cell->flags & kCellSelected));
    RedrawMark(*caret_);
}

// The mark is a flag on the cell itself, not on the view, so it has to be taken off cell by cell.
// Cells without the flag are passed over and cause no redraw.
void FormView::ClearCellSelection()
{
    FormSet* set = FormSetOfView();
    if (!set) return;
    for (std::size_t i = 0; i + 1 < fields_.size(); ++i) {
        if (fields_[i].kind != 2) continue;
        if (FormCell* cell = CellAtLocation(fields_[i].cell, *set); cell && (cell->flags & kCellSelected)) {
            SetSelected(*cell, false);
            RedrawMark(i);
        }
    }
}

void FormView::EditCommand(int command)
{
    const bool mode = g_cellSelection || g_formSelection;
    // Recorded before the command runs, because the toggles at the end of this method reset both
    // modes. Paste and Undo leave these values alone, so the same block can be pasted several
    // times.
    if (command == commands::kEditCut || command == commands::kEditCopy || command == commands::kEditClear) {
        g_clipboardCells = g_cellSelection;
        g_clipboardEntireForm = g_formSelection;
    }
    switch (command) {
        // Undo goes no further than the open editor: the field's display text is put back over
        // what was typed. After a clipboard command in a selection mode it does nothing.
        case commands::kEditUndo:
            if (g_clipboardCells || g_clipboardEntireForm) return;
            if (editor_ && caret_) {
                editor_->SetEditorText(DisplayText(*caret_));
                editor_->SelectAllText();
            }
            return;
        case commands::kEditPaste:
            if (g_clipboardCells || g_clipboardEntireForm)
                PasteSelection();
            else
                PasteIntoCaretField();
            return;
        case commands::kEditCut:
            if (!mode) {
                CopyCaretField();
                ClearCaretField();
            }
            break;
        case commands::kEditCopy:
            if (mode)
                CopySelectionToClipboard();
            else
                CopyCaretField();
            break;
        case commands::kEditClear:
            if (!mode) ClearCaretField();
            break;
        default:
            return;
    }
    // Only Cut, Copy and Clear get this far; Undo, Paste and unknown commands have returned.
    // Turning a mode off through its toggle also clears the marks, so the copy above must already
    // have read them.
    if (g_cellSelection) ToggleCellSelectionMode();
    if (g_formSelection) ToggleFormSelection();
}

// Collects the marked cells in the order of fields_, each with its place, width and text. With
// nothing marked the clipboard keeps its former content.
void FormView::CopySelectionToClipboard()
{
    FormSet* set = FormSetOfView();
    if (!set) return;
    SelectionBlock block;
    for (std::size_t i = 0; i + 1 < fields_.size(); ++i) {
        const ScreenField& field = fields_[i];
        if (field.kind != 2) continue;
        const FormCell* cell = CellAtLocation(field.cell, *set);
        if (!cell || !(cell->flags & kCellSelected)) continue;
        std::string text = DisplayText(i);
        // Drops leading blanks, so "   120" is stored as "120". A text of blanks alone has no
        // other character to find, and the whole of it is erased.
        text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' '));
        block.records.push_back({field.column, field.line, field.width, text});
    }
    if (block.records.empty()) return;
    // The first record's place becomes the origin of the block. PasteSelection measures every
    // other record from it, so the order of the records matters.
    block.column = block.records.front().column;
    block.line = block.records.front().line;
    ClipboardContent content;
    // The clipboard gets both a plain text and the encoded block. Only the block carries places
    // and widths, and PasteSelection falls back to an ordinary field paste when it is absent.
    content.text = SelectionText(block.records);
    content.selection = EncodeSelectionBlock(block);
    SetClipboardContent(content);
}

// Works in two passes: the first finds a target for each record and asks about those that do not
// fit, the second commits the values. No cell is touched until the questions are answered.
void FormView::PasteSelection()
{
    if (!editor_ || !caret_) {
        document().host().ShowMessage(kMsgNoFieldToPaste, {});
        return;
    }
    const ClipboardContent content = GetClipboardContent();
    if (!content.selection) {
        // Another program has put its own text on the clipboard since.
        PasteIntoCaretField();
        return;
    }
    std::string error;
    const std::optional<SelectionBlock> block = DecodeSelectionBlock(*content.selection, &error);
    if (!block) {
        document().host().ShowMessage(kMsgBadSelection, {error});
        return;
    }
    // Finds a field by its exact column and line; a place that is slightly off gives no match.
    const auto fieldAt = [this](int column, int line) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i + 1 < fields_.size(); ++i)
            if (fields_[i].kind == 2 && fields_[i].column == column && fields_[i].line == line) return i;
        return std::nullopt;
    };
    int anchorColumn = fields_[*caret_].column, anchorLine = fields_[*caret_].line;
    // For an entire form the block's own origin is the anchor, so the offsets cancel out and each
    // record goes back to the place it was copied from, wherever the caret is. The origin must
    // exist in this view, otherwise the paste ends here.
    if (g_clipboardEntireForm) {
        if (!fieldAt(block->column, block->line)) {
            document().host().ShowMessage(kMsgNoAnchor, {});
            return;
        }
        anchorColumn = block->column;
        anchorLine = block->line;
    }
    std::vector<std::optional<std::size_t>> targets;
    bool missing = false, widthDiffers = false;
    for (const SelectionRecord& record : block->records) {
        const auto target =
            fieldAt(anchorColumn + record.column - block->column, anchorLine + record.line - block->line);
        // A calculated field takes no entry, pasted or typed.
        if (!target || fields_[*target].IsReadOnly())
            missing = true;
        else if (fields_[*target].width != record.width)
            widthDiffers = true;
        // One element is added for every record, empty where it cannot be pasted, so the index r
        // in the second pass fits both targets and block->records.
        targets.push_back(
            target && !fields_[*target].IsReadOnly() && fields_[*target].width == record.width ? target : std::nullopt);
    }
    // Any answer but Yes gives up the whole paste. Yes goes on with the records that fit; the
    // others have an empty target and are skipped.
    if (missing && document().host().AskQuestion(kAskTargetMissing, {}, false) != Answer::kYes) return;
    if (widthDiffers && document().host().AskQuestion(kAskWidthDiffers, {}, false) != Answer::kYes) return;

    int pasted = 0;
    for (std::size_t r = 0; r < targets.size(); ++r) {
        if (!targets[r]) continue;
        const std::size_t at = *targets[r];
        const ScreenField& field = fields_[at];
        FormSet* set = FormSetOfView();
        FormCell* cell = set ? CellAtLocation(field.cell, *set) : nullptr;
        if (!cell) continue;
        std::string text = block->records[r].text;
        // Amounts are entered without their thousands commas: "12,500" is committed as "12500".
        // Text cells keep theirs.
        if (cell->type == CellType::kAmount) text.erase(std::remove(text.begin(), text.end(), ','), text.end());
        // The pasted cell is committed as a typed one is, its routine run
        // on it; a refusal puts the cell back and ends the paste, a value
        // its format refuses is left out.
        const FieldEntry entry{Location{field.cell.form, field.cell.copy, field.cell.cell, location.side}, text,
                               field.format, (field.calcFlags & calc_flag::kOverridable) != 0};
        // Both members are set only for the duration of the commit. They are reset before the
        // outcome is looked at, so the continue and break below cannot leave them set.
        routineField_ = at;
        inFormRoutine_ = true;
        const EntryOutcome outcome = document().CommitEntry(entry, OverrideEntry::kMark, this);
        inFormRoutine_ = false;
        routineField_.reset();
        if (outcome == EntryOutcome::kValueRefused || outcome == EntryOutcome::kUnchanged) continue;
        // Ends the loop but not the method: cells taken before this one keep their new values, and
        // the code after the loop still marks the document and asks for the recalculation.
        if (outcome != EntryOutcome::kTaken) break;
        // The set and the cell are looked up again, as the commit has run in between. If the cell
        // is gone the value still counts as pasted and only its display is skipped.
        set = FormSetOfView();
        cell = set ? CellAtLocation(field.cell, *set) : nullptr;
        ++pasted;
        if (cell) {
            const std::string shown = FormatFieldValue(*cell, field.format, field.width);
            if (char* slot = layout_.CellSlot(field.layoutCell)) {
                // Copies at most field.width characters and then writes the closing zero, so the
                // slot must hold width + 1 bytes. With a width of 8 and a text of 11, 8 characters
                // are copied and slot[8] is the zero.
                const std::size_t n = std::min<std::size_t>(shown.size(), field.width);
                std::memcpy(slot, shown.data(), n);
                slot[n] = 0;
            }
            // The editor over the caret field holds its own text and would go on showing the old
            // value. It gets amounts without commas, as in the entry above.
            if (at == *caret_) {
                std::string text = shown;
                if (cell->type == CellType::kAmount) text.erase(std::remove(text.begin(), text.end(), ','), text.end());
                editor_->SetEditorText(text);
                editor_->SelectAllText();
            }
        }
        RedrawMark(at);
    }
    if (pasted == 0) return;
    document().SetModified(true);
    RepaintValues();
    RequestRecalculation();
    UpdateApplicationMenus();
}

void FormView::RemoveOverride()
{
    FormCell* cell = CaretCell();
    if (!cell || !IsOverridden(*cell)) return;
    // The estimate mark goes together with the override, because ToggleEstimate allows it on a
    // calculated field only while the field is overridden.
    SetCellFlags(*cell, static_cast<std::uint8_t>(cell->flags & ~(kCellOverridden | kCellEstimate)));
    RedrawMark(*caret_);
    UpdateApplicationMenus();
    document().OverrideRemoved(*this);
    RunFieldRoutine();
    document().SetModified(true);
    // The calculated value comes back with the next recalculation.
    RequestRecalculation();
}

void FormView::ToggleEstimate()
{
    FormCell* cell = CaretCell();
    if (!cell || cell->type != CellType::kAmount) return;
    // A calculated result cannot be called an estimate; a value the preparer has put over it can.
    if ((fields_[*caret_].calcFlags & calc_flag::kCalculated) && !IsOverridden(*cell)) return;
    SetCellFlags(*cell, static_cast<std::uint8_t>(cell->flags ^ kCellEstimate));
    document().SetModified(true);
    RedrawMark(*caret_);
    UpdateApplicationMenus();
}

// One command for both directions: the cell's attachment flag decides whether the schedule is
// removed or a new one attached. Attaching is limited to text and amount cells that are neither
// calculated nor overridable.
void FormView::AttachOrRemoveSchedule()
{
    if (viewKind_ == 3 || !caret_) return;
    FormCell* cell = CaretCell();
    if (!cell) return;
    const ScreenField& field = fields_[*caret_];
    const Location at{field.cell.form, field.cell.copy, field.cell.cell, location.side};
    if (cell->flags & kCellAttachment) {
        if (RemoveCellAttachment(document().position(), at)) {
            document().SetModified(true);
            RedrawMark(*caret_);
        }
    } else if ((cell->type == CellType::kText || cell->type == CellType::kAmount) &&
               !(field.calcFlags & (calc_flag::kCalculated | calc_flag::kOverridable))) {
        if (!AttachSchedule(document().position(), at)) return;
        document().SetModified(true);
        RedrawMark(*caret_);
        FormatFromViewCopy();
        if (editor_) {
            editor_->SetEditorText(editor_->Masked(DisplayText(*caret_)));
            editor_->SelectAllText();
        }
        RepaintValues();
    }
    UpdateApplicationMenus();
}

// Turns the layout's link for a field into a location, or returns nothing when the field has no
// link. The side is that of this view in either case.
std::optional<Location> FormView::ExpandTargetOf(std::size_t field)
{
    const ScreenField& f = fields_[field];
    CellAddress link;
    if (!FindExpandLink(layout_, f.cell, link)) return std::nullopt;
    Location target{link.form, 1, link.cell, location.side};
    // A link with cell 0 names no cell of its own. The target then starts as the field's own
    // address and is passed to ResolveExpandTarget, whose result is not tested, so a location is
    // returned either way.
    if (link.cell == 0) {
        target = {f.cell.form, f.cell.copy, f.cell.cell, location.side};
        SetPositionSide(location.side, document().position());
        (void)ResolveExpandTarget(document().position(), target);
        return target;
    }
    FormSet* set = FormSetOfView();
    const FormSlot* slot = set ? FormSlotOf(link.form, *set) : nullptr;
    // A form that has copies is opened at the copy with the field's own number: from copy 3 to
    // copy 3 if the linked form has one, otherwise copy 0. Forms without copies keep the 1 set
    // above.
    if (slot && slot->copyKind != 0) target.copy = FindFormCopy(link.form, f.cell.copy, *set) ? f.cell.copy : 0;
    return target;
}

void FormView::Expand()
{
    if (!caret_) return;
    const FormCell* cell = CaretCell();
    const ScreenField& field = fields_[*caret_];
    std::optional<Location> target;
    // An attached schedule takes precedence over the link printed into the layout.
    if (cell && (cell->flags & kCellAttachment))
        target = FindCellAttachment(document().position(),
                                    {field.cell.form, field.cell.copy, field.cell.cell, location.side});
    else if (field.fieldFlags & field_flag::kExpand)
        target = ExpandTargetOf(*caret_);
    if (!target) return;
    if (target->form == location.form && target->side == location.side) {
        Activate(target->cell);
        return;
    }
    // What was typed here is committed before the other form opens.
    if (!CommitField()) return;
    document().OpenFormView(*target);
}

// Moves the view to another copy of its form. The copy is selected in the set and in the fields
// before anything is formatted, and the editor is refilled last, since it takes the text of the
// new copy.
void FormView::ShowCopy(std::uint16_t copy)
{
    FormSet* set = FormSetOfView();
    if (!set) return;
    SelectFormCopy(location.form, copy, *set);
    SetFieldsCopy(copy);
    FormatFromViewCopy();
    if (editor_ && caret_) {
        editor_->SetEditorText(editor_->Masked(DisplayText(*caret_)));
        editor_->SelectAllText();
    }
    // The editor now shows a stored value, so nothing typed is waiting. AddCopy and
    // ShowAdjacentCopy commit the old field before they come here.
    changed_ = false;
    InvalidateView();
    UpdateTitle();
}

bool FormView::RefuseCopyPastFileLimits(std::uint16_t form, const FormSet& set)
{
    // The reason serves as the error number too. Only the limit on copies names the copy maximum;
    // any other reason but 0 names the cell maximum of the client file.
    switch (const int reason = WhyClientFileCannotTakeCopy(form, set)) {
        case 0:
            return false;
        case kCopyLimitReached:
            ShowError(reason, GetFormLabel(form), static_cast<int>(limits::kCopiesPerFormMax));
            return true;
        default:
            ShowError(reason, GetFormLabel(form), static_cast<int>(limits::kCellsPerClientFileMax));
            return true;
    }
}

// The field in hand is committed and its routine run while the old copy is still shown. Then the
// limits are checked, the copy is added and shown, and its defaults are filled in before the caret
// moves to the first field.
void FormView::AddCopy()
{
    if (copyKind_ == 0) return;
    if (!CommitField()) return;
    RunFieldRoutine();
    // Hands a committed change over to the document as a pending recalculation before the view
    // leaves the copy it was made in.
    if (changeCommitted_) {
        changeCommitted_ = false;
        document().SetRecalculationPending(true);
    }
    FormSet* set = FormSetOfView();
    if (set && RefuseCopyPastFileLimits(location.form, *set)) return;
    const std::uint16_t copy = set ? AddFormCopy(location.form, *set) : 0;
    if (copy == 0) return;
    ShowCopy(copy);
    // The hook learns which copy to fill only from this position, so form, copy, cell and side are
    // set before the call.
    FormPosition& position = document().position();
    position.form = static_cast<std::int16_t>(location.form);
    position.copy = static_cast<std::int16_t>(copy);
    position.cell = 0;
    position.side = location.side;
    ProgramEngineHooks().initFormCopyDefaults(position);
    document().SetModified(true);
    document().RunViewRoutine(*this);
    if (const auto first = FirstVisitableFrom(0, true, false)) MoveToField(*first, true);
    UpdateApplicationMenus();
}

void FormView::DeleteCopy()
{
    if (copyKind_ == 0) return;
    FormPosition& position = document().position();
    SetPositionSide(location.side, position);
    position.form = static_cast<std::int16_t>(location.form);
    position.copy = static_cast<std::int16_t>(location.copy);
    position.cell = 0;
    position.side = location.side;
    // A result of 0 stops the deletion before the set, the pending mark or the modified mark is
    // touched.
    if (ProgramEngineHooks().prepareCopyRemoval(position) == 0) return;
    document().SetRecalculationPending(true);
    document().SetModified(true);
    UpdateApplicationMenus();
    FormSet* set = FormSetOfView();
    if (!set) return;
    // Returns the number of the copy to show next; 0 means that none is left.
    std::uint16_t current = RemoveFormCopy(location.form, location.copy, *set);
    if (current == 0) {
        // The last copy goes: a fresh one takes its place.
        current = AddFormCopy(location.form, *set);
        if (current == 0) return;
        // The position still names the copy just removed and must be set to the new one before its
        // defaults are filled in.
        position.copy = static_cast<std::int16_t>(current);
        ProgramEngineHooks().initFormCopyDefaults(position);
    }
    ShowCopy(current);
    document().SyncViewsWithCopies();
    document().RunViewRoutine(*this);
    RequestRecalculation();
}

void FormView::ShowNextCopy()
{
    ShowAdjacentCopy(true);
}

void FormView::ShowPreviousCopy()
{
    ShowAdjacentCopy(false);
}

void FormView::ShowAdjacentCopy(bool next)
{
    FormSet* set = FormSetOfView();
    if (copyKind_ == 0 || !set) return;
    // The neighbour is looked for before the field is committed, so at the first or last copy only
    // the message appears and the typed text stays in the editor.
    const std::uint16_t copy = next ? NextFormCopyNumber(location.form, location.copy, *set)
                                    : PreviousFormCopyNumber(location.form, location.copy, *set);
    if (copy == 0) {
        document().host().ShowMessage(kMsgNoFurtherCopy, {});
        return;
    }
    if (!CommitField()) return;
    ShowCopy(copy);
    document().RunViewRoutine(*this);
}

}  // namespace quillon
