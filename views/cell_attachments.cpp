// Cell attachments: choosing, creating, linking, finding and removing the
// note or schedule under a cell, and the attachment list and description
// dialogs. The link graph and the cell library only; no Qt.
#include "views/cell_attachments.h"

#include "core/cells/cell_library.h"
#include "core/cells/popup_choices.h"
#include "core/document/return_document.h"
#include "core/model/form_link.h"
#include "core/model/form_numbers.h"
#include "core/model/form_registry.h"
#include "core/settings/form_lists.h"
#include "core/ui/window_object.h"
#include "platform/screen_canvas.h"
#include "views/popup_dialog.h"

#include <algorithm>

namespace quillon {

namespace {

// Number of the stored choice list that AttachSchedule loads before it adds the copies that exist
// already.
constexpr int kAttachmentList = 255;
// Lines of existing copies carry copy number + this in the choice list.
constexpr int kCopyCodeBase = 100;
// Longest description kept. AskAttachmentDescription and CreateAttachment both cut to it with
// substr, which leaves a shorter text as it is.
constexpr std::size_t kMostDescription = 99;

// Null when the position has no form set for that side or the set has no such cell. The pointer
// leads into the form set itself, so look the cell up again after anything that adds a copy.
FormCell* CellOfLocation(const FormPosition& position, const Location& at)
{
    FormSet* set = PositionFormSet(at.side, position);
    return set ? CellAt(at.form, at.cell, at.copy, *set) : nullptr;
}

// The cell's line node under its copy's node, or null.
FormLink* LineNodeOf(const FormPosition& position, const Location& at)
{
    FormSet* set = PositionFormSet(at.side, position);
    if (!set || !FindFormCopy(at.form, at.copy, *set)) return nullptr;
    // Only a copy known to exist gets this far. The child search below takes the copy number from
    // the node's own key rather than from the location passed in.
    FormLink* copyNode = GetCopyLinkNode(*set, {at.form, at.copy, 0, at.side});
    if (!copyNode) return nullptr;
    return FindChildLinkAt(*copyNode, at.form, copyNode->key.copy, at.cell, at.side);
}

// A child with cell 0 stands for a whole copy and not for one of its lines. The first match wins,
// so a line is treated as having at most one attachment of a given form.
FormLink* AttachmentUnder(const FormLink& line, std::uint16_t form)
{
    for (FormLink* child : line.children)
        if (child->key.form == form && child->key.cell == 0) return child;
    return nullptr;
}

// Touches the attachment bit alone and keeps the cell's other flags. The cast is needed because
// the bit operations widen the flags to int.
void SetAttachmentBit(FormCell& cell, bool on)
{
    SetCellFlags(cell, static_cast<std::uint8_t>(on ? cell.flags | kCellAttachment : cell.flags & ~kCellAttachment));
}

bool French()
{
    return ProgramUsesFrench();
}

}  // namespace

// The cell's type alone decides: a text cell takes a note, described in its cell 19, and every
// other type takes a schedule, described in its cell 46. Linking, finding and removing all ask
// here, so they agree on the form to look for. AttachmentDescription and Rename repeat the two
// cell numbers and must change with them.
AttachmentKind AttachmentKindOf(const FormCell& cell)
{
    if (cell.type == CellType::kText) return {forms::kToante, 19, "Simple Note"};
    return {forms::kToaudf, 46, "Form with Totals"};
}

// Takes the description cell first and falls back to cell 1 when that is missing, not text or
// empty. An empty result means neither held text; AttachSchedule then leaves the copy out of its
// choices, while the list dialog still shows a line for it.
std::string AttachmentDescription(const FormPosition& position, const Location& copy)
{
    FormSet* set = PositionFormSet(copy.side, position);
    if (!set) return {};
    const std::uint16_t cell = copy.form == forms::kToante ? 19 : 46;
    const FormCell* description = CellAt(copy.form, cell, copy.copy, *set);
    std::string text = description && description->type == CellType::kText ? std::string(TextOf(*description)) : "";
    if (text.empty()) {
        const FormCell* first = CellAt(copy.form, 1, copy.copy, *set);
        if (first && first->type == CellType::kText) text = TextOf(*first);
    }
    return text;
}

// Goes by the link graph and not by the cell's attachment flag. Each step runs only if the one
// before found something, so the kind is never asked of a null cell.
std::optional<Location> FindCellAttachment(const FormPosition& position, const Location& at)
{
    const FormCell* cell = CellOfLocation(position, at);
    const FormLink* line = cell ? LineNodeOf(position, at) : nullptr;
    const FormLink* attachment = line ? AttachmentUnder(*line, AttachmentKindOf(*cell).form) : nullptr;
    if (!attachment) return std::nullopt;
    return attachment->key;
}

// Puts an existing copy under the cell and returns 1, or returns 0 with the flag unchanged when
// the cell is missing or the link is refused. The flag is set only after the link exists, so that
// the two stay in step.
int LinkAttachment(FormPosition& position, const Location& at, std::uint16_t attachmentCopy)
{
    FormCell* cell = CellOfLocation(position, at);
    if (!cell) return 0;
    const AttachmentKind kind = AttachmentKindOf(*cell);
    Location a = at;
    Location b{kind.form, attachmentCopy, 0, at.side};
    if (!CreateCopyLink(position, a, b)) return 0;
    SetAttachmentBit(*cell, true);
    if (cell->type == CellType::kAmount) {
        // The schedule's routine pushes its total into the cells it backs.
        SetPositionSide(at.side, position);
        // The routine works on the copy the position names, so the caller's position is moved to
        // the schedule, with cell 0 for the copy as a whole. It is not moved back: after linking
        // under an amount cell, the position still names the schedule.
        position.side = at.side;
        position.form = static_cast<std::int16_t>(kind.form);
        position.copy = static_cast<std::int16_t>(attachmentCopy);
        position.cell = 0;
        if (FormRoutine routine = GetFormRoutine(kind.form)) routine(position);
    }
    return 1;
}

// Asks for the description before anything is changed, so a cancelled dialog leaves neither a copy
// nor a link behind.
int CreateAttachment(FormPosition& position, const Location& at)
{
    FormCell* cell = CellOfLocation(position, at);
    if (!cell) return 0;
    const AttachmentKind kind = AttachmentKindOf(*cell);
    const std::optional<std::string> description = AskAttachmentDescription(kind.defaultDescription);
    if (!description) return 0;
    Location a = at;
    // Copy 0 asks for a new copy. CreateCopyLink puts the number it was given into this location,
    // and the description is stored by that number below.
    Location b{kind.form, 0, 0, at.side};
    const std::optional<Location> made = CreateCopyLink(position, a, b);
    if (!made) return 0;
    FormSet* set = PositionFormSet(at.side, position);
    if (FormCell* text = set ? CellAt(kind.form, kind.descriptionCell, b.copy, *set) : nullptr;
        text && text->type == CellType::kText)
        StoreText(*text, description->substr(0, kMostDescription));
    // The cell may have moved when the new copy was added to its own form.
    if (FormCell* again = CellOfLocation(position, at)) SetAttachmentBit(*again, true);
    return 1;
}

// Offers a new attachment or any described copy of the right form, then hands over to
// CreateAttachment or LinkAttachment. Returns 0 when the cell is missing or the user cancels,
// otherwise what the chosen function returns.
int AttachSchedule(FormPosition& position, const Location& at)
{
    FormCell* cell = CellOfLocation(position, at);
    FormSet* set = PositionFormSet(at.side, position);
    if (!cell || !set) return 0;
    SetPositionSide(at.side, position);
    const AttachmentKind kind = AttachmentKindOf(*cell);
    // A list that cannot be loaded counts as an empty one, and an empty one gets a single built-in
    // line with code 0, so a new attachment can still be chosen.
    PopupList list = LoadPopupList(kAttachmentList).value_or(PopupList{});
    if (list.choices.empty()) list.choices.push_back({0, French() ? "Nouvelle annexe" : "New attachment"});
    list.codeWidth = 0;
    if (const FormSlot* slot = FormSlotOf(kind.form, *set)) {
        for (const auto& copy : slot->copies) {
            const std::string text = AttachmentDescription(position, {kind.form, copy->copyNumber, 0, at.side});
            if (!text.empty())
                list.choices.push_back({static_cast<std::int16_t>(copy->copyNumber + kCopyCodeBase), text});
        }
    }
    PopupDialog dialog(list, 0);
    if (dialog.Run() != kDialogOk) return 0;
    // Code 0 means new; any other code is a copy number plus the base. Copy 3 is listed as 103,
    // and choosing it links copy 103 - 100 = 3.
    if (dialog.ChosenCode() != 0)
        return LinkAttachment(position, at, static_cast<std::uint16_t>(dialog.ChosenCode() - kCopyCodeBase));
    return CreateAttachment(position, at);
}

// Takes the attachment from the cell, and deletes the copy itself only when no other cell holds
// it. Returns 0 when there was nothing to remove, and 1 once the link is cut, whether or not the
// copy went too.
int RemoveCellAttachment(FormPosition& position, const Location& at)
{
    FormCell* cell = CellOfLocation(position, at);
    FormLink* line = cell ? LineNodeOf(position, at) : nullptr;
    const AttachmentKind kind = cell ? AttachmentKindOf(*cell) : AttachmentKind{};
    FormLink* attachment = line ? AttachmentUnder(*line, kind.form) : nullptr;
    if (!attachment) return 0;
    // Kept by value, because the view and the copy are still named by it after the links are cut.
    const Location key = attachment->key;
    DetachLink(*attachment, *line);
    SetAttachmentBit(*cell, false);
    // Counted after the detach, so this is the number of cells still holding the schedule. Shared
    // by this cell and its twin on the other side, the count goes from 2 to 1 here and to 0 below,
    // and the copy is removed. With a third holder it stops at 1 and the copy stays.
    if (attachment->parentCount() > 0) {
        // The same cell on the other side drops the same schedule too.
        Location other = at;
        other.side = static_cast<std::int16_t>(at.side == 1 ? 0 : 1);
        FormCell* otherCell = CellOfLocation(position, other);
        FormLink* otherLine = otherCell ? LineNodeOf(position, other) : nullptr;
        // The twin cell is touched only if it holds this very node; a different schedule under it
        // is left alone.
        if (otherLine && std::find(otherLine->children.begin(), otherLine->children.end(), attachment) !=
                             otherLine->children.end()) {
            DetachLink(*attachment, *otherLine);
            SetAttachmentBit(*otherCell, false);
        }
        if (attachment->parentCount() > 0) return 1;
    }
    // Under no cell any more: the copy goes, and any view of it closes.
    if (position.owner) position.owner->CloseFormView(key);
    if (FormSet* set = PositionFormSet(key.side, position)) RemoveFormCopy(key.form, key.copy, *set);
    return 1;
}

// ---- Dialog 3100 ----

namespace {

constexpr int kDescriptionEdit = 3103;

// Asks for one line of text. The text is taken over only on OK, so text() is empty until then and
// after a cancel; check the result of Run first.
class AttachScheduleDialog final : public DialogObject {
public:
    explicit AttachScheduleDialog(const std::string& initial) : DialogObject(Build()), initial_(initial) {}

