// The layout renderer: the preparation pass, cell formatting, region
// drawing with the screen's colours and marks, and page bands.
#include "printing/layout/layout_renderer.h"

#include "core/cells/cell_library.h"
#include "core/cells/field_formats.h"
#include "core/text/charset.h"
#include "printing/layout/layout_lines.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace quillon {

namespace {

// Kept in the order SetScreenCellColours received it. DrawLayoutCell passes an entry through
// PortColour at the moment of use, so the entries must not be exchanged beforehand.
ScreenCellColours g_colours;

// The port's colour order: the low and third bytes exchanged.
std::uint32_t PortColour(std::uint32_t entry)
{
    // 0x00112233 becomes 0x00332211: the second and top bytes stay where they are. Applying the
    // function twice gives the first value back.
    return (entry & 0xFF00FF00u) | ((entry & 0xFFu) << 16) | ((entry >> 16) & 0xFFu);
}

bool HiddenInMode(std::uint8_t visibility, const PrintLayout& layout)
{
    // Mode 0 has a hiding bit of its own; every other mode shares kHiddenInLaser.
    return (visibility & (layout.Mode() == 0 ? kHiddenInMode0 : kHiddenInLaser)) != 0;
}

// A null string becomes an empty view, so callers can test the size without a null check. The view
// borrows the pointer that TextString returns and copies nothing.
std::string_view StringOf(const PrintLayout& layout, std::size_t index)
{
    const char* s = layout.TextString(index);
    return s ? std::string_view(s) : std::string_view();
}

// Gives the rectangle a text covers, standing on its y and reaching upwards by the measured
// height. The text's x is its left, middle or right according to the alignment of the current
// mode. The text's font stays selected in the port afterwards.
Rect MeasureLayoutText(PrintPort& port, const PrintLayout& layout, std::size_t index)
{
    const LayoutText& text = layout.texts[index];
    const int mode = layout.Mode();
    port.SelectFont(text.font[mode]);
    const std::string_view s = StringOf(layout, index);
    Extent extent;
    // When measuring fails the extent is zero, and the rectangle shrinks to the single point x, y.
    if (!port.GetTextExtent(s, static_cast<std::int16_t>(s.size()), &extent)) extent = {};
    Rect r;
    r.top = static_cast<std::int16_t>(text.y - extent.height);
    r.bottom = text.y;
    if (text.align[mode] == align_right) {
        r.right = text.x;
        r.left = static_cast<std::int16_t>(text.x - extent.width);
    } else if (text.align[mode] == align_center) {
        // The right edge is counted from the left one so that an odd width is not lost in the
        // halving: x 100 and width 25 give 88 to 113.
        r.left = static_cast<std::int16_t>(text.x - extent.width / 2);
        r.right = static_cast<std::int16_t>(r.left + extent.width);
    } else {
        r.left = text.x;
        r.right = static_cast<std::int16_t>(text.x + extent.width);
    }
    return r;
}

// The counterpart of MeasureLayoutText: it turns a rectangle back into the text's anchor point,
// choosing the edge or the middle by alignment. Only the bottom sets y; the top is not used, since
// a text's height comes from its font.
void ApplyLinkedRect(PrintPort& port, PrintLayout& layout, std::size_t index, const Rect& r)
{
    LayoutText& text = layout.texts[index];
    const int mode = layout.Mode();
    const std::string_view s = StringOf(layout, index);
    // A caret followed by at least one character marks a text that fills its rectangle. Kind 2
    // makes DrawLayoutText repeat the character after the caret instead of drawing the string.
    if (s.size() >= 2 && s[0] == '^') {
        text.kind = 2;
        port.SelectFont(text.font[mode]);
        Extent extent;
        if (!port.GetTextExtent(s.substr(1), static_cast<std::int16_t>(s.size() - 1), &extent)) extent = {};
        // A stretched link can leave the right edge before the left one, which gives one repeat. A
        // width of zero must be caught before the division. Otherwise whole repeats are counted: a
        // rectangle from 10 to 130 with a width of 6 gives 20, with 1023 as the ceiling.
        if (r.right < r.left)
            text.repeat = 1;
        else if (extent.width < 1)
            text.repeat = 0;
        else
            text.repeat = static_cast<std::uint16_t>(std::min((r.right - r.left) / extent.width, 1023));
    }
    // For a centred text a rectangle from 10 to 130 gives x 70. This undoes the halving in
    // MeasureLayoutText, so a rectangle that was not moved gives the same x again.
    if (text.align[mode] == align_right)
        text.x = r.right;
    else if (text.align[mode] == align_center)
        text.x = static_cast<std::int16_t>(r.left + (r.right - r.left) / 2);
    else
        text.x = r.left;
    text.y = r.bottom;
}

// The item of a number: its kind and index in its table.
struct ItemRef {
    LayoutItemKind kind;
    std::size_t index;
    // While this is false, the kind and index are only starting values and must not be used to
    // reach a table.
    bool found = false;
};

// Linear search in which the first match wins. The index is written only on a hit, so a failed
// search leaves the caller's value alone.
template <typename Table>
bool FindIn(const Table& table, std::int16_t number, std::size_t& index)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        // The cast compares by the 16-bit pattern, so a link number of -1 looks for item 65535.
        if (table[i].number == static_cast<std::uint16_t>(number)) {
            index = i;
            return true;
        }
    }
    return false;
}

