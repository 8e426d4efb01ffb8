// Reader of the menu bar resources.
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
#include "core/ui/menu_resource.h"

#include <cstring>

#include "core/base/limits.h"
#include "core/text/charset.h"

namespace quillon {

namespace {
constexpr std::size_t kEntryHeader = 6;

std::uint16_t U16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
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
        const void* end = std::memchr(bytes.data() + textAt, 0, bytes.size() - textAt);
        if (!end)
            return MakeReadError(name, record, static_cast<std::int64_t>(textAt), "text", "text without its NUL");
        const std::size_t length = static_cast<const std::uint8_t*>(end) - (bytes.data() + textAt);
        if (length > limits::kMenuTextMax)
            return MakeReadError(name, record, static_cast<std::int64_t>(textAt), "text",
                                 "text of " + std::to_string(length) + " characters");
        const std::string text = OemToAnsi(
            std::string_view(reinterpret_cast<const char*>(bytes.data() + textAt), length));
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

}  // namespace quillon
