// The menu bar resources (4000, 1000) and (4000, 2000): the records of a
// menu tree and their reader. Layout table in menu_resource.cpp. No Qt.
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

}  // namespace quillon