// Tries the tables in a fixed order: texts, cells, lines, boxes, areas. A number present in two
// tables therefore means the item in the earlier one.
ItemRef FindItem(const PrintLayout& layout, std::int16_t number)
{
    ItemRef ref{LayoutItemKind::kText, 0};
    if (FindIn(layout.texts, number, ref.index))
        ref.kind = LayoutItemKind::kText;
    else if (FindIn(layout.cells, number, ref.index))
        ref.kind = LayoutItemKind::kCell;
    else if (FindIn(layout.lines, number, ref.index))
        ref.kind = LayoutItemKind::kLine;
    else if (FindIn(layout.boxes, number, ref.index))
        ref.kind = LayoutItemKind::kBox;
    else if (FindIn(layout.areas, number, ref.index))
        ref.kind = LayoutItemKind::kArea;
    else
        return ref;
    ref.found = true;
    return ref;
}

// Gives the part common to all item kinds, from which the link pass reads the visibility. Call it
// only with a found reference, because the index is not checked against the table.
const LayoutItemHeader& HeaderOf(const PrintLayout& layout, const ItemRef& ref)
{
    switch (ref.kind) {
        case LayoutItemKind::kText:
            return layout.texts[ref.index];
        case LayoutItemKind::kCell:
            return layout.cells[ref.index];
        case LayoutItemKind::kLine:
            return layout.lines[ref.index];
        case LayoutItemKind::kBox:
            return layout.boxes[ref.index];
        case LayoutItemKind::kArea:
            return layout.areas[ref.index];
    }
    return layout.texts[ref.index];
}

// The corners are taken as stored and not sorted, so a line drawn upwards gives a top greater than
// its bottom.
template <typename Item>
Rect OwnRect(const Item& item)
{
    return Rect{item.x1, item.y1, item.x2, item.y2};
}

template <typename Item>
void SetOwnRect(Item& item, const Rect& r)
{
    item.x1 = r.left;
    item.y1 = r.top;
    item.x2 = r.right;
    item.y2 = r.bottom;
}

// Texts have no stored rectangle and are measured through the port, which changes its selected
// font. Cells are worked out from position and width, and the other kinds carry their own corners.
Rect RectOf(PrintPort& port, const PrintLayout& layout, const ItemRef& ref)
{
    Rect r;
    switch (ref.kind) {
        case LayoutItemKind::kText:
            return MeasureLayoutText(port, layout, ref.index);
        case LayoutItemKind::kCell:
            LayoutCellRect(r, layout.cells[ref.index], layout);
            return r;
        case LayoutItemKind::kLine:
            return OwnRect(layout.lines[ref.index]);
        case LayoutItemKind::kBox:
            return OwnRect(layout.boxes[ref.index]);
        case LayoutItemKind::kArea:
            return OwnRect(layout.areas[ref.index]);
    }
    return r;
}

