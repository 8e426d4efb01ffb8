// Cell attachments: a note (a copy of form 41) under a text cell, a
// totalled schedule (a copy of form 115) under an amount cell, linked
// under the cell's line node in the link graph and marked by the cell's
// attachment bit; the schedule's total is the cell's value. Also the two
// dialogs: the attachment list and the description prompt.
#pragma once

#include "core/document/form_position.h"
#include "core/model/form_model.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quillon {

class ReturnDocument;

struct AttachmentKind {
    std::uint16_t form;
    std::uint16_t descriptionCell;
    const char* defaultDescription;
};
// By the cell's type: a text cell takes a note, any other a schedule.
[[nodiscard]] AttachmentKind AttachmentKindOf(const FormCell& cell);

// `cell` names form, copy (0: the current one), cell and side. Each sets
// the position's current side to the cell's.
// The choice of list 255 with the side's existing attachment copies after
// its own lines: a copy is linked, the list's own line creates a new one.
// 1 attached, 0 cancelled (or no such cell).
int AttachSchedule(FormPosition& position, const Location& cell);
// Asks for a description (dialog 3100); on OK a new attachment copy is
// created, linked under the cell and described. 1 created, 0 cancelled.
int CreateAttachment(FormPosition& position, const Location& cell);
// Links an existing attachment copy under the cell and sets its bit; an
// amount cell takes the schedule's total at once. 1, or 0 when the cell or
// the copy does not exist.
int LinkAttachment(FormPosition& position, const Location& cell, std::uint16_t attachmentCopy);
// Detaches the cell's attachment (and the same link of the same cell on
// the other side); a copy left under no cell is removed. 1 removed, 0 none.
int RemoveCellAttachment(FormPosition& position, const Location& cell);
// The attachment copy under the cell (form, copy, 0, side), or nothing.
[[nodiscard]] std::optional<Location> FindCellAttachment(const FormPosition& position, const Location& cell);
// The description of an attachment copy: its description cell, or its
// cell 1 when that is empty.
[[nodiscard]] std::string AttachmentDescription(const FormPosition& position, const Location& copy);

// Dialog 3100 ("Attach a Schedule"): the description, at most 99
// characters, or nothing when cancelled.
[[nodiscard]] std::optional<std::string> AskAttachmentDescription(const std::string& initial);
// Dialog 3000 ("List Of Attached Schedule") for the document's current
// side: opens the chosen attachment or the cell it is attached to.
void ShowAttachedScheduleList(ReturnDocument& document, const std::string& title);

}  // namespace quillon