    void OnCreate() override
    {
        DialogObject::OnCreate();
        SetControlText(kDescriptionEdit, initial_);
        FocusControl(kDescriptionEdit);
    }
    void OnOk() override
    {
        // Read before the base class handles OK, because the caller asks for the text after the
        // dialog has ended.
        text_ = GetControlText(kDescriptionEdit);
        DialogObject::OnOk();
    }
    [[nodiscard]] const std::string& text() const { return text_; }

private:
    static DialogDefinition Build()
    {
        DialogDefinition d;
        d.id = 3100;
        const bool french = French();
        d.items.push_back(
            {DialogItemKind::Dialog, 0, {0, 0, 420, 120}, french ? "Joindre une annexe" : "Attach a Schedule"});
        d.items.push_back(
            {DialogItemKind::StaticText, 3102, {12, 16, 110, 40}, french ? "&Description :" : "&Description:"});
        d.items.push_back({DialogItemKind::Edit, kDescriptionEdit, {115, 12, 408, 40}, "", 100});
        d.items.push_back({DialogItemKind::DefaultButton, kDialogOk, {110, 70, 205, 98}, "O&K"});
        d.items.push_back({DialogItemKind::Button, kDialogCancel, {215, 70, 310, 98}, french ? "&Annuler" : "&Cancel"});
        return d;
    }