// Stores a moved rectangle in the form its kind uses, the reverse of RectOf.
void WriteRect(PrintPort& port, PrintLayout& layout, const ItemRef& ref, const Rect& r)
{
    switch (ref.kind) {
        case LayoutItemKind::kText:
            ApplyLinkedRect(port, layout, ref.index, r);
            return;
        case LayoutItemKind::kCell:
            layout.cells[ref.index].x = r.left;
            // LayoutCellRect puts the foot two units below y, so the two are taken off again. A
            // cell keeps its own width and the layout's height; only the left edge and the bottom
            // of the rectangle reach it.
            layout.cells[ref.index].y = static_cast<std::int16_t>(r.bottom - 2);
            return;
        case LayoutItemKind::kLine:
            SetOwnRect(layout.lines[ref.index], r);
            return;
        case LayoutItemKind::kBox:
            SetOwnRect(layout.boxes[ref.index], r);
            return;
        case LayoutItemKind::kArea:
            SetOwnRect(layout.areas[ref.index], r);
            return;
    }
}

// Lays one edge of the target against the facing edge of the source: edge 0 sets the left edge to
// the source's right. With the source's right at 100, a target from 50 to 80 becomes 100 to 130.
// With stretch the opposite edge stays, which here leaves 100 to 80, a reversed rectangle.
void MoveEdge(Rect& r, std::uint16_t edge, const Rect& source, bool stretch)
{
    std::int16_t* moved = nullptr;
    std::int16_t value = 0;
    std::int16_t* other = nullptr;
    switch (edge) {
        case 0:
            moved = &r.left;
            value = source.right;
            other = &r.right;
            break;
        case 1:
            moved = &r.top;
            value = source.bottom;
            other = &r.bottom;
            break;
        case 2:
            moved = &r.right;
            value = source.left;
            other = &r.left;
            break;
        case 3:
            moved = &r.bottom;
            value = source.top;
            other = &r.top;
            break;
        // An unknown edge number leaves the rectangle as it was.
        default:
            return;
    }
    // The distance must be taken before the edge is overwritten, since the opposite edge is
    // shifted by the same amount.
    const int delta = value - *moved;
    *moved = value;
    if (!stretch) *other = static_cast<std::int16_t>(*other + delta);
}

// Links are worked through in table order and each result is written back at once, so a later link
// sees the positions left by the earlier ones. Changing the order of the links can change the
// layout.
void ResolveLayoutLinks(PrintPort& port, PrintLayout& layout)
{
    for (const LayoutInterlink& link : layout.interlinks) {
        const ItemRef source = FindItem(layout, link.source);
        const ItemRef target = FindItem(layout, link.target);
        if (!source.found || !target.found) continue;
        // A link with either end hidden in the current mode is passed over, and its target stays
        // where it was.
        if (HiddenInMode(HeaderOf(layout, source).visibility, layout) ||
            HiddenInMode(HeaderOf(layout, target).visibility, layout))
            continue;
        const Rect from = RectOf(port, layout, source);
        Rect to = RectOf(port, layout, target);
        // Link mode 1 moves the one edge only; any other mode moves the item whole.
        MoveEdge(to, link.edge, from, link.mode == 1);
        WriteRect(port, layout, target, to);
    }
}

