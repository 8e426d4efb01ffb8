// The user-interface resources: the menu bars (4000, 1000) and (4000, 2000),
// the dialog definitions (4100, N) and the toolbar's button table
// (4200, 200), and their readers. Layout tables in menu_resource.cpp.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/base/expected.h"
#include "core/ui/ui_definitions.h"

namespace quillon {

inline constexpr std::uint16_t kMenuResourceGroup = 4000;

// Reads a menu tree from its resource bytes; texts come back in ANSI.
// Refused, naming the entry's offset: a record cut short, a text without
// its NUL or longer than 255 characters, a level other than 0 or 1, an item
// before the first popup, more than 512 entries.
Expected<MenuTree> DecodeMenuTree(std::span<const std::uint8_t> bytes, int id, const std::string& name);

inline constexpr std::uint16_t kDialogResourceGroup = 4100;
inline constexpr std::uint16_t kButtonTableGroup = 4200;
inline constexpr std::uint16_t kButtonTableIndex = 200;

// Reads dialog definition `id`; texts come back in ANSI. Refused, naming the
// item's offset: a record cut short, a text without its NUL or longer than
// 255 characters, an unknown kind, a first item that is not the dialog, a
// dialog item after the first, more than 512 items.
Expected<DialogDefinition> DecodeDialogDefinition(std::span<const std::uint8_t> bytes, int id, const std::string& name);
// Reads the button table. Refused: a size that is not whole pairs, more
// than 512 buttons.
Expected<std::vector<ToolbarButton>> DecodeButtonTable(std::span<const std::uint8_t> bytes, const std::string& name);

}  // namespace quillon
