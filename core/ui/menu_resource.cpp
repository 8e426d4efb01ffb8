// Readers of the user-interface resources.
//
// A menu tree is a sequence of entry records, in menu order, to the end of
// the resource (little-endian):
//
// | offset | size | type | meaning                                            |
// |--------|------|------|----------------------------------------------------|
// | 0      | 2    | u16  | level: 0 a popup of the bar, 1 an item of the last popup |
// | 2      | 2    | u16  | command (0 for a popup or a separator)             |
// | 4      | 2    | u16  | flags: bit 0 the item can be checked               |
// | 6      | n+1  | cstr | text in OEM, NUL-terminated; empty for a separator |
//
// A dialog definition is a sequence of item records, item 0 the dialog:
//
// | offset | size | type | meaning                                            |
// |--------|------|------|----------------------------------------------------|
// | 0      | 2    | u16  | kind: DialogItemKind in its order (0 dialog ... 11 icon) |
// | 2      | 2    | u16  | control id                                         |
// | 4      | 8    | u16  | left, top, right, bottom                           |
// | 12     | 2    | u16  | limit: an edit's most characters, 0 for none       |
// | 14     | n+1  | cstr | text in OEM, NUL-terminated                        |
//
// The button table is a sequence of pairs {u16 command, u16 tooltip}.
#include "core/ui/menu_resource.h"

#include <cstring>

#include "core/base/limits.h"
#include "core/text/charset.h"

namespace quillon {

namespace {
constexpr std::size_t kEntryHeader = 6;
constexpr std::size_t kItemHeader = 14;
constexpr std::uint16_t kLastItemKind = static_cast<std::uint16_t>(DialogItemKind::Icon);

std::uint16_t U16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// The NUL-terminated OEM text at `at`, in ANSI; its length in `length`.
Expected<std::string> RecordText(std::span<const std::uint8_t> bytes, std::size_t at, const std::string& name,
                                 const std::string& record, std::size_t& length)
{
    const void* end = std::memchr(bytes.data() + at, 0, bytes.size() - at);
    if (!end) return MakeReadError(name, record, static_cast<std::int64_t>(at), "text", "text without its NUL");
    length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - (bytes.data() + at));
    if (length > limits::kMenuTextMax)
        return MakeReadError(name, record, static_cast<std::int64_t>(at), "text",
                             "text of " + std::to_string(length) + " characters");
    return OemToAnsi(std::string_view(reinterpret_cast<const char*>(bytes.data() + at), length));
}
}  // namespace

Expected<MenuTree> DecodeMenuTree(std::span<const std::uint8_t> bytes, int id, const std::string& name)
{
    const std::string record = "menu tree " + std::to_string(id);
    MenuTree tree;
    tree.id = id;
    std::size_t at = 0;
    std::size_t entries = 0;
    while (at < bytes.size()) {
        if (++entries > limits::kMenuTreeEntries)
            return MakeReadError(name, record, static_cast<std::int64_t>(at), "entry", "more than 512 entries");
        if (!limits::FitsIn(at, kEntryHeader, bytes.size()))
            return MakeReadError(name, record, static_cast<std::int64_t>(at), "level", "entry cut short");
        const std::uint16_t level = U16(bytes, at);
        const std::uint16_t command = U16(bytes, at + 2);
        const std::uint16_t flags = U16(bytes, at + 4);
        const std::size_t textAt = at + kEntryHeader;
        std::size_t length = 0;
        auto read = RecordText(bytes, textAt, name, record, length);
        if (!read) return read.error();
        const std::string text = std::move(read.value());
        if (level == 0) {
            tree.popups.push_back(MenuItem{0, text, {}, false});
        } else if (level == 1) {
            if (tree.popups.empty())
                return MakeReadError(name, record, static_cast<std::int64_t>(at), "level",
                                     "an item before the first popup");
            MenuItem item;
            item.command = command;
            item.text = text;
            item.checkable = (flags & 1u) != 0;
            tree.popups.back().children.push_back(std::move(item));
        } else {
            return MakeReadError(name, record, static_cast<std::int64_t>(at), "level",
                                 "level " + std::to_string(level));
        }
        at = textAt + length + 1;
    }
    return tree;
}

Expected<DialogDefinition> DecodeDialogDefinition(std::span<const std::uint8_t> bytes, int id, const std::string& name)
{
    const std::string record = "dialog " + std::to_string(id);
    DialogDefinition definition;
    definition.id = id;
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (definition.items.size() >= limits::kMenuTreeEntries)
            return MakeReadError(name, record, static_cast<std::int64_t>(at), "kind", "more than 512 items");
        if (!limits::FitsIn(at, kItemHeader, bytes.size()))
            return MakeReadError(name, record, static_cast<std::int64_t>(at), "kind", "item cut short");
        const std::uint16_t kind = U16(bytes, at);
        if (kind > kLastItemKind)
            return MakeReadError(name, record, static_cast<std::int64_t>(at), "kind", "kind " + std::to_string(kind));
        if ((kind == 0) != definition.items.empty())
            return MakeReadError(
                name, record, static_cast<std::int64_t>(at), "kind",
                definition.items.empty() ? "the first item is not the dialog" : "a second dialog item");
        DialogItem item;
        item.kind = static_cast<DialogItemKind>(kind);
        item.id = U16(bytes, at + 2);
        item.rect = EventRect{U16(bytes, at + 4), U16(bytes, at + 6), U16(bytes, at + 8), U16(bytes, at + 10)};
        item.limit = U16(bytes, at + 12);
        std::size_t length = 0;
        auto text = RecordText(bytes, at + kItemHeader, name, record, length);
        if (!text) return text.error();
        item.text = std::move(text.value());
        definition.items.push_back(std::move(item));
        at += kItemHeader + length + 1;
    }
    if (definition.items.empty()) return MakeReadError(name, record, 0, "kind", "no dialog item");
    return definition;
}

Expected<std::vector<ToolbarButton>> DecodeButtonTable(std::span<const std::uint8_t> bytes, const std::string& name)
{
    if (bytes.size() % 4 != 0)
        return MakeReadError(name, "button table", static_cast<std::int64_t>(bytes.size() / 4 * 4), "command",
                             "a button cut short");
    if (bytes.size() / 4 > limits::kMenuTreeEntries)
        return MakeReadError(name, "button table", 0, "command", "more than 512 buttons");
    std::vector<ToolbarButton> buttons;
    for (std::size_t at = 0; at < bytes.size(); at += 4)
        buttons.push_back(ToolbarButton{U16(bytes, at), U16(bytes, at + 2)});
    return buttons;
}

}  // namespace quillon