bool RectsMeet(const Rect& a, const Rect& b)
{
    // The comparisons are strict, so rectangles that only share an edge do not meet.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool IsEmptyRect(const Rect& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// Draws without looking at visibility or region; DrawLayoutRegion tests both before calling.
int DrawLayoutBox(PrintPort& port, const LayoutBox& box)
{
    port.SelectPen(box.colour, static_cast<std::int16_t>(box.penStyle), box.penWidth);
    port.SelectFillBrush(box.fillColour, static_cast<std::int16_t>(box.fillStyle));
    const Rect r{box.x1, box.y1, box.x2, box.y2};
    port.DrawBox(&r);
    return 1;
}

int DrawLayoutLine(PrintPort& port, const PrintLayout& layout, const LayoutLine& line, const Rect& region)
{
    if (HiddenInMode(line.visibility, layout)) return 1;
    // Only level lines are left out by position. A sloping or upright line is drawn whatever the
    // region, as it may cross it with both ends outside.
    if (line.y1 == line.y2 && (line.y1 < region.top || line.y1 > region.bottom)) return 1;
    port.SelectPen(line.colour, static_cast<std::int16_t>(line.penStyle), line.penWidth);
    port.DrawLine(line.x1, line.y1, line.x2, line.y2);
    return 1;
}

// Returns 0 to end the caller's loop and 1 to go on, also for a hidden text that draws nothing.
int DrawLayoutText(PrintPort& port, PrintLayout& layout, std::size_t index, const Rect& region)
{
    const LayoutText& text = layout.texts[index];
    if (HiddenInMode(text.visibility, layout)) return 1;
    // The first visible text below the region ends the loop, which relies on the texts being
    // ordered by rising y. A text out of order after it would not be drawn.
    if (text.y > region.bottom) return 0;
    const int mode = layout.Mode();
    port.SetTextAlign(text.align[mode]);
    port.SelectFont(text.font[mode]);
    port.SetTextColor(text.colour);
    std::string_view s = StringOf(layout, index);
    // Declared outside the branch because the view s points into it until DrawText has run.
    std::string repeated;
    if (text.kind == 2) {
        // The character after the caret is repeated. A string too short to have one gives spaces,
        // and the count is held to 1023 here as well.
        repeated.assign(std::min<std::size_t>(text.repeat, 1023), s.size() > 1 ? s[1] : ' ');
        s = repeated;
    }
    port.DrawText(text.x, text.y, s);
    return 1;
}

void DrawScreenMarks(PrintPort& port, const LayoutCell& cell, const FormCell* formCell, const Rect& cellRect)
{
    // Marks are an extra ability of some ports. A port that is not a ScreenMarkPainter draws the
    // cell without them.
    auto* painter = dynamic_cast<ScreenMarkPainter*>(&port);
    if (!painter) return;
    using namespace layout_cell_flag;
    const std::uint8_t bits = formCell ? formCell->flags : 0;
    const bool calculated = (cell.flags & kCalculated) != 0;
    const bool overridable = (cell.flags & kOverridable) != 0;
    // A cell gets one mark at most, and the first condition that holds wins: a selected cell with
    // an attachment shows only the selected mark. Zero is a real mark, for an overridable cell
    // that is neither calculated nor overridden, so -1 has to stand for none.
    int mark = -1;
    if (bits & kCellSelected)
        mark = screen_mark::kSelected;
    else if (bits & kCellEstimate)
        mark = screen_mark::kEstimate;
    else if (bits & kCellAttachment)
        mark = screen_mark::kAttachment;
    else if (cell.flags & kLinkMark)
        mark = (bits & kCellOverridden) ? screen_mark::kLinkedOverridden : screen_mark::kLinked;
    else if ((cell.editFlags & layout_edit_flag::kPopup) && (!calculated || overridable))
        mark = screen_mark::kPopup;
    else if (overridable)
        mark = (bits & kCellOverridden) ? screen_mark::kOverridden : calculated ? screen_mark::kOverridable : 0;
    if (mark < 0) return;
    Rect device;
    // The mark is placed in device units, so the two units below the top edge do not scale with
    // the layout.
    port.MapRectToDevice(cellRect, device);
    painter->DrawScreenMark(mark, device.right, static_cast<std::int16_t>(device.top + 2));
}

// Draws one cell in steps that depend on each other: background and colour on screen, the early
// exit for empty cells on paper, then font, marks and text. Returns 0 only when the cell lies
// below the region.
int DrawLayoutCell(PrintPort& port, PrintLayout& layout, std::size_t index, const Rect& region)
{
    const LayoutCell& cell = layout.cells[index];
    Rect rect;
    LayoutCellRect(rect, cell, layout);
    // Ends the caller's loop, so the cells must be ordered by rising y, like the texts.
    if (region.bottom < rect.top) return 0;
    using namespace layout_cell_flag;
    const PrintJobOptions& options = port.options();
    const bool onScreen = options.OnScreen();
    const bool calculated = (cell.flags & kCalculated) != 0;
    const bool overridable = (cell.flags & kOverridable) != 0;
    // Null when the job has no form set or the lookup finds no cell; the code below then treats
    // the cell as empty and without flags.
    const FormCell* formCell = options.formSet ? CellAtLocation(cell.address, *options.formSet) : nullptr;
    // On plain paper a value stands on the baseline of the label of its
    // row, the foot of the field; the screen's edit box and a preprinted
    // form's box keep it two units higher, inside the box.
    const std::int16_t baseline = onScreen || !layout.laser ? cell.y : rect.bottom;
    const char* slot = layout.CellSlot(index);
    // Works on a copy, so that the padding, dash and bar changes below leave the slot as
    // FormatLayoutCells wrote it.
    std::string text = slot ? std::string(slot) : std::string();
    if (onScreen) {
        // Fields the user can fill in get a white ground and a line at the foot; purely calculated
        // ones get the calculated background.
        if (!calculated || overridable) {
            port.SelectPen(0, pen_style::kNone, 1);
            port.SelectFillBrush(0xFFFFFF, fill_style::kSolid);
            const Rect background{rect.left, static_cast<std::int16_t>(rect.top + 1), rect.right, rect.bottom};
            port.DrawBox(&background);
            port.SelectPen(0, pen_style::kSolid, 1);
            port.DrawLine(rect.left, rect.bottom, rect.right, rect.bottom);
        } else {
            port.SelectPen(0, pen_style::kNone, 1);
            // DrawLayoutRegion has already painted the highlight band. A solid fill here would
            // cover it, so a calculated cell touching the band is left unfilled.
            const bool meetsHighlight = !IsEmptyRect(layout.highlight) && RectsMeet(rect, layout.highlight);
            port.SelectFillBrush(PortColour(g_colours.calculatedBackground),
                                 meetsHighlight ? fill_style::kNoFill : fill_style::kSolid);
            port.DrawBox(&rect);
        }
        std::uint32_t colour = 0;
        if (overridable)
            colour = (formCell && (formCell->flags & kCellOverridden)) ? g_colours.overriddenText
                                                                       : g_colours.overridableText;
        else if (calculated)
            colour = g_colours.calculatedText;
        port.SetTextColor(colour ? PortColour(colour) : 0);
    }
    const bool cellNumbers = (options.flags & print_flag::kCellNumbers) != 0;
    // An empty cell is left blank on paper when its flag asks for it or its format is 0 to 4 or 12
    // to 63. Formats 5 to 11 and those from 64 up go on and draw the slot's text. Printing cell
    // numbers skips this exit, because the numbers are wanted in empty cells too.
    if (!onScreen && !cellNumbers && (!formCell || IsCellEmpty(*formCell, 0)) &&
        ((cell.flags & kBlankWhenEmpty) || cell.format <= 4 || (cell.format >= 12 && cell.format <= 63))) {
        if (cell.flags & kUnderlinedBlank) {
            port.SelectFont(4);
            port.DrawText(cell.x, baseline, std::string(cell.width, ' '));
        }
        if (cell.flags & kCentsBar) {
            char bar[64];
            // Right-aligns the bar with two spaces after it: width 10 puts it at index 7, the
            // place it has in a filled text of ten characters. The limit of 60 keeps the result
            // and its terminator within the 64 bytes.
            std::snprintf(bar, sizeof bar, "%*s", std::min<int>(cell.width, 60), "|  ");
            port.SelectFont(4);
            port.DrawText(cell.x, baseline, bar);
        }
        return 1;
    }
    if (!onScreen && (cell.flags & kNoDashes)) {
        std::replace(text.begin(), text.end(), '-', ' ');
        std::replace(text.begin(), text.end(), '\\', ' ');
        port.SetTextColor(0);
    }
    // On paper the compressed font goes before font 4, so a compressed cell is not padded either.
    std::uint8_t font = 0;
    if (onScreen) {
        font = options.laserMode == 1 ? 17 : 0;
    } else if (cell.flags & kCompressed) {
        font = 2;
    } else if (cell.flags & (kUnderlinedBlank | kCentsBar)) {
        font = 4;
        // Padding to the full width puts the cents bar, counted from the end of the text, in the
        // same column as in an empty cell.
        if (text.size() < cell.width) text.append(cell.width - text.size(), ' ');
    }
    // Comes after the choice above, so it raises whichever font was picked: 2 becomes 3, and 4
    // becomes 5.
    if (cell.flags & kNextFont) ++font;
    port.SelectFont(font);
    port.SetTextAlign(align_left);
    if (onScreen) DrawScreenMarks(port, cell, formCell, rect);
    if (cellNumbers) {
        char number[8];
        // Only the last three digits are shown, so cell 1234 gives 234. With width 10 the text is
        // six underscores and the digits, nine characters in all; a width of 3 or less leaves the
        // digits alone.
        std::snprintf(number, sizeof number, "%03d", cell.address.cell % 1000);
        text.assign(cell.width > 3 ? cell.width - 4u : 0u, '_');
        text += number;
    } else if ((cell.flags & kCentsBar) && text.size() >= 3) {
        // Shorter texts have no cents to divide off and are drawn as they are.
        text[text.size() - 3] = '|';
    }
    port.DrawText(cell.x, baseline, text);
    return 1;
}

}  // namespace

