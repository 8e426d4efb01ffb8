// FormView: the data-entry window of one form copy of one side of a return.
// It draws the form's compiled layout on a ScreenPort, keeps one
// ScreenField per entry field with a line table for caret moves, lays the
// cell editor over the caret field and commits a field when the caret
// leaves it (compare, confirm an override, parse, run the form routine,
// restore on refusal). Reaches the return only through document messages
// and the cell library. The table views derive from it.
#pragma once

#include "core/document/return_document.h"
#include "core/ui/application.h"
#include "core/ui/window_object.h"
#include "printing/layout/print_layout.h"
#include "views/cell_editor.h"
#include "views/screen_port.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

// Bits of ScreenField::fieldFlags and calcFlags.
namespace field_flag {
inline constexpr std::uint8_t kExpand = 0x01, kLayoutBit1 = 0x02, kPopup = 0x04, kTableRow = 0x10, kHidden = 0x80;
}
namespace calc_flag {
inline constexpr std::uint8_t kOverridable = 0x01, kCalculated = 0x02;
}

struct ScreenField {
    std::uint16_t kind = 0;  // 2 entry field, 0 ends the array
    std::int16_t line = 0;
    std::int16_t column = 0;
    Rect device;  // at scroll position 0
    std::uint16_t width = 0;
    std::size_t layoutCell = 0;  // its record in the layout (the display text's slot)
    std::uint16_t format = 0;
    std::uint8_t fieldFlags = 0;
    std::uint8_t calcFlags = 0;
    std::uint8_t helpFlags = 0;
    CellAddress cell;

    [[nodiscard]] bool IsVisitable() const { return kind == 2 && !(fieldFlags & field_flag::kHidden); }
    [[nodiscard]] bool IsEditable() const
    {
        return IsVisitable() && (!(calcFlags & calc_flag::kCalculated) || (calcFlags & calc_flag::kOverridable));
    }
    [[nodiscard]] bool IsReadOnly() const
    {
        return (calcFlags & calc_flag::kCalculated) && !(calcFlags & calc_flag::kOverridable);
    }
};

class FormView : public WindowObject, public DocumentView {
public:
    // Builds the view of the location's form copy in the frame's document
    // area; the object deletes itself with its window. Null on failure.
    static FormView* Open(ReturnDocument& document, const Location& location, FrameHost* frame);
    ~FormView() override;

    // ObjectBase
    void OnChar(int character, bool shift, bool control) override;
    void OnClose() override;
    void OnCommand(long tag, bool shift, bool control) override;
    void OnCreate() override;
    void OnFocus(bool gained) override;
    void OnHScroll(int action, int position) override;
    void OnVScroll(int action, int position) override;
    void OnMouseDown(EventPoint point, bool shift, bool control, int button) override;
    void OnMouseDouble(EventPoint point, bool shift, bool control, int button) override;
    void OnSize(int width, int height) override;
    void OnUpdate(EventRect rect) override;
    void OnUser(int number, long data) override;
    void UpdateMenus() override;

    // DocumentView
    [[nodiscard]] std::optional<Location> CurrentField() const override;
    bool CommitField() override;
    void Discard() override;
    void Activate(int cell) override;
    void Refresh(int flag) override;
    void UpdateTitle() override;
    void OnCommand(int command, int extra) override;
    void SetFieldsCopy(std::uint16_t copy) override;
    bool HasFocus() const override { return IsFocusWindow(); }
    void Focus() override;

    // Keys of the editor: navigation is the view's, the rest the editor's.
    virtual bool HandleKey(int character, bool shift, bool control);
    // The commit road: commits the caret field and moves the caret to the
    // target. 0 when the caret stays (refused or parse failure).
    int MoveToField(std::size_t target, bool commit);
    // Commits the caret field in place; 0 refused.
    int CommitCurrentField();

