// CellEditor: the one text edit of a form view, laid over the caret field.
// The typed text stays in the control until the caret leaves the field;
// CommitFieldEdit then compares what the preparer typed with the shown
// value and commits a change through the document.
#pragma once

#include "core/document/return_document.h"
#include "core/text/geometry.h"
#include "platform/screen_canvas.h"
#include "views/input_masks.h"

#include <memory>
#include <string>

namespace quillon {

struct ScreenField;

class CellEditor {
public:
    CellEditor(WindowHandle window, ReturnDocument& document, int side, TextEditControl::KeyHook hook);

    // Binds the editor to the field: its rectangle (window pixels), limit
    // and text; an editable field's text is selected, a read-only one
    // cannot be changed.
    void PlaceEditorOnField(ScreenField& field, const Rect& onWindow, const std::string& displayText);
    void Move(const Rect& onWindow);
    [[nodiscard]] std::string GetEditorText() const;
    // Shows a text of the program's (at most 99 characters): the editor is
    // unedited again.
    void SetEditorText(const std::string& text);
    // Puts in a text that the preparer entered (pasted, chosen, cleared).
    void EnterText(const std::string& text);
    // Whether the preparer has typed or entered anything since the editor
    // was placed or last given a text of the program's. Only such a text
    // is committed.
    [[nodiscard]] bool IsEdited() const;
    void SelectAllText();
    void SetFont(const CanvasFontSpec& spec);
    void Focus();
    // Keys that reach the editor: false lets the control handle them.
    bool EditorKey(int character, bool shift, bool control);

    // Commits what the preparer typed, when it differs from the shown
    // value, through the document's commit of an entry (question 7 for a
    // calculated field, the field's format, the form's routine, the old
    // value back when the routine refuses). 1 accepted (also when
    // unchanged or when the override was declined), 0 refused. `changed`
    // tells whether the cell took the entry. `displayText` is the field's
    // display text, rewritten after a change and after the routine's
    // refusal. `view` takes the routine's result and is refreshed.
    int CommitFieldEdit(bool& changed, char* displayText, DocumentView* view = nullptr);
    // What became of the last committed entry.
    [[nodiscard]] EntryOutcome LastOutcome() const { return outcome_; }

    [[nodiscard]] ScreenField* field() const { return field_; }
    [[nodiscard]] TextEditControl* control() const { return control_.get(); }
    [[nodiscard]] const InputMask& mask() const { return mask_; }
    // The text the editor shows for a display text: through the field's
    // mask when it has one.
    [[nodiscard]] std::string Masked(const std::string& displayText);

private:
    std::unique_ptr<TextEditControl> control_;
    ReturnDocument& document_;
    ScreenField* field_ = nullptr;
    InputMask mask_;
    int side_ = 0;
    bool entered_ = false;  // a text entered by the preparer, or a masked key
    EntryOutcome outcome_ = EntryOutcome::kUnchanged;
};

// An amount's display text with its commas taken out, keeping its length:
// the characters before each comma move one place right, a blank first.
[[nodiscard]] std::string WithoutCommas(std::string text);

}  // namespace quillon