void SetScreenCellColours(const ScreenCellColours& colours)
{
    g_colours = colours;
}

// Counts six units for each character of width. A cell at x 100, y 200 with width 10 and a cell
// height of 12 covers 100 to 160 and 190 to 202. All four edges are set, so the rectangle passed
// in needs no values. WriteRect relies on the two units below y.
void LayoutCellRect(Rect& rect, const LayoutCell& cell, const PrintLayout& layout)
{
    rect.left = cell.x;
    rect.right = static_cast<std::int16_t>(cell.x + 6 * cell.width);
    rect.bottom = static_cast<std::int16_t>(cell.y + 2);
    rect.top = static_cast<std::int16_t>(rect.bottom - layout.cellHeight);
}

// Gets a layout ready for drawing on this port. Links come first, while the conditional lines are
// still there to be linked to. The conversions change the buffers in place, so a second run would
// read converted text as if it were still in its first character set.
void PrepareLayout(PrintPort& port, PrintLayout& layout)
{
    // Must come before the links, which select fonts by number to measure texts.
    port.SetFontList(port.fontList());
    ResolveLayoutLinks(port, layout);
    for (std::size_t i = 0; i < layout.conditions.size(); ++i) {
        const LayoutCondition& condition = layout.conditions[i];
        // Only conditions of kind 0 that are not yet done are tested here. The loop goes by index
        // because removing lines works on the same layout.
        if (condition.kind != 0 || condition.done != 0) continue;
        if (TestLineCondition(condition.text, port.options()) == 0)
            RemoveLayoutLines(layout, static_cast<std::int16_t>(condition.first),
                              static_cast<std::int16_t>(condition.last));
    }
    const auto target = static_cast<Charset>(port.GetCharacterSet());
    for (std::vector<char>& buffer : layout.textBuffer) {
        if (!buffer.empty()) ConvertCharset(buffer.data(), buffer.size(), target, Charset::kPc);
    }
    // Cell text is converted for paper only, and from the native set rather than the PC set of the
    // labels. The slots are converted as they stand, so text formatted afterwards would miss this
    // step.
    if (!port.options().OnScreen() && !layout.cellText.empty())
        ConvertCharset(layout.cellText.data(), layout.cellText.size(), target, Charset::kNative);
    port.ResetPort();
}