    [[nodiscard]] const std::vector<ScreenField>& fields() const { return fields_; }
    [[nodiscard]] std::optional<std::size_t> caretField() const { return caret_; }
    [[nodiscard]] CellEditor* editor() const { return editor_.get(); }
    [[nodiscard]] const PrintLayout& layout() const { return layout_; }
    [[nodiscard]] std::string DisplayText(std::size_t field) const;
    [[nodiscard]] int verticalPosition() const { return vpos_; }
    [[nodiscard]] int horizontalPosition() const { return hpos_; }
    [[nodiscard]] int lineHeight() const { return lineHeight_; }
    [[nodiscard]] int columnWidth() const { return columnWidth_; }
    // The first field showing the cell, or nothing.
    [[nodiscard]] std::optional<std::size_t> FieldOfCell(std::uint16_t cell) const;
    // The device rectangle of a field at the current scroll position.
    [[nodiscard]] Rect FieldRectOnWindow(std::size_t field) const;
    // Paints the whole client area at once (what the window's repaint does).
    void RepaintValues();
    // Clear (commands::kEditClear): an empty editor; an overridden cell
    // loses its override and shows its calculated value again.
    void ClearCaretField();
    // Copy with the private popup and date formats, Paste, Remove Override
    // and Set As Estimate (commands::kEditCopy, kEditPaste,
    // kEditRemoveOverride, kEditSetAsEstimate) on the caret field.
    void CopyCaretField();
    void PasteIntoCaretField();
    void RemoveOverride();
    void ToggleEstimate();
    // Pop-up List (commands::kFormsPopUpList, F3, a double click): the
    // field's list in dialog 107; the choice is stored and committed.
    void OpenPopupList();

    // The selection modes and the "SELC" clipboard. The two modes are
    // program-wide; Cut, Copy and Clear remember which was on for Paste.
    static bool CellSelectionMode();
    static bool FormSelectionMode();
    void ToggleCellSelectionMode();
    void ToggleFormSelection();
    void ToggleCellSelected();
    void ClearCellSelection();
    void CopySelectionToClipboard();
    // Places the clipboard's cells relative to the caret field (or each at
    // its own position after an entire-form copy), asking before fields are
    // missing or differ in width; runs each pasted cell's form routine as a
    // commit does, stopping at a refusal. Malformed clipboard data is
    // refused with a message and changes nothing.
    void PasteSelection();
    // Attach Schedule (commands::kEditAttachSchedule): removes the caret
    // cell's attachment, or attaches a note or schedule to an entered text
    // or amount cell.
    void AttachOrRemoveSchedule();
    // Where Expand goes from a field: the layout's Expand link, deferred to
    // the Expand rules when its cell is 0; form -1 when there is none.
    [[nodiscard]] std::optional<Location> ExpandTargetOf(std::size_t field);
    // The copies of the form (views of numbered-copy forms only).
    void ShowNextCopy();
    void ShowPreviousCopy();

    // Slots the table views replace.
    virtual void AddCopy();
    virtual void DeleteCopy();
    virtual void Expand();

    // True while the window shows the cell-selection cursor.
    [[nodiscard]] bool HasSelectionCursor() const { return selectionCursor_; }

protected:
    FormView(ReturnDocument& document, const Location& location, FrameHost* frame);
    // Creates the window of a view made by Open (or a derived Open); the
    // view is deleted and false returned when that fails.
    static bool CreateViewWindow(FormView* view);

    virtual void BuildLineTable();
    virtual void LayoutPage();
    virtual void OpenCellEditor();
    virtual void ShowStatusText();
    // The copy the view shows becomes `copy`, selected and painted.
    void ShowCopy(std::uint16_t copy);
    void ShowAdjacentCopy(bool next);
    void SetSelectionCursor(bool on);
    // The recalculation a change asks for: pending, and run once the
    // events have come to rest when automatic calculation is on.
    void RequestRecalculation();
    // Runs the form routine of the committed field (CurrentField) through
    // the document and, when the form has one, shows what it changed. The
    // routine's result, 0 without a routine; 1 refuses the entry.
    std::int32_t RunFieldRoutine();
    static void UpdateApplicationMenus();
    // True, after the message that says why, when a new copy of `form`
    // would make the client file hold more than it can (copies of one form,
    // cells in all): the copy is not added.
    static bool RefuseCopyPastFileLimits(std::uint16_t form, const FormSet& set);
    // Redraws the mark of every field whose cell is `field`'s cell.
    void RedrawMark(std::size_t field);

