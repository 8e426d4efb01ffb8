// The table form view and the linked-copy form view: fitting the rows,
// selecting a row by keys and mouse, opening it, adding and deleting rows.
// The return only through document messages, the cell library and the
// link graph; no Qt.
#include "views/table_form_view.h"

#include "core/cells/cell_library.h"
#include "core/cells/field_formats.h"
#include "core/document/engine_hooks.h"
#include "core/model/form_link.h"
#include "core/model/form_numbers.h"
#include "core/ui/menu_commands.h"
#include "core/ui/window_system.h"
#include "views/popup_dialog.h"

#include <algorithm>

namespace quillon {

using namespace forms;

namespace {

// The class text of the class, term and vehicle worksheets.
constexpr std::uint16_t kClassCell = 2;

// The class of a kind of property of a capital cost line: the kind is the
// class number, but for a passenger vehicle (class 10.1) and a leasehold
// improvement (class 13).
std::string ClassOfPropertyKind(int kind)
{
    // For example, kind 11 gives "10.1", kind 14 gives "13" and kind 8 gives "8".
    return kind == 11 ? "10.1" : kind == 14 ? "13" : std::to_string(kind);
}

// A choice of a popup list as a text, or nothing when cancelled.
std::optional<std::string> ChooseFromList(int list)
{
    // A scratch cell, not part of the return: the dialog works on it and the choice is read back
    // as text.
    FormCell cell;
    cell.type = CellType::kText;
    PopupTextDialog dialog(cell, list);
    if (dialog.Run() != kDialogOk) return std::nullopt;
    return std::string(TextOf(cell));
}

}  // namespace

TableFormView::TableFormView(ReturnDocument& document, const Location& location, FrameHost* frame)
    : FormView(document, location, frame)
{}

TableFormView* TableFormView::Open(ReturnDocument& document, const Location& location, FrameHost* frame)
{
    auto* view = new TableFormView(document, location, frame);
    return CreateViewWindow(view) ? view : nullptr;
}

LinkedCopyFormView* LinkedCopyFormView::Open(ReturnDocument& document, const Location& location, FrameHost* frame)
{
    auto* view = new LinkedCopyFormView(document, location, frame);
    return CreateViewWindow(view) ? view : nullptr;
}

// The row template has to be measured between BuildTables and FitTables. The screen fields are
// then built a second time, since the first set describes the layout before fitting, and the row
// count is taken last.
void TableFormView::LayoutPage()
{
    SetViewZoom(true);
    BuildScreenFields();
    FormSet* set = FormSetOfView();
    if (!set) return;
    fitter_.BuildTables(layout_, *set);
    // The row template: the fields marked as table rows, and those after
    // the last one on its line.
    std::optional<std::size_t> first, last;
    // Written as i + 1 so that an empty list does not wrap the unsigned size. The last entry of
    // fields_ is left out, here and in RowAt.
    for (std::size_t i = 0; i + 1 < fields_.size(); ++i) {
        if (!(fields_[i].fieldFlags & field_flag::kTableRow)) continue;
        if (!first) first = i;
        last = i;
    }
    if (first) {
        while (*last + 2 < fields_.size() && fields_[*last + 1].line == fields_[*last].line) ++*last;
        templateFieldCount_ = *last - *first + 1;
        firstTableLine_ = fields_[*first].line;
        linesPerRow_ = std::max(fields_[*last].line - firstTableLine_ + 1, 1);
    }
    fitter_.FitTables();
    BuildScreenFields();
    rowCount_ = RowCount();
}

// Used by Refresh when the number of rows has changed. The template values from LayoutPage (first
// line, lines per row) are kept and not measured again.
void TableFormView::RefitTable()
{
    port_->BeginJob(0);
    SetViewZoom(true);
    fitter_.FitTables();
    BuildScreenFields();
    port_->EndJob();
    rowCount_ = RowCount();
}

std::size_t TableFormView::RowCount() const
{
    return fitter_.TableRowsNeeded(0);
}

Location TableFormView::RowLocation(std::size_t row) const
{
    const CellAddress cell = fitter_.TableRowCell(0, row);
    // The cell is left at 0 here, so the location names the copy as a whole; the linked-copy view
    // passes the cell on.
    return {cell.form, cell.copy, 0, location.side};
}

Location LinkedCopyFormView::RowLocation(std::size_t row) const
{
    const CellAddress cell = fitter_.TableRowCell(0, row);
    return {cell.form, cell.copy, cell.cell, location.side};
}

std::size_t LinkedCopyFormView::RowCount() const
{
    // Here the rows are the children of this copy's link node, not what the fitter counts. With no
    // form set or no node the table is empty.
    FormSet* set = document().formSet(location.side);
    const FormLink* node = set ? GetCopyLinkNode(*set, location) : nullptr;
    return node ? node->childCount() : 0;
}

std::optional<std::size_t> TableFormView::RowAt(int line) const
{
    // A layout without a row template shows no rows to choose.
    if (rowCount_ == 0 || templateFieldCount_ == 0) return std::nullopt;
    const int lastLine = firstTableLine_ + static_cast<int>(rowCount_) * linesPerRow_ - 1;
    for (std::size_t i = 0; i + 1 < fields_.size(); ++i) {
        const ScreenField& f = fields_[i];
        if (f.kind == 2 && f.line >= line && f.line >= firstTableLine_ && f.line <= lastLine) return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> TableFormView::LastRow() const
{
    if (rowCount_ == 0) return std::nullopt;
    return RowAt(firstTableLine_ + static_cast<int>(rowCount_ - 1) * linesPerRow_);
}

std::optional<std::size_t> TableFormView::SelectedRow() const
{
    if (selectedRowLine_ == 0 || rowCount_ == 0) return std::nullopt;
    // selectedRowLine_ is the line of the field found, which may lie below the row's top line.
    // Integer division still gives the row: (13 - 10) / 2 = 1, counting from 0.
    return static_cast<std::size_t>((selectedRowLine_ - firstTableLine_) / linesPerRow_);
}

void TableFormView::SelectRowNumber(std::size_t row)
{
    // A row past the end leaves the selection as it is.
    if (row >= rowCount_) return;
    if (const auto field = RowAt(firstTableLine_ + static_cast<int>(row) * linesPerRow_)) SelectRow(*field);
}

void TableFormView::InvalidateBand(int line)
{
    if (line <= 0) return;
    const EventRect client = WindowClientRect(Window());
    const int top = (line - 1 - vpos_) * lineHeight_;
    const EventRect band{0, top, client.right, top + (linesPerRow_ + 1) * lineHeight_ + 2};
    InvalidateWindowRect(Window(), &band);
}

void TableFormView::SelectRow(std::size_t field)
{
    // The old band must be invalidated while selectedRowLine_ still holds the old line.
    InvalidateBand(selectedRowLine_);
    const int line = fields_[field].line;
    // The band of the row, the page's whole width, in layout units.
    layout_.highlight = Rect{0, static_cast<std::int16_t>(10 * (line - 1)), static_cast<std::int16_t>(layout_.width),
                             static_cast<std::int16_t>(10 * (line + linesPerRow_ - 1))};
    caret_ = field;
    selectedRowLine_ = line;
    EnsureFieldVisible(field, true);
    // Comes after EnsureFieldVisible because the band is worked out from vpos_, which scrolling
    // changes.
    InvalidateBand(selectedRowLine_);
    UpdateApplicationMenus();
}

void TableFormView::ClearSelection()
{
    InvalidateBand(selectedRowLine_);
    selectedRowLine_ = 0;
    caret_.reset();
    layout_.highlight = Rect{};
}

// The caret is an index into fields_ and goes stale when the lines are rebuilt, so the selection
// is dropped and set again.
void TableFormView::BuildLineTable()
{
    FormView::BuildLineTable();
    caret_.reset();
    selectedRowLine_ = 0;
    layout_.highlight = Rect{};
    // Sets the caret and line directly instead of calling SelectRow, so nothing scrolls or
    // repaints here and the highlight stays empty until SelectRow runs.
    if (const auto row = RowAt(firstTableLine_)) {
        caret_ = row;
        selectedRowLine_ = fields_[*row].line;
    }
}

void TableFormView::OpenCellEditor()
{
    // Nothing is typed in a table: the first row is selected instead.
    editor_.reset();
    if (!ready_) return;
    if (const auto row = RowAt(firstTableLine_)) {
        SelectRow(*row);
        if (rowCount_ > 1 && fields_[*row].line != firstTableLine_)
            ScrollTo(1, lineCount_);
        else
            ScrollTo(1, 0);
    } else {
        ClearSelection();
    }
}

void TableFormView::ShowStatusText()
{
    if (frame_) frame_->SetStatusPaneText(kPaneMessages, GetText(1000, 5));
}

// Moves the selection by whole rows. A step up from the first row gives a line above the table and
// stops; a step down from the last row finds no field in RowAt and changes nothing.
void TableFormView::MoveRow(int step)
{
    if (selectedRowLine_ == 0) return;
    const int selectedRow = (selectedRowLine_ - firstTableLine_) / linesPerRow_;
    // When the step lands on the last row, the view goes to its end: with 5 rows, row 3 is
    // selected and 3 + 2 = 5. A step up from row 1 goes to the top in the same way, so what
    // surrounds the table comes into sight.
    if (step > 0 && selectedRow + 2 == static_cast<int>(rowCount_)) ScrollTo(1, lineCount_);
    if (step < 0 && selectedRow == 1) ScrollTo(1, 0);
    const int line = selectedRowLine_ + step * linesPerRow_;
    if (line < firstTableLine_) return;
    const auto row = RowAt(line);
    if (row && fields_[*row].line != selectedRowLine_) SelectRow(*row);
}

bool TableFormView::HandleKey(int character, bool shift, bool control)
{
    if (!ready_) return false;
    switch (character) {
        case kKeyDown:
        case kKeyUp:
        case 9:
        case 315: {
            // Shift turns codes 9 (Tab) and 315 into a step up; the arrow keys ignore it.
            const bool up = character == kKeyUp || ((character == 9 || character == 315) && shift);
            // With Control the view scrolls and the selection stays where it is.
            if (control)
                ScrollViewBy(up ? 1 : 2, 1, 0);
            else
                MoveRow(up ? -1 : 1);
            return true;
        }
        case kKeyPageUp:
        case kKeyPageDown:
            ScrollViewBy(character == kKeyPageUp ? 3 : 4, 1, 0);
            return true;
        case kKeyHome:
            // Scrolls first, so that EnsureFieldVisible inside SelectRow has the last word on what
            // is in view.
            ScrollTo(1, 0);
            if (const auto row = RowAt(firstTableLine_)) SelectRow(*row);
            return true;
        case kKeyEnd:
            ScrollTo(1, lineCount_);
            if (const auto row = LastRow()) SelectRow(*row);
            return true;
        case 13:
            // The key counts as handled even when nothing is opened.
            if (!HasSelectionCursor()) Expand();
            return true;
        case 27:
            // Nothing of the view is touched after OnClose.
            OnClose();
            return true;
        default:
            return false;
    }
}

void TableFormView::OnMouseDown(EventPoint point, bool, bool, int)
{
    if (!ready_ || rowCount_ == 0) return;
    const auto field = FieldAt(point);
    if (!field) return;
    const int line = fields_[*field].line;
    const int lastLine = firstTableLine_ + static_cast<int>(rowCount_) * linesPerRow_ - 1;
    if (line < firstTableLine_ || line > lastLine) return;
    const int start = firstTableLine_ + (line - firstTableLine_) / linesPerRow_ * linesPerRow_;
    if (start == selectedRowLine_) return;
    if (const auto row = RowAt(start)) SelectRow(*row);
}

void TableFormView::OnMouseDouble(EventPoint point, bool shift, bool control, int button)
{
    // The row is selected first because Expand opens what the caret stands on, not what lies under
    // the pointer.
    OnMouseDown(point, shift, control, button);
    const auto field = FieldAt(point);
    if (field && selectedRowLine_ != 0 && !HasSelectionCursor() && fields_[*field].line >= firstTableLine_) Expand();
}

void TableFormView::Expand()
{
    if (!caret_ || selectedRowLine_ == 0) return;
    const ScreenField& field = fields_[*caret_];
    // Form, copy and cell come from the field at the caret; the side comes from this view, as
    // fields carry none.
    const Location at{field.cell.form, field.cell.copy, field.cell.cell, location.side};
    document().OpenFormView(at);
}

void TableFormView::Activate(int)
{
    // Activation starts again at the first row instead of keeping the earlier selection.
    OpenCellEditor();
    Focus();
}

void TableFormView::Refresh(int flag)
{
    // Compares a fresh count with the cached rowCount_. On a difference the table is refitted and
    // the line table rebuilt, which puts the selection back on the first row; callers that want
    // another row select it after Refresh.
    if (RowCount() != rowCount_) {
        RefitTable();
        BuildLineTable();
        if (rowCount_ == 0) ClearSelection();
        UpdateScrollBars();
        InvalidateView();
    }
    RefreshView(flag != 0);
    InvalidateBand(selectedRowLine_);
}

void TableFormView::UpdateMenus()
{
    if (!ready_ || !frame_) return;
    frame_->SetMenuItemText(commands::kEditAttachSchedule, GetText(1300, 0));
    frame_->SetMenuItemText(commands::kEditSetAsEstimate, GetText(1300, 2));
    EnableRowCommands();
}

// Uses frame_ without a test, so callers check it first, as both UpdateMenus do.
void TableFormView::EnableRowCommands()
{
    for (int item : {commands::kEditAttachSchedule, commands::kEditRemoveOverride, commands::kEditSetAsEstimate,
                     commands::kFormsPopUpList, commands::kReturnPreviousCopy, commands::kReturnNextCopy})
        frame_->EnableMenuItem(item, false);
    // Expand needs a row, while New Copy and Delete Copy stay enabled on an empty table, where
    // DeleteCopy returns early.
    frame_->EnableMenuItem(commands::kFormsExpand, rowCount_ > 0);
    frame_->EnableToolbarButton(commands::kFormsExpand, rowCount_ > 0);
    frame_->EnableMenuItem(commands::kReturnNewCopy, true);
    frame_->EnableMenuItem(commands::kReturnDeleteCopy, true);
}

void LinkedCopyFormView::UpdateMenus()
{
    // The menu texts are left as they are.
    if (ready_ && frame_) EnableRowCommands();
}

void TableFormView::AddCopy()
{
    if (!AddRow()) return;
    // Refresh must come before LastRow, which relies on the rowCount_ that Refresh brings up to
    // date.
    Refresh(1);
    if (const auto row = LastRow()) SelectRow(*row);
}

bool TableFormView::AddRow()
{
    FormSet* set = FormSetOfView();
    // The form of the table's first row tells which form to add copies of; 0 means there is none.
    const std::uint16_t detail = fitter_.TableRowCell(0, 0).form;
    if (!set || detail == 0) return false;
    if (RefuseCopyPastFileLimits(detail, *set)) return false;
    const std::uint16_t copy = AddFormCopy(detail, *set);
    if (copy == 0) return false;
    // A reference to the document's own position: it must name the new copy before
    // initFormCopyDefaults is called with it.
    FormPosition& position = document().position();
    position.form = static_cast<std::int16_t>(detail);
    position.copy = static_cast<std::int16_t>(copy);
    position.cell = 0;
    position.side = location.side;
    SelectFormCopy(detail, copy, *set);
    ProgramEngineHooks().initFormCopyDefaults(position);
    if (location.form == kTorcon && detail == kToacon) {
        // The new entry's two descriptions come from two lists; either
        // cancelled takes the new copy away again.
        const std::optional<std::string> first = ChooseFromList(259);
        const std::optional<std::string> second = first ? ChooseFromList(258) : std::nullopt;
        if (!second) {
            RemoveFormCopy(detail, copy, *set);
            return false;
        }
        if (FormCell* cell = CellAt(kToacon, 1, copy, *set)) StoreText(*cell, *first);
        if (FormCell* cell = CellAt(kToacon, 71, copy, *set)) StoreText(*cell, *second);
    }
    document().SetModified(true);
    RequestRecalculation();
    return true;
}

bool LinkedCopyFormView::AddRow()
{
    FormSet* set = FormSetOfView();
    FormLink* node = set ? GetCopyLinkNode(*set, location) : nullptr;
    if (!node) return false;
    const std::uint16_t line =
        node->children.empty() ? 1 : static_cast<std::uint16_t>(node->children.back()->key.cell + 1);
    Location parent{location.form, location.copy, line, location.side};
    std::uint16_t form = 0;
    std::uint16_t choiceCell = 0;
    std::optional<std::string> choice;
    switch (location.form) {
        case kTorcaa:
        case kToycaa: {
            // No kind is offered as chosen: Enter alone adds nothing.
            FormCell code = MakeLongCell(-1);
            PopupCodeDialog dialog(code, 256);
            if (dialog.Run() != kDialogOk) return false;
            // The kind chosen is the worksheet's class: its text goes into the
            // class cell, from which the copy's defaults take the class's rate.
            const int kind = dialog.ChosenCode();
            // Kind 11 goes to kTowpv, 14 to kTowli and the others, such as 8, to kTowcls.
            form = kind == 11 ? kTowpv : kind == 14 ? kTowli : kTowcls;
            choice = ClassOfPropertyKind(kind);
            choiceCell = kClassCell;
            break;
        }
        case kTorfa:
            // The kind chosen starts the asset's description (cell 4).
            choice = ChooseFromList(257);
            if (!choice) return false;
            form = kTowfa;
            choiceCell = 4;
            break;
        case kTorfaa:
        case kTorfaz:
            form = kTowfaa;
            break;
        default:
            // Nothing to add on any other form: said plainly, not as a row.
            return false;
    }
    // Copy 0 goes in, and after CreateCopyLink child.copy is read as the number of the new copy.
    Location child{form, 0, 0, location.side};
    if (!CreateCopyLink(document().position(), parent, child)) return false;
    // These two forms share their rows: the copy just made is also linked under the same line of
    // the other form, if that form has a copy with this number. The result is ignored, so the row
    // stays even if the second link fails.
    if (location.form == kTorfaa || location.form == kTorfaz) {
        Location pair{location.form == kTorfaa ? kTorfaz : kTorfaa, location.copy, line, location.side};
        Location same{form, child.copy, 0, location.side};
        if (FindFormCopy(pair.form, pair.copy, *set)) (void)CreateCopyLink(document().position(), pair, same);
    }
    set = FormSetOfView();
    if (choice && choiceCell != 0) {
        if (FormCell* cell = CellAt(form, choiceCell, child.copy, *set)) {
            std::string value = *choice;
            // Drops what precedes the first colon, then leading blanks: "3: Pumps" becomes
            // "Pumps". A class such as "10.1" has no colon and stays whole. The min covers a text
            // of nothing but blanks, where find_first_not_of returns npos.
            if (const auto colon = value.find(':'); colon != std::string::npos) value.erase(0, colon + 1);
            value.erase(0, std::min(value.find_first_not_of(' '), value.size()));
            if (cell->type == CellType::kText)
                StoreText(*cell, value);
            else
                (void)ParseFieldValue(*cell, value, 0);
        }
    }
    FormPosition& position = document().position();
    position.form = static_cast<std::int16_t>(form);
    position.copy = static_cast<std::int16_t>(child.copy);
    position.cell = 0;
    position.side = location.side;
    SelectFormCopy(form, child.copy, *set);
    // Runs after the choice is stored, since the defaults depend on the class cell.
    ProgramEngineHooks().initFormCopyDefaults(position);
    document().SetModified(true);
    RequestRecalculation();
    return true;
}

void TableFormView::DeleteCopy()
{
    const auto row = SelectedRow();
    if (!row || rowCount_ == 0) return;
    // The row's address is taken now, while the row still exists.
    const CellAddress cell = fitter_.TableRowCell(0, *row);
    FormPosition& position = document().position();
    SetPositionSide(location.side, position);
    // The position names this view's form with the row's copy and cell, whereas SelectFormCopy
    // below takes the row's own form.
    position.form = static_cast<std::int16_t>(location.form);
    position.copy = static_cast<std::int16_t>(cell.copy);
    position.cell = static_cast<std::int16_t>(cell.cell);
    position.side = location.side;
    if (FormSet* set = FormSetOfView()) SelectFormCopy(cell.form, cell.copy, *set);
    // A result of 0 calls the deletion off before a copy is removed or the document is marked
    // modified.
    if (ProgramEngineHooks().prepareCopyRemoval(position) == 0) return;
    document().SetRecalculationPending(true);
    document().SetModified(true);
    UpdateApplicationMenus();
    // Works from the caret, so it has to run before Refresh rebuilds the fields and resets the
    // selection.
    DeleteRow();
    document().SyncViewsWithCopies();
    document().RunViewRoutine(*this);
    Refresh(1);
    if (rowCount_ == 0) {
        ClearSelection();
    } else {
        // The row that moved up takes the selection. After the last of 5 rows is deleted, min(4,
        // 3) selects row 3, the new last one.
        SelectRowNumber(std::min(*row, rowCount_ - 1));
    }
    RequestRecalculation();
}

void TableFormView::DeleteRow()
{
    if (!caret_) return;
    const ScreenField& field = fields_[*caret_];
    // The address is copied out of the field first, so the later calls do not depend on fields_.
    const Location copy{field.cell.form, field.cell.copy, 0, location.side};
    // A view of the copy closes before the copy goes.
    document().CloseFormView(copy);
    if (FormSet* set = FormSetOfView()) RemoveFormCopy(copy.form, copy.copy, *set);
}

void LinkedCopyFormView::DeleteRow()
{
    if (!caret_) return;
    const ScreenField& field = fields_[*caret_];
    const Location copy{field.cell.form, field.cell.copy, 0, location.side};
    FormSet* set = FormSetOfView();
    if (!set || !FindFormCopy(copy.form, copy.copy, *set)) return;
    // A copy can hang under several lines, as with the paired forms in AddRow, so the links are
    // followed through the parents and not through this view alone.
    if (FormLink* node = GetCopyLinkNode(*set, copy)) {
        // Each line the copy hangs under leaves the copy it belongs to.
        for (FormLink* line : std::vector<FormLink*>(node->parents)) {
            // Both loops walk a copy of the parents list, because DetachLink changes the links
            // while the loop runs.
            for (FormLink* owner : std::vector<FormLink*>(line->parents)) DetachLink(*line, *owner);
        }
    }
    // As in the table view, an open view of the copy is closed before the copy is removed.
    document().CloseFormView(copy);
    RemoveFormCopy(copy.form, copy.copy, *set);
}

}  // namespace quillon