// Fills the slots that DrawLayoutCell reads, so it has to run before the cells are drawn. A cell
// without a value gets an empty string, which also clears whatever an earlier set left there.
void FormatLayoutCells(const FormSet& set, PrintLayout& layout)
{
    for (std::size_t i = 0; i < layout.cells.size(); ++i) {
        const LayoutCell& cell = layout.cells[i];
        char* slot = layout.CellSlot(i);
        if (!slot) continue;
        const FormCell* value = CellAtLocation(cell.address, set);
        const std::string text = value ? FormatFieldValue(*value, cell.format, cell.width) : std::string();
        // A slot needs room for the width and a terminator. Twelve characters in a cell of width
        // 10 are cut to the first ten, with the zero at index 10.
        const std::size_t n = std::min<std::size_t>(text.size(), cell.width);
        std::memcpy(slot, text.data(), n);
        slot[n] = 0;
    }
}

// Draws from back to front: boxes, the highlight band, lines, texts, cells. Later items cover
// earlier ones, so the order of the loops matters.
void DrawLayoutRegion(PrintLayout& layout, Rect region, bool skipGraphics, bool skipCells, PrintPort& port)
{
    const bool onScreen = port.options().OnScreen();
    if (onScreen) {
        // On screen the region grows by ten units each way, 100 to 200 becoming 90 to 210, so that
        // items reaching over its edge are drawn too.
        region.top = static_cast<std::int16_t>(region.top - 10);
        region.bottom = static_cast<std::int16_t>(region.bottom + 10);
    }
    if (!skipGraphics) {
        for (const LayoutBox& box : layout.boxes) {
            // A box of another page, or of the other mode, is not drawn here.
            const bool outside = std::max(box.y1, box.y2) < region.top || std::min(box.y1, box.y2) > region.bottom;
            if (!outside && !HiddenInMode(box.visibility, layout)) DrawLayoutBox(port, box);
            if (port.options().StopRequested()) return;
        }
    }
    // Drawn after the boxes so that a filled box does not hide it, and before the lines and texts
    // so that they stay on top.
    if (onScreen && !IsEmptyRect(layout.highlight)) {
        // A pale band under the selected row: its dark texts stay readable.
        constexpr std::uint32_t kSelectedRowBand = 0xF0D8B8;
        port.SelectPen(0, pen_style::kNone, 1);
        port.SelectFillBrush(kSelectedRowBand, fill_style::kSolid);
        port.DrawBox(&layout.highlight);
    }
    if (!skipGraphics) {
        for (const LayoutLine& line : layout.lines) {
            DrawLayoutLine(port, layout, line, region);
            if (port.options().StopRequested()) return;
        }
        for (std::size_t i = 0; i < layout.texts.size(); ++i) {
            if (layout.texts[i].y < region.top) continue;
            // A break and not a return: reaching a text below the region must not keep the cells
            // from being drawn.
            if (!DrawLayoutText(port, layout, i, region) || port.options().StopRequested()) break;
        }
    }
    if (!skipCells) {
        for (std::size_t i = 0; i < layout.cells.size(); ++i) {
            if (layout.cells[i].y < region.top) continue;
            if (!DrawLayoutCell(port, layout, i, region) || port.options().StopRequested()) break;
        }
    }
}

