// The cell editor of the form views and the commit of one field.
#include "views/cell_editor.h"

#include "core/cells/cell_library.h"
#include "core/cells/field_formats.h"
#include "views/form_view.h"

#include <algorithm>
#include <cstring>

namespace quillon {

std::string WithoutCommas(std::string text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != ',') continue;
        for (std::size_t j = i; j > 0; --j) text[j] = text[j - 1];
        text[0] = ' ';
    }
    return text;
}

CellEditor::CellEditor(WindowHandle window, ReturnDocument& document, int side, TextEditControl::KeyHook hook)
    : control_(MakeTextEditControl(window, std::move(hook))), document_(document), side_(side)
{
    if (control_) {
        control_->SetColours(0x000000, 0xFFFFFF);
        control_->Move(0, 0, 10, 10);
        // A click on the field that already has the caret, before anything
        // was typed there, selects its text again, as arriving on the field
        // does: the shown value fills the field, and a digit typed into the
        // middle of it would find no room.
        control_->SetClickHook([this] {
            if (field_ && field_->IsEditable() && !IsEdited()) SelectAllText();
        });
    }
}

void CellEditor::PlaceEditorOnField(ScreenField& field, const Rect& onWindow, const std::string& displayText)
{
    if (!control_) return;
    control_->SetReadOnly(false);
    mask_.Compile(field.format < 64 ? GetFormatMask(field.format, field.width) : std::string_view());
    Move(onWindow);
    control_->SetMaxLength(field.width);
    field_ = &field;
    control_->SetText(Masked(displayText));
    entered_ = false;
    if (field.IsEditable()) {
        control_->SelectAll();
    } else {
        control_->SetSelection(0, 0);
        control_->SetReadOnly(true);
    }
    field_ = &field;
}

void CellEditor::Move(const Rect& onWindow)
{
    if (control_) control_->Move(onWindow.left, onWindow.top, onWindow.right, onWindow.bottom);
}

std::string CellEditor::GetEditorText() const
{
    return control_ ? control_->Text().substr(0, 99) : std::string();
}

void CellEditor::SetEditorText(const std::string& text)
{
    if (control_) control_->SetText(text.substr(0, 99));
    entered_ = false;
}

void CellEditor::EnterText(const std::string& text)
{
    SetEditorText(text);
    entered_ = control_ != nullptr;
}

bool CellEditor::IsEdited() const
{
    return control_ && (entered_ || control_->IsModified());
}

void CellEditor::SelectAllText()
{
    if (control_) control_->SelectAll();
}

void CellEditor::SetFont(const CanvasFontSpec& spec)
{
    if (control_) control_->SetFont(spec);
}

void CellEditor::Focus()
{
    if (control_) control_->Focus();
}

std::string CellEditor::Masked(const std::string& displayText)
{
    if (mask_.IsEmpty()) return displayText;
    mask_.Reset();
    int start = 0, end = static_cast<int>(mask_.Length()), caret = 0;
    if (!mask_.Apply(displayText, start, end, caret)) mask_.Reset();
    return mask_.Display();
}

bool CellEditor::EditorKey(int character, bool, bool)
{
    if (!control_ || (field_ && field_->IsReadOnly())) return false;
    if (!mask_.IsEmpty()) {
        int start = 0, end = 0;
        control_->Selection(start, end);
        std::string typed;
        if (character == 8) {
            if (start == end) --start;
            if (start < 0) return true;
        } else if (character == 127) {
            if (start == end) ++end;
            if (end > static_cast<int>(mask_.Length())) return true;
        } else if (character == kKeyRight || character == kKeyLeft || character == kKeyHome || character == kKeyEnd) {
            return false;
        } else if (character >= 32 && character <= 255) {
            // A typed character takes the place at the caret.
            typed.assign(1, static_cast<char>(character));
            if (start == end && end < static_cast<int>(mask_.Length())) ++end;
        } else {
            return true;
        }
        mask_.SetDisplay(control_->Text());
        int caret = start;
        if (!mask_.Apply(typed, start, end, caret)) return true;
        control_->SetText(mask_.Display());
        control_->SetCaret(caret);
        entered_ = true;
        return true;
    }
    switch (character) {
        case 8:
        case 127:
        case kKeyRight:
        case kKeyLeft:
        case kKeyHome:
        case kKeyEnd:
            return false;
        default:
            break;
    }
    // Other keys without a character are not the control's.
    return !(character >= 32 && character <= 255);
}

int CellEditor::CommitFieldEdit(bool& changed, char* displayText, DocumentView* view)
{
    changed = false;
    outcome_ = EntryOutcome::kUnchanged;
    if (!control_) return 0;
    // A text the preparer did not type (the value shown before a
    // recalculation changed it) is never an entry.
    if (control_->IsReadOnly() || !field_ || !IsEdited()) return 1;
    SetPositionSide(side_, document_.position());
    FormSet* set = document_.formSet(side_);
    FormCell* cell = set ? CellAtLocation(field_->cell, *set) : nullptr;
    if (!cell) return 1;
    std::string typed = GetEditorText();
    if (typed.size() > field_->width) typed.resize(field_->width);
    std::string old = displayText ? std::string(displayText) : std::string();
    // Amounts are compared without their thousands commas on both sides: a
    // shown value left as it is has not changed.
    std::string compared = typed;
    if (cell->type == CellType::kAmount || cell->type == CellType::kLong) {
        old = WithoutCommas(old);
        compared = WithoutCommas(compared);
    }
    const bool emptyCheckBox = field_->format == 3 && (typed.empty() || typed[0] != 'X') && old.empty();
    if (compared == old || emptyCheckBox) return 1;
    // The field as it is now: the form's routine may redraw the view.
    const CellAddress address = field_->cell;
    const int format = field_->format;
    const std::size_t width = field_->width;
    const FieldEntry entry{Location{address.form, address.copy, address.cell, static_cast<std::int16_t>(side_)}, typed,
                           format, (field_->calcFlags & calc_flag::kOverridable) != 0};
    outcome_ = document_.CommitEntry(entry, OverrideEntry::kAsk, view);
    changed = outcome_ == EntryOutcome::kTaken;
    // The field shows what the cell holds now: the entry, or the value put
    // back after the routine refused it.
    set = document_.formSet(side_);
    cell = set ? CellAtLocation(address, *set) : nullptr;
    if (cell && displayText && (changed || outcome_ == EntryOutcome::kRoutineRefused)) {
        const std::string shown = FormatFieldValue(*cell, format, static_cast<int>(width));
        const std::size_t n = std::min<std::size_t>(shown.size(), width);
        std::memcpy(displayText, shown.data(), n);
        displayText[n] = 0;
    }
    return outcome_ == EntryOutcome::kTaken || outcome_ == EntryOutcome::kUnchanged ? 1 : 0;
}

}  // namespace quillon