    std::string initial_;
    std::string text_;
};

}  // namespace

// No value means the user cancelled. An empty string is an accepted answer and is returned as
// such.
std::optional<std::string> AskAttachmentDescription(const std::string& initial)
{
    AttachScheduleDialog dialog(initial);
    if (dialog.Run() != kDialogOk) return std::nullopt;
    return dialog.text().substr(0, kMostDescription);
}

// ---- Dialog 3000 ----

namespace {

constexpr int kFormButton = 1, kCloseButton = 2, kRenameButton = 3003, kAttachmentsList = 3004, kTitleText = 3005,
              kParentsList = 3006, kAttachButton = 3009;

// Shows the attachments on the left and, for the chosen one, the cells that hold it on the right.
// Line n of each list is element n of attachments_ or parents_, so a vector and its list must be
// filled in the same order and without skipping. The dialog opens nothing itself: it leaves a
// location in opened and ends with OK.
class AttachedScheduleListDialog final : public DialogObject {
public:
    AttachedScheduleListDialog(ReturnDocument& document, const std::string& title)
        : DialogObject(Build()), document_(document), title_(title)
    {
        // Only the side current at this moment is listed, notes before schedules. The vector is
        // not filled again while the dialog is open.
        const int side = document.currentSide();
        for (std::uint16_t form : {forms::kToante, forms::kToaudf}) {
            FormSet* set = document.formSet(side);
            const FormSlot* slot = set ? FormSlotOf(form, *set) : nullptr;
            if (!slot) continue;
            for (const auto& copy : slot->copies) {
                // A copy that hangs under no cell is not an attached one and is left out.
                if (!copy->link || copy->link->parents.empty()) continue;
                attachments_.push_back({form, copy->copyNumber, 0, static_cast<std::int16_t>(side)});
            }
        }
    }