// A page ends at the first listed break within the next 650 units, or after 650 units if there is
// none. From y 650 with breaks at 600 and 1200 the height is 550. A one-page layout has the fixed
// height 660 whatever y is.
std::int16_t PageBandHeight(const PrintLayout& layout, std::int16_t y)
{
    if (layout.onePage) return 660;
    for (const std::int16_t b : layout.pageBreaks) {
        // A break at y itself must not count: it would give a height of zero, and the loop in
        // CountLayoutPages would never move on.
        if (y < b && b <= y + 650) return static_cast<std::int16_t>(b - y);
    }
    return 650;
}

// Finds the lowest point of what the current mode shows, or -1 when it shows nothing. Areas are
// not counted.
std::int16_t LayoutContentBottom(const PrintLayout& layout)
{
    int bottom = -1;
    for (const LayoutText& text : layout.texts) {
        if (!HiddenInMode(text.visibility, layout)) bottom = std::max<int>(bottom, text.y);
    }
    for (const LayoutCell& cell : layout.cells) {
        // The two units match the foot of the cell in LayoutCellRect.
        if (!HiddenInMode(cell.visibility, layout)) bottom = std::max(bottom, cell.y + 2);
    }
    for (const LayoutLine& line : layout.lines) {
        // The end points may be stored in either order, so the lower of the two is taken.
        if (!HiddenInMode(line.visibility, layout)) bottom = std::max<int>(bottom, std::max(line.y1, line.y2));
    }
    for (const LayoutBox& box : layout.boxes) {
        if (!HiddenInMode(box.visibility, layout)) bottom = std::max<int>(bottom, std::max(box.y1, box.y2));
    }
    // The sum for a cell can pass the 16-bit range: y 32767 gives 32769, which is held to 32767
    // instead of turning negative.
    return static_cast<std::int16_t>(std::clamp(bottom, -1, 0x7FFF));
}

