// Definitions of the status bars (700, n) and of the picture button bar
// (400, 2) as the resource files hold them: checked readers and the
// encoders the tests and tools use. No drawing.
#pragma once

#include "core/base/expected.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quillon {

inline constexpr std::uint16_t kStatusBarGroup = 700;
inline constexpr std::uint16_t kButtonBarGroup = 400;
inline constexpr std::uint16_t kButtonBarIndex = 2;
inline constexpr std::size_t kStatusTextLimit = 80;

// Status-bar definition (700, n), little-endian:
//   u8 pane count; per pane: u16 id, u8 kind (1 a pane), u8 flags
//   (bit 0 takes the remaining width at the left, 1 no sunken frame,
//   2 predefined texts, 3 free text); kind 1 only: unless bit 0, u16 width
//   in half "WII" widths; bit 2: u8 count, then per text u16 id and a
//   string; bit 3: u16, then a string. A string is a length byte (at most
//   80) and that many OEM bytes.
namespace pane_flag {
inline constexpr std::uint8_t kFill = 0x01, kNoFrame = 0x02, kPredefined = 0x04, kFreeText = 0x08;
}
struct StatusPaneText {
    std::uint16_t id = 0;
    std::string text;  // ANSI
};
struct StatusPaneDefinition {
    std::uint16_t id = 0;
    std::uint8_t kind = 1;
    std::uint8_t flags = 0;
    std::uint16_t halfWiiWidth = 0;
    std::vector<StatusPaneText> texts;  // bit 2
    std::uint16_t freeValue = 0;        // bit 3
    std::string freeText;               // bit 3, ANSI
};
std::vector<std::uint8_t> EncodeStatusBar(std::span<const StatusPaneDefinition> panes);
// Refused, naming the pane and field: a definition that ends inside a
// pane, a string longer than 80, bytes after the last pane.
Expected<std::vector<StatusPaneDefinition>> DecodeStatusBar(std::span<const std::uint8_t> bytes,
                                                            const std::string& name);

// Button-bar definition (400, 2), 16-bit little-endian values:
//   s16 item count, s16 bitmap (-1 none), u16 style (1 raised, 2 sunken,
//   3 none), s16 height, s16 unused; per item seven s16: id, kind (0 half
//   gap, 1 drop-down list, 2 gap, 3 picture button), value, width,
//   picture index, two unused.
enum class BarItemKind : std::int16_t { kHalfGap = 0, kDropDown = 1, kGap = 2, kPictureButton = 3 };
struct BarItem {
    std::int16_t id = 0;
    BarItemKind kind = BarItemKind::kGap;
    std::int16_t value = 0;
    std::int16_t width = 0;
    std::int16_t picture = 0;
};
struct ButtonBarDefinition {
    std::int16_t bitmap = -1;
    std::uint16_t style = 1;
    std::int16_t height = 29;
    std::vector<BarItem> items;
};
std::vector<std::uint8_t> EncodeButtonBar(const ButtonBarDefinition& bar);
// Refused: a negative count, a length other than the count's, an unknown
// item kind, a style outside 1..3, a height or width below 0.
Expected<ButtonBarDefinition> DecodeButtonBar(std::span<const std::uint8_t> bytes, const std::string& name);

}  // namespace quillon