    // What the dialog ended on: a location to open, or nothing.
    std::optional<Location> opened;

    void OnCreate() override
    {
        DialogObject::OnCreate();
        SetControlText(kTitleText, title_);
        std::vector<std::string> lines;
        for (const Location& at : attachments_) lines.push_back(AttachmentDescription(document_.position(), at));
        SetListLines(Window(), kAttachmentsList, lines);
        const bool any = !attachments_.empty();
        for (int id : {kFormButton, kRenameButton, kAttachButton}) EnableControl(id, any);
        if (any) {
            // The selection made here is ignored by OnControl while the flag is set, so the
            // parents are filled by a direct call.
            filling_ = true;
            SelectListLine(Window(), kAttachmentsList, 0);
            filling_ = false;
            FillParents(0);
        }
    }

    void OnControl(int id, long information) override
    {
        // The dialog's own choice of a first line is not the user's.
        if (filling_ && (id == kAttachmentsList || id == kParentsList)) return;
        switch (id) {
            case kAttachmentsList:
                // Information 2 opens what the line stands for; any other value counts as a change
                // of selection.
                if (information == 2) return OpenAttachment();
                FillParents(SelectedListLine(Window(), kAttachmentsList));
                EnableControl(kRenameButton, true);
                EnableControl(kAttachButton, true);
                return;
            case kParentsList:
                if (information == 2) return OpenParent();
                // Rename and Attach act on an attachment, so they are off while the user is in the
                // parents list. Choosing a line on the left turns them on again.
                EnableControl(kRenameButton, false);
                EnableControl(kAttachButton, false);
                return;
            case kFormButton:
                // The Form button opens the form that holds the attachment; the Attach button
                // opens the attachment itself.
                return OpenParent();
            case kAttachButton:
                return OpenAttachment();
            case kRenameButton:
                return Rename();
            case kCloseButton:
                EndDialog(kDialogCancel);
                return;
            default:
                DialogObject::OnControl(id, information);
        }
    }

private:
    static DialogDefinition Build()
    {
        const bool french = French();
        DialogDefinition d;
        d.id = 3000;
        d.items.push_back({DialogItemKind::Dialog,
                           0,
                           {0, 0, 520, 330},
                           french ? "Liste des annexes jointes" : "List Of Attached Schedule"});
        d.items.push_back({DialogItemKind::StaticText, kTitleText, {12, 10, 508, 30}, ""});
        d.items.push_back({DialogItemKind::ListBox, kAttachmentsList, {12, 36, 300, 280}, ""});
        d.items.push_back({DialogItemKind::ListBox, kParentsList, {310, 36, 508, 280}, ""});
        d.items.push_back(
            {DialogItemKind::DefaultButton, kFormButton, {12, 290, 102, 318}, french ? "&Formulaire" : "&Form"});
        d.items.push_back(
            {DialogItemKind::Button, kRenameButton, {112, 290, 202, 318}, french ? "&Renommer" : "&Rename"});
        d.items.push_back(
            {DialogItemKind::Button, kAttachButton, {212, 290, 302, 318}, french ? "&Annexe" : "&Attach"});
        d.items.push_back({DialogItemKind::Button, kCloseButton, {418, 290, 508, 318}, french ? "&Fermer" : "&Close"});
        return d;
    }