// Texts and cells count by their y alone, while lines and boxes count when any part of their
// height falls in the region. Both limits are inclusive. A visible text counts even if its string
// is empty.
bool RegionShowsAnything(const PrintLayout& layout, const Rect& region)
{
    const auto inRow = [&](int y) { return y >= region.top && y <= region.bottom; };
    const auto meets = [&](int y1, int y2) {
        return std::max(y1, y2) >= region.top && std::min(y1, y2) <= region.bottom;
    };
    for (const LayoutText& text : layout.texts)
        if (!HiddenInMode(text.visibility, layout) && inRow(text.y)) return true;
    for (const LayoutCell& cell : layout.cells)
        if (!HiddenInMode(cell.visibility, layout) && inRow(cell.y)) return true;
    for (const LayoutLine& line : layout.lines)
        if (!HiddenInMode(line.visibility, layout) && meets(line.y1, line.y2)) return true;
    for (const LayoutBox& box : layout.boxes)
        if (!HiddenInMode(box.visibility, layout) && meets(box.y1, box.y2)) return true;
    return false;
}

// Unlike RegionShowsAnything, this asks for a value: a visible cell counts only if the form set
// has it and it is not empty. Labels, lines and boxes have no say.
bool RegionHoldsFigure(const PrintLayout& layout, const Rect& region, const FormSet& set)
{
    for (const LayoutCell& cell : layout.cells) {
        if (HiddenInMode(cell.visibility, layout) || cell.y < region.top || cell.y > region.bottom) continue;
        const FormCell* value = CellAtLocation(cell.address, set);
        if (value && IsCellEmpty(*value, 0) == 0) return true;
    }
    return false;
}

// Steps through the layout band by band, as PageBandHeight divides it. A height of 1300 takes two
// pages without breaks, but three with a break at 600: the bands then end at 600, 1250 and 1900.
int CountLayoutPages(const PrintLayout& layout)
{
    if (layout.onePage) return 1;
    int pages = 0;
    for (int y = 0; y < layout.height;) {
        y += PageBandHeight(layout, static_cast<std::int16_t>(y));
        ++pages;
    }
    // A layout of no height still counts as one page.
    return std::max(pages, 1);
}

}  // namespace quillon
