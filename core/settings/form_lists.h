// The form lists: the tree of headings and forms that the forms manager
// shows, resource (200, 0), and the forms outside the tree that still have a
// title and a label, resource (200, 1). Encoder, checked reader, the
// program's one instance and the title and label look-ups.
#pragma once

#include "core/base/expected.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillon {

// Layout of a tree record (200, 0), 83 bytes:
//   offset size type      field
//   0      2    s16       form     (-1 a heading, -2 a form that cannot be opened)
//   2      1    u8        level    (0 at the top)
//   3      13   char[13]  number   the number column's text, OEM
//   16     16   char[16]  label    the short name, OEM
//   32     48   char[48]  title    the long name, OEM
//   80     3    -         spare
// An extra record (200, 1), 69 bytes, is form (s16), label, title and the
// 3 spare bytes. Texts end at their first NUL or at the field's end.
inline constexpr std::size_t kFormTreeRecordSize = 83;
inline constexpr std::size_t kFormExtraRecordSize = 69;
inline constexpr std::size_t kFormNumberField = 13;
inline constexpr std::size_t kFormLabelField = 16;
inline constexpr std::size_t kFormTitleField = 48;
inline constexpr std::uint16_t kFormListGroup = 200;
inline constexpr std::int16_t kHeadingForm = -1;
inline constexpr std::int16_t kNotOpenableForm = -2;

struct FormListEntry {
    std::int16_t form = kHeadingForm;
    std::string label;       // ANSI
    std::string title;       // ANSI
    bool expanded = true;    // tree entries: the start state of every entry
    std::uint8_t level = 0;  // tree entries only
    std::string number;      // tree entries only, ANSI
};

struct FormLists {
    std::vector<FormListEntry> tree;
    std::vector<FormListEntry> extra;
    // The language LoadFormLists read them in; none for lists a caller
    // filled itself, which serve every language.
    std::optional<bool> french;
};

// The records of the entries; texts are cut to their field less its NUL.
std::vector<std::uint8_t> EncodeFormTree(std::span<const FormListEntry> entries);
std::vector<std::uint8_t> EncodeFormExtra(std::span<const FormListEntry> entries);

// Refused, naming the record and field: a length that is not a whole
// number of records, a form number below -2, a tree whose first entry is
// not at level 0 or whose level rises by more than one from one entry to
// the next.
Expected<std::vector<FormListEntry>> DecodeFormTree(std::span<const std::uint8_t> bytes, const std::string& name);
Expected<std::vector<FormListEntry>> DecodeFormExtra(std::span<const std::uint8_t> bytes, const std::string& name);

// Whether the tree entry has children (the entries after it with a
// greater level).
[[nodiscard]] bool HasChildren(const std::vector<FormListEntry>& tree, std::size_t entry);

// The program's lists. LoadFormLists replaces them from the resource files
// of the language now read (every entry expanded); a missing or damaged
// resource leaves its list empty and its problem in the result (empty when
// both were read).
FormLists& ProgramFormLists();
std::string LoadFormLists();

// Title and label of a form number in the language of the resource files
// now read (a print switches them to the print's language): the tree list
// first, then the extra list; an unlisted number (or a heading's -1) gives
// the empty text. When the program's lists were loaded in the other
// language, the lists of this one are read from its resource files once
// (until the next LoadFormLists); lists that cannot be read list nothing.
[[nodiscard]] std::string GetFormTitle(int form);
[[nodiscard]] std::string GetFormLabel(int form);

}  // namespace quillon
