// Popup choices of the popup-list fields (formats 128 to 255): the choice
// text of a code in popup list (500, n), how a popup cell is shown and how a
// typed choice is stored. The list dialog itself belongs to the views.
#pragma once

#include "core/cells/field_formats.h"
#include "core/model/form_model.h"
#include "core/settings/resource_files.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// Popup list n from the resource files; nothing when missing or damaged.
[[nodiscard]] std::optional<PopupList> LoadPopupList(int list);

// The choice text of a code: the record's text cut at "?", trailing blanks
// removed; nothing when the list has no such code (or no such list).
[[nodiscard]] std::optional<std::string> ChoiceTextOf(const PopupList& list, int code);
[[nodiscard]] std::optional<std::string> GetPopupChoiceText(int code, int list);

// A text cell shows its text up to the first "!", a long cell the choice
// text of its code, other cells nothing; at most `width` characters (-1: no
// limit).
[[nodiscard]] std::string FormatPopupChoice(const FormCell& cell, int list, int width);

// The popup list of a popup field format: format - 128 for the choice
// formats, format - 192 for the description formats, so that the list
// shown, parsed and formatted is always the same one.
[[nodiscard]] constexpr int PopupListOfFormat(int format)
{
    return format >= field_format::kPopupDescriptionFirst ? format - field_format::kPopupDescriptionFirst
                                                          : format - field_format::kPopupChoiceFirst;
}

// Stores a typed choice: "code!text" forms in text cells, the code in long
// cells. The list is format - 128 below 192, else format - 192 (the
// description formats). 1 accepted, 0 refused after message 900/31.
int ParsePopupChoice(FormCell& cell, std::string_view text, int format);

}  // namespace quillon
