// Line conditions and line editing of loaded layouts.
#include "printing/layout/layout_lines.h"

#include "printing/layout/layout_expression.h"

#include <algorithm>
#include <cstring>

namespace quillon {

// Decides whether a layout's conditional lines stay, and cuts lines out of a loaded layout or
// opens room for them while its tables are kept in step. A condition is judged by its first
// character, and one in parentheses goes to the expression evaluator. Removal drops the records in
// the range, then pulls later ones up by the number of lines cut; inserting lines pushes records
// down. Prepared texts and cells carry y values relative to the insertion point, so
// InsertLayoutLines has to open room before they are added. Text offsets are recomputed when text
// records are added or cut, cell slots when cells are added.
std::int16_t TestLineCondition(std::string_view text, const PrintJobOptions& options)
{
    const bool onScreen = options.OnScreen();
    if (text.empty()) return 0;
    // substr stops at the end of the token, so a token shorter than the prefix compares unequal
    // instead of being read past its end.
    const auto startsWith = [](std::string_view token, std::string_view prefix) {
        return token.substr(0, prefix.size()) == prefix;
    };
    const auto knownToken = [&](std::string_view token) {
        return startsWith(token, "TP1") || startsWith(token, std::string_view("DOMLEVY").substr(0, 4));
    };
    switch (text[0]) {
        case '(': {
            // The current form set is remembered and put back after the evaluation, so testing a
            // condition does not change it for other users of the expression language. Options
            // without a form set evaluate against the current one.
            FormSet* const previous = ExpressionReturn();
            if (options.formSet) SetExpressionReturn(options.formSet);
            SetIsPrinting(onScreen ? 0 : 1);
            // ExprEvaluate leaves its result untouched when the expression yields no value;
            // starting from 0.0 makes such a condition remove its lines.
            double value = 0.0;
            ExprEvaluate(text, &value);
            SetExpressionReturn(previous);
            return value != 0.0 ? 1 : 0;
        }
        case '@':
            if (text.size() > 1 && text[1] == 'P') return onScreen ? 0 : 1;
            // The answer for the screen is -1, not 1, so callers have to test for non-zero and not
            // compare with 1.
            if (text.size() > 1 && text[1] == 'S') return onScreen ? -1 : 0;
            return 0;
        case '#': {
            const std::string_view token = text.substr(1);
            if (knownToken(token)) return 0;
            if (startsWith(token, std::string_view("ABE_MORL").substr(0, 4))) return onScreen ? 0 : 1;
            return 0;
        }
        case '!':
            // This is not the exact opposite of '#': a known token gives 0 there and 1 here, but
            // an unknown one such as "#XYZ" or "!#XYZ" gives 0 in both forms.
            if (text.size() > 1 && text[1] == '#') return knownToken(text.substr(2)) ? 1 : 0;
            return 0;
        default:
            return 0;
    }
}

namespace {

template <class Record>
void RemoveRecords(std::vector<Record>& table, const LayoutRange& range)
{
    if (range.count == 0) return;
    table.erase(table.begin() + static_cast<std::ptrdiff_t>(range.first),
                table.begin() + static_cast<std::ptrdiff_t>(range.first + range.count));
}

std::int16_t Up(std::int16_t y, std::int16_t first, std::int32_t n)
{
    return y >= first ? static_cast<std::int16_t>(y - n) : y;
}

std::int16_t Down(std::int16_t y, std::int16_t first, std::int32_t n)
{
    return y >= first ? static_cast<std::int16_t>(y + n) : y;
}

template <class Graphic>
void MoveGraphics(std::vector<Graphic>& table, std::int16_t first, std::int32_t n, bool up)
{
    for (Graphic& g : table) {
        g.y1 = up ? Up(g.y1, first, n) : Down(g.y1, first, n);
        g.y2 = up ? Up(g.y2, first, n) : Down(g.y2, first, n);
    }
}

// The end of the string at `offset` in a buffer (past its NUL).
std::size_t StringEnd(const std::vector<char>& buffer, std::size_t offset)
{
    // In a buffer holding AB, NUL, CD, NUL, offset 0 gives 3 and offset 3 gives 6. An offset at or
    // past the end, or a string without a NUL, gives the buffer's size, so the result can be used
    // as an erase bound.
    if (offset >= buffer.size()) return buffer.size();
    const void* nul = std::memchr(buffer.data() + offset, 0, buffer.size() - offset);
    return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - buffer.data()) + 1 : buffer.size();
}

}  // namespace

