// The layout renderer: prepares a loaded PrintLayout for a port (links,
// conditional lines, character sets), formats a return's cells into it and
// draws a region of it on any PrintPort, with the screen's cell colours and
// marks when the port draws on the screen. Keeps no state of its own.
#pragma once

#include "core/model/form_model.h"
#include "printing/devices/print_port.h"
#include "printing/layout/print_layout.h"

#include <cstdint>

namespace quillon {

// The colours of the screen's cells, as the colour table holds them
// (0x00BBGGRR): calculated background, calculated text, overridable text,
// overridden text. The form views set them from the program's colours.
struct ScreenCellColours {
    std::uint32_t calculatedBackground = 0x00F0F0F0;
    std::uint32_t calculatedText = 0x00000080;
    std::uint32_t overridableText = 0x00C00000;
    std::uint32_t overriddenText = 0x00800080;
};
void SetScreenCellColours(const ScreenCellColours& colours);

// A port that can show the screen marks of cells: a 9 x 10 pixel picture
// of the marks strip, chosen by its left edge in the strip, at a device
// point (left, top).
class ScreenMarkPainter {
public:
    virtual ~ScreenMarkPainter() = default;
    virtual void DrawScreenMark(int markLeft, std::int16_t left, std::int16_t top) = 0;
};

// The left edges of the marks in the strip.
namespace screen_mark {
inline constexpr int kOverridable = 9, kPopup = 18, kLinked = 27, kOverridden = 36, kAttachment = 45, kEstimate = 54,
                     kSelected = 81, kLinkedOverridden = 90;
}

// Bits of LayoutCell::flags and editFlags the renderer and the views read.
namespace layout_cell_flag {
inline constexpr std::uint16_t kOverridable = 0x0001, kCalculated = 0x0002, kLinkMark = 0x0004,
                               kBlankWhenEmpty = 0x0010, kNextFont = 0x0020, kTableRow = 0x0040, kCompressed = 0x0080,
                               kUnderlinedBlank = 0x0100, kCentsBar = 0x0200, kNoDashes = 0x0400;
}
namespace layout_edit_flag {
inline constexpr std::uint16_t kExpand = 0x0001, kPopup = 0x0004, kOwnHelp = 0x0008, kHidden = 0x0010;
}

// The information pass on a freshly loaded layout: offers the port's
// fonts, resolves interlinks, removes the lines of false conditions and
// converts the texts to the port's character set. Run once per load.
void PrepareLayout(PrintPort& port, PrintLayout& layout);

// Formats every cell's value (the set's current copies, unless a cell names
// its copy) into its slot. Cells the set lacks show nothing.
void FormatLayoutCells(const FormSet& set, PrintLayout& layout);

// Draws the items of the layout that meet the region (layout units).
void DrawLayoutRegion(PrintLayout& layout, Rect region, bool skipGraphics, bool skipCells, PrintPort& port);

// The height of the page band that starts at y, and the pages of a layout.
std::int16_t PageBandHeight(const PrintLayout& layout, std::int16_t y);
int CountLayoutPages(const PrintLayout& layout);

// The lowest layout unit that anything shown in the layout's mode reaches
// (a text's baseline, a cell's foot, a line's or box's lower end); -1 for a
// layout that shows nothing.
[[nodiscard]] std::int16_t LayoutContentBottom(const PrintLayout& layout);

// Whether the band [top, bottom] of layout units shows anything of the
// layout in its mode: a text or a cell whose row lies in it, a line or a
// box that meets it. False for a band of nothing but empty paper.
[[nodiscard]] bool RegionShowsAnything(const PrintLayout& layout, const Rect& region);

// Whether a cell shown in the band holds a figure of the return: an entry
// or a calculated value that is not empty (text "", amount 0.00, number 0).
// Cells the set lacks hold nothing.
[[nodiscard]] bool RegionHoldsFigure(const PrintLayout& layout, const Rect& region, const FormSet& set);

// A cell's rectangle: left = x, right = x + 6 x width, bottom = y + 2,
// top = bottom - the layout's cell height.
void LayoutCellRect(Rect& rect, const LayoutCell& cell, const PrintLayout& layout);

}  // namespace quillon
