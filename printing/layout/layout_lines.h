// Conditional lines of a loaded layout and the editing that cuts ranges of
// lines out or opens room for them, keeping every table consistent: texts,
// cells, lines, boxes, areas, conditions, page breaks and the height.
// Texts and cells are kept in ascending y; ranges are found as runs.
#pragma once

#include "printing/devices/print_job_options.h"
#include "printing/layout/print_layout.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace quillon {

// Non-zero keeps the lines of a condition, 0 removes them.
std::int16_t TestLineCondition(std::string_view text, const PrintJobOptions& options);

void RemoveLayoutLines(PrintLayout& layout, std::int16_t first, std::int16_t last);
void InsertLayoutLines(PrintLayout& layout, std::int16_t first, std::int16_t last);
// Prepared records, their strings (each ended by a NUL, in record order)
// in the current language.
void InsertLayoutTexts(PrintLayout& layout, std::int16_t yOffset, std::span<const LayoutText> records,
                       std::span<const char> strings);
void InsertLayoutCells(PrintLayout& layout, std::int16_t yOffset, std::span<const LayoutCell> records);

struct LayoutRange {
    std::size_t first = 0;
    std::size_t count = 0;  // 0: no record
};

// The first record whose y lies in [first, last] and the run of records from there that do.
template <class Record>
LayoutRange FindLayoutRange(std::span<const Record> table, std::int16_t first, std::int16_t last)
{
    LayoutRange range;
    std::size_t i = 0;
    while (i < table.size() && !(table[i].y >= first && table[i].y <= last)) ++i;
    range.first = i;
    while (i < table.size() && table[i].y >= first && table[i].y <= last) ++i;
    range.count = i - range.first;
    return range;
}

// The same for lines, boxes and areas: records that overlap [first, last].
template <class Record>
LayoutRange FindGraphicRange(std::span<const Record> table, std::int16_t first, std::int16_t last)
{
    const auto overlaps = [&](const Record& r) {
        const std::int16_t lower = r.y1 > r.y2 ? r.y1 : r.y2;
        const std::int16_t upper = r.y1 > r.y2 ? r.y2 : r.y1;
        return lower >= first && upper <= last;
    };
    LayoutRange range;
    std::size_t i = 0;
    while (i < table.size() && !overlaps(table[i])) ++i;
    range.first = i;
    while (i < table.size() && overlaps(table[i])) ++i;
    range.count = i - range.first;
    return range;
}

}  // namespace quillon