void RemoveLayoutLines(PrintLayout& layout, std::int16_t first, std::int16_t last)
{
    // The count is taken in 32 bits so that it cannot overflow. A range whose last lies before its
    // first gives 0 or less and changes nothing.
    const std::int32_t n = static_cast<std::int32_t>(last) - first + 1;
    if (n <= 0) return;

    // 1. Texts and their strings in every loaded language.
    const LayoutRange texts = FindLayoutRange<LayoutText>(layout.texts, first, last);
    if (texts.count) {
        for (int language = 0; language < 2; ++language) {
            std::vector<char>& buffer = layout.textBuffer[language];
            if (buffer.empty()) continue;
            // Strings lie in record order, so those of the removed run form one block, from the
            // first record's offset to the next surviving record's, or past the last NUL when none
            // follows. The offsets come from the records, so the bytes must be cut before the
            // records are erased.
            const std::size_t from = layout.texts[texts.first].offset[language];
            const std::size_t lastOne = texts.first + texts.count - 1;
            const std::size_t to = lastOne + 1 < layout.texts.size()
                                       ? layout.texts[lastOne + 1].offset[language]
                                       : StringEnd(buffer, layout.texts[lastOne].offset[language]);
            if (from < to && to <= buffer.size()) {
                buffer.erase(buffer.begin() + static_cast<std::ptrdiff_t>(from),
                             buffer.begin() + static_cast<std::ptrdiff_t>(to));
            }
        }
        RemoveRecords(layout.texts, texts);
        RecomputeTextOffsets(layout);
    }
    for (LayoutText& text : layout.texts) text.y = Up(text.y, first, n);

    // 2. Cells; their slots stay where they are.
    RemoveRecords(layout.cells, FindLayoutRange<LayoutCell>(layout.cells, first, last));
    for (LayoutCell& cell : layout.cells) cell.y = Up(cell.y, first, n);

    // 3. Lines, boxes and areas.
    RemoveRecords(layout.lines, FindGraphicRange<LayoutLine>(layout.lines, first, last));
    RemoveRecords(layout.boxes, FindGraphicRange<LayoutBox>(layout.boxes, first, last));
    RemoveRecords(layout.areas, FindGraphicRange<LayoutArea>(layout.areas, first, last));
    MoveGraphics(layout.lines, first, n, true);
    MoveGraphics(layout.boxes, first, n, true);
    MoveGraphics(layout.areas, first, n, true);
    layout.textsAndCells = static_cast<std::uint16_t>(layout.texts.size() + layout.cells.size());

    // 4. Conditions.
    const auto ufirst = static_cast<std::uint16_t>(first), ulast = static_cast<std::uint16_t>(last);
    for (LayoutCondition& c : layout.conditions) {
        // A condition covering exactly the removed range keeps its bounds and its done mark; those
        // lying inside the range in any other way are marked done, as no line is left for them.
        if (c.first == ufirst && c.last == ulast) continue;
        if (c.first >= ufirst && c.last <= ulast) {
            c.done = 1;
            continue;
        }
        for (std::uint16_t* y : {&c.first, &c.last}) {
            if (*y <= ufirst) continue;
            *y = *y <= ulast ? ufirst : static_cast<std::uint16_t>(*y - n);
        }
    }

    // 5. Page breaks and the height.
    for (std::int16_t& y : layout.pageBreaks) y = Up(y, first, n);
    layout.height = static_cast<std::uint16_t>(layout.height - n);
}