    FormSet* FormSetOfView();
    FormCell* CaretCell();
    void SetViewZoom(bool offsets);
    void ComputeViewMetrics();
    void BuildScreenFields();
    void Rebuild();
    void FormatFromViewCopy();
    // Undo, Cut, Copy, Paste and Clear (commands::kEditUndo to kEditClear)
    // of the editor or of a cell selection.
    void EditCommand(int command);
    void PaintFormView(const EventRect& rect, bool cellsOnly);
    void RefreshView(bool repaint);
    // Runs `work` with the view's copy selected in its form set, then
    // selects the form's current copy again; nothing without a set.
    void InViewCopy(const std::function<void(FormSet&)>& work);
    // Loads and prepares the layout for the view's copy, its conditional
    // bands chosen by the cells as they are.
    void LoadLayout();
    // The results of the layout's band conditions for the view's copy.
    [[nodiscard]] std::vector<bool> BandResults();
    // When a band's condition has changed, the layout is loaded again and
    // its fields rebuilt; the caret stays on its cell and typed text stays.
    void FollowBandConditions();
    void SetCurrentField(std::size_t field);
    // With the application's cell numbers shown, the title ends with
    // " -- " and the caret field's form code and cell number.
    void UpdateCellNumberTitle();
    void EnsureFieldVisible(std::size_t field, bool repaint);
    void ScrollViewBy(int action, int axis, int position);
    void ScrollTo(int axis, int position);
    void UpdateScrollBars();
    void PlaceEditor(bool repaint);
    // The whole view to be painted again, page and values: the page has
    // moved or changed, so that drawing the values alone over what the
    // window shows would leave them beside old labels.
    void InvalidateView();
    void InvalidateFieldMark(std::size_t field);
    std::optional<std::size_t> FieldAt(EventPoint point) const;
    std::optional<std::size_t> NextEditable(std::size_t from, int step) const;
    std::optional<std::size_t> FieldOnNearbyLine(int step) const;
    std::optional<std::size_t> FirstVisitableFrom(int line, bool editableOnly, bool last) const;
    int VisibleLines() const;
    int VisibleColumns() const;
    void MoveAndFollow(std::optional<std::size_t> target);
    bool IsRoutineRunning() const { return inFormRoutine_; }

    FrameHost* frame_;
    bool repaintSuppressed_ = true;
    std::uint8_t copyKind_ = 0;
    std::uint8_t viewKind_ = 0;
    int vpos_ = 0;
    int hpos_ = 0;
    int lineHeight_ = 15;
    int columnWidth_ = 9;
    int lineCount_ = 0;
    int columnCount_ = 200;
    std::unique_ptr<ScreenCanvas> canvas_;
    std::unique_ptr<ScreenPort> port_;
    std::unique_ptr<CellEditor> editor_;
    std::optional<std::size_t> caret_;
    std::vector<ScreenField> fields_;
    std::vector<int> lineTable_;  // first field of each line, -1 none
    bool ready_ = true;
    bool changed_ = false;
    bool changeCommitted_ = false;
    bool inFormRoutine_ = false;
    bool valuesOnly_ = false;        // the paint under way draws the cells only
    bool wholeViewPending_ = false;  // InvalidateView since the last whole paint
    PrintLayout layout_;
    std::vector<bool> bands_;  // the band conditions the layout was prepared with
    int zoom_ = 12;
    std::string title_;
    bool selectionCursor_ = false;
    // The field whose form routine a paste runs; the caret field otherwise.
    std::optional<std::size_t> routineField_;
};

// The colour-table entry (0x00BBGGRR) of a key index, from the
// application's colour table; `fallback` without one.
[[nodiscard]] std::uint32_t ProgramColour(int index, std::uint32_t fallback);

}  // namespace quillon