    // Rebuilds parents_ and its list together. An index outside the attachments, such as a
    // negative one for no selection, leaves both empty.
    void FillParents(int index)
    {
        parents_.clear();
        std::vector<std::string> lines;
        if (index >= 0 && static_cast<std::size_t>(index) < attachments_.size()) {
            const Location& at = attachments_[static_cast<std::size_t>(index)];
            FormSet* set = document_.formSet(at.side);
            const FormCopy* copy = set ? FindFormCopy(at.form, at.copy, *set) : nullptr;
            if (copy && copy->link) {
                for (const FormLink* parent : copy->link->parents) {
                    parents_.push_back(parent->key);
                    std::string label = GetFormLabel(parent->key.form);
                    // A form without a label is shown by its code, so the line is still added and
                    // the list stays in step with parents_.
                    lines.push_back(label.empty() ? std::string(GetFormCode(parent->key.form)) : label);
                }
            }
        }
        filling_ = true;
        SetListLines(Window(), kParentsList, lines);
        // With the first parent selected, the Form button has a target as soon as an attachment is
        // chosen.
        if (!lines.empty()) SelectListLine(Window(), kParentsList, 0);
        filling_ = false;
    }
    void OpenParent()
    {
        const int index = SelectedListLine(Window(), kParentsList);
        if (index < 0 || static_cast<std::size_t>(index) >= parents_.size()) return;
        opened = parents_[static_cast<std::size_t>(index)];
        EndDialog(kDialogOk);
    }
    void OpenAttachment()
    {
        const int index = SelectedListLine(Window(), kAttachmentsList);
        if (index < 0 || static_cast<std::size_t>(index) >= attachments_.size()) return;
        opened = attachments_[static_cast<std::size_t>(index)];
        EndDialog(kDialogOk);
    }
    // The edit starts with the description as shown, which may come from cell 1, but the answer
    // goes to the description cell. From then on that cell is what the list shows, unless the
    // answer was empty.
    void Rename()
    {
        const int index = SelectedListLine(Window(), kAttachmentsList);
        if (index < 0 || static_cast<std::size_t>(index) >= attachments_.size()) return;
        const Location& at = attachments_[static_cast<std::size_t>(index)];
        const std::optional<std::string> text =
            AskAttachmentDescription(AttachmentDescription(document_.position(), at));
        if (!text) return;
        FormSet* set = document_.formSet(at.side);
        // Must be the cell AttachmentDescription reads first: 19 for a note, 46 for a schedule.
        // The document is marked modified only when a text was really stored.
        if (FormCell* cell = set ? CellAt(at.form, at.form == forms::kToante ? 19 : 46, at.copy, *set) : nullptr;
            cell && cell->type == CellType::kText) {
            StoreText(*cell, *text);
            document_.SetModified(true);
        }
        std::vector<std::string> lines;
        for (const Location& each : attachments_) lines.push_back(AttachmentDescription(document_.position(), each));
        // The order has not changed, so the same index selects the renamed line again. The flag
        // keeps this from refilling the parents, which a new name does not affect.
        filling_ = true;
        SetListLines(Window(), kAttachmentsList, lines);
        SelectListLine(Window(), kAttachmentsList, index);
        filling_ = false;
    }

    // Held by reference, so the document must outlive the dialog.
    ReturnDocument& document_;
    std::string title_;
    std::vector<Location> attachments_;
    std::vector<Location> parents_;
    // True while the code itself fills or selects in a list; OnControl then drops messages from
    // both lists.
    bool filling_ = false;
};

}  // namespace

// The form view is opened only after the dialog has ended, and only if it ended with OK and a
// location.
void ShowAttachedScheduleList(ReturnDocument& document, const std::string& title)
{
    AttachedScheduleListDialog dialog(document, title);
    if (dialog.Run() != kDialogOk || !dialog.opened) return;
    document.OpenFormView(*dialog.opened);
}

}  // namespace quillon