void InsertLayoutLines(PrintLayout& layout, std::int16_t first, std::int16_t last)
{
    const std::int32_t n = static_cast<std::int32_t>(last) - first + 1;
    if (n <= 0) return;
    for (LayoutText& text : layout.texts) text.y = Down(text.y, first, n);
    for (LayoutCell& cell : layout.cells) cell.y = Down(cell.y, first, n);
    // The two ends of a graphic are moved separately, so one that spans the insertion point
    // stretches: with first 10 and n 3, a line from y 5 to 20 then runs from 5 to 23.
    MoveGraphics(layout.lines, first, n, false);
    MoveGraphics(layout.boxes, first, n, false);
    MoveGraphics(layout.areas, first, n, false);
    for (LayoutCondition& c : layout.conditions) {
        if (c.first > static_cast<std::uint16_t>(last)) {
            c.first = static_cast<std::uint16_t>(c.first + n);
            c.last = static_cast<std::uint16_t>(c.last + n);
        }
    }
    layout.height = static_cast<std::uint16_t>(layout.height + n);
}

void InsertLayoutTexts(PrintLayout& layout, std::int16_t yOffset, std::span<const LayoutText> records,
                       std::span<const char> strings)
{
    // The new records go in as one block before the first text at or below yOffset. Ascending
    // order therefore holds only if the records are sorted themselves and the lines they fill are
    // free of other texts.
    const std::size_t at = static_cast<std::size_t>(
        std::find_if(layout.texts.begin(), layout.texts.end(), [&](const LayoutText& t) { return t.y >= yOffset; }) -
        layout.texts.begin());
    const int language = layout.Language();
    std::vector<char>& buffer = layout.textBuffer[language];
    // The buffer keeps its final NUL: strings go before it at the end.
    std::size_t stringAt = at < layout.texts.size() ? layout.texts[at].offset[language] : buffer.size();
    if (at >= layout.texts.size() && !buffer.empty() && buffer.back() == 0 && stringAt > 0) {
        const std::size_t lastEnd = layout.texts.empty() ? 0 : StringEnd(buffer, layout.texts.back().offset[language]);
        stringAt = std::min(stringAt, lastEnd);
    }
    stringAt = std::min(stringAt, buffer.size());
    buffer.insert(buffer.begin() + static_cast<std::ptrdiff_t>(stringAt), strings.begin(), strings.end());
    std::vector<LayoutText> added(records.begin(), records.end());
    for (LayoutText& t : added) t.y = static_cast<std::int16_t>(t.y + yOffset);
    layout.texts.insert(layout.texts.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
    layout.textsAndCells = static_cast<std::uint16_t>(layout.texts.size() + layout.cells.size());
    // The inserted bytes have shifted the strings behind them, and the added records bring the
    // offsets they were given elsewhere. Offsets are rebuilt last, when records and strings are in
    // the same order again.
    RecomputeTextOffsets(layout);
}

void InsertLayoutCells(PrintLayout& layout, std::int16_t yOffset, std::span<const LayoutCell> records)
{
    const std::size_t at = static_cast<std::size_t>(
        std::find_if(layout.cells.begin(), layout.cells.end(), [&](const LayoutCell& c) { return c.y >= yOffset; }) -
        layout.cells.begin());
    // Keep what the existing slots hold.
    std::vector<std::string> held;
    // The slots are about to be recomputed for a longer table, so their contents are copied out
    // first; strnlen bounds the copy for a slot that has no NUL within its width.
    for (std::size_t i = 0; i < layout.cells.size(); ++i) {
        const char* slot = layout.CellSlot(i);
        held.emplace_back(slot ? std::string(slot, strnlen(slot, layout.cells[i].width + 1u)) : std::string());
    }
    std::vector<LayoutCell> added(records.begin(), records.end());
    for (LayoutCell& c : added) c.y = static_cast<std::int16_t>(c.y + yOffset);
    layout.cells.insert(layout.cells.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
    // Empty strings are put in at the same index as the new cells, so held[i] still belongs to
    // cells[i] when the contents are copied back, and new cells receive nothing.
    held.insert(held.begin() + static_cast<std::ptrdiff_t>(at), added.size(), std::string());
    RecomputeCellSlots(layout);
    for (std::size_t i = 0; i < layout.cells.size(); ++i) {
        std::memcpy(layout.CellSlot(i), held[i].data(), std::min<std::size_t>(held[i].size(), layout.cells[i].width));
    }
    layout.textsAndCells = static_cast<std::uint16_t>(layout.texts.size() + layout.cells.size());
}

}  // namespace quillon
