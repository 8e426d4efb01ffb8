// Compiled layouts: the "FF" resource (5000, form) with its section
// directory, and PrintLayout, the loaded picture of a form (texts, cells,
// lines, boxes, areas, conditions, interlinks, page breaks, Expand links)
// in one language and one print mode. The format is given with
// ReadLayoutSections in print_layout.cpp; layout_compiler.h writes it.
#pragma once

#include "core/model/form_model.h"
#include "core/text/geometry.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quillon {

inline constexpr std::uint16_t kLayoutMagic = 0x4646;  // "FF"
inline constexpr std::size_t kLayoutHeaderSize = 28;
inline constexpr std::size_t kLayoutDirectoryEntrySize = 6;
inline constexpr int kLayoutSectionCount = 25;

// Section numbers of the compiled format.
namespace layout_section {
inline constexpr int kTextCount = 0, kCells = 1, kLineCount = 2, kBoxes = 3, kAreas = 4, kFrenchTexts = 5,
                     kEnglishTexts = 6, kPositions = 7, kRectangles = 8, kVisibility = 9, kColours = 10,
                     kTextFonts = 11, kTextAligns = 12, kPenWidths = 13, kPenStyles = 14, kFrenchLabels = 15,
                     kEnglishLabels = 16, kLaserPositions = 17, kLaserRectangles = 18, kExpandLinks = 19,
                     kReverseExpandLinks = 20, kConditions = 21, kUnused = 22, kInterlinks = 23, kPageBreaks = 24;
}

// Visibility bits of an item.
inline constexpr std::uint8_t kHiddenInMode0 = 0x01;
inline constexpr std::uint8_t kHiddenInLaser = 0x02;

enum class LayoutItemKind : int { kText = 0, kCell = 1, kLine = 2, kBox = 3, kArea = 4 };

struct LayoutItemHeader {
    std::uint16_t number = 0;
    std::uint32_t colour = 0;
    std::uint8_t visibility = 0;
};

struct LayoutText : LayoutItemHeader {
    std::int16_t x = 0, y = 0;          // y is the baseline
    std::int16_t kind = 0;              // 0 plain, 2 repeated character
    std::uint8_t font[2] = {0, 10};     // mode 0, laser
    std::uint16_t align[2] = {76, 76};  // mode 0, laser
    std::uint16_t offset[2] = {0, 0};   // in the French, English text buffer
    std::uint16_t repeat = 0;
};

struct LayoutCell : LayoutItemHeader {
    std::int16_t x = 0, y = 0;
    CellAddress address;
    std::uint16_t format = 0;
    std::uint16_t flags = 0;
    std::uint16_t editFlags = 0;
    std::uint8_t width = 0;
    std::uint16_t slot = 0;  // offset of its slot in the cell text buffer
};

struct LayoutLine : LayoutItemHeader {
    std::int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::uint8_t penWidth = 0;
    std::uint16_t penStyle = 0;
};

struct LayoutBox : LayoutLine {
    std::uint16_t fillStyle = 0;
    std::uint32_t fillColour = 0;
};

struct LayoutArea : LayoutItemHeader {
    std::int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::int16_t value = 0;
};

struct LayoutCondition {
    std::uint16_t kind = 0;  // 0 a condition on lines; others belong to the table fitter
    std::uint16_t first = 0, last = 0;
    std::string text;
    std::uint16_t done = 0;
};

struct LayoutInterlink {
    std::int16_t target = 0, source = 0;
    std::uint16_t edge = 0;  // 0 left to right, 1 top to bottom, 2 right to left, 3 bottom to top
    std::uint16_t mode = 0;  // 1 stretch, else move
};

struct ExpandLink {
    std::int16_t form = 0, line = 0, targetForm = 0, targetLine = 0;
};

struct LayoutLabel {
    std::int16_t value = 0;
    std::string text;
};

class PrintLayout {
public:
    PrintLayout();
    ~PrintLayout();
    PrintLayout(const PrintLayout&) = delete;
    PrintLayout& operator=(const PrintLayout&) = delete;
    PrintLayout(PrintLayout&&) = default;
    // The check sees the names of the defaulted move of the array members.
    PrintLayout& operator=(PrintLayout&&) = default;  // NOLINT(bugprone-reserved-identifier)

    std::int16_t cellHeight = 10;
    Location where{0, 0, 0, -1};
    std::uint16_t baseForm = 0;
    char pageLines[3][81] = {};
    std::int16_t pageLinesFlag = 0;
    std::uint8_t help = 0;
    std::uint8_t noLaser = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::int16_t onePage = 0;
    Rect highlight{};
    std::int16_t english = 1;
    std::int16_t laser = 1;
    std::int16_t allVariants = 0;

    std::vector<LayoutText> texts;
    std::vector<LayoutCell> cells;
    std::vector<LayoutLine> lines;
    std::vector<LayoutBox> boxes;
    std::vector<LayoutArea> areas;
    std::uint16_t textsAndCells = 0;
    std::vector<std::int16_t> pageBreaks;
    std::vector<ExpandLink> expandLinks;
    std::vector<ExpandLink> reverseExpandLinks;
    std::vector<LayoutCondition> conditions;
    std::vector<LayoutInterlink> interlinks;

    // Per language (0 French, 1 English): the strings, each ended by a NUL.
    std::vector<char> textBuffer[2];
    std::vector<LayoutLabel> labels[2];
    // One slot of width + 1 bytes per cell, in cell order.
    std::vector<char> cellText;
    std::vector<char> scratch;

    // Why the last load left the layout empty or partial ("" when it did not).
    std::string problem;

    // The string of text i in the loaded language (empty when none).
    const char* TextString(std::size_t i) const;
    // The slot of cell i.
    char* CellSlot(std::size_t i);
    int Language() const { return english ? 1 : 0; }
    int Mode() const { return laser ? 1 : 0; }
};

// Loads resource (5000, the location's form) into the layout, in the given
// language and mode. A missing resource, a short or damaged entry or a
// wrong magic leave an empty layout; `problem` says why.
void LoadPrintLayout(PrintLayout& layout, const Location* where, int english, int laser, int allVariants);
// The same from the bytes of an entry.
void ReadLayoutSections(PrintLayout& layout, std::span<const std::uint8_t> entry, int english, int laser,
                        int allVariants);
void ReloadLayout(PrintLayout& layout);
void ReloadLayoutText(PrintLayout& layout, int english);
void FreeLayoutContents(PrintLayout& layout);

int FindExpandLink(const PrintLayout& layout, const CellAddress& source, CellAddress& target);
int FindReverseExpandLink(const PrintLayout& layout, const CellAddress& source, CellAddress& target);
// The record of an item number (texts, cells, lines, boxes, areas), or null.
const LayoutItemHeader* FindLayoutItem(const PrintLayout& layout, std::uint16_t number);
LayoutItemKind LayoutItemKindOf(const PrintLayout& layout, std::uint16_t number);

// Laser page forms: page k (from 1) of form f is f + 1500 + 500 (k - 1),
// plus 2500 in English; any number of 1024 and above reduces to its form.
std::uint16_t BaseFormOfPage(std::uint16_t number);
constexpr std::uint16_t LaserPageForm(std::uint16_t form, int page, bool english)
{
    return static_cast<std::uint16_t>(form + 1500 + 500 * (page - 1) + (english ? 2500 : 0));
}

// Recomputes every text's string offsets from the loaded buffers.
void RecomputeTextOffsets(PrintLayout& layout);
// Recomputes every cell's slot in cell order and sizes the cell buffer.
void RecomputeCellSlots(PrintLayout& layout);

}  // namespace quillon
