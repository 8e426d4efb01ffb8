// Fuzz target: arbitrary bytes as a compiled layout entry are loaded in
// both languages and modes, then their conditions and line editing run;
// nothing may crash or read out of bounds.
#include "printing/layout/layout_lines.h"
#include "printing/layout/print_layout.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    for (int variant = 0; variant < 4; ++variant) {
        quillon::PrintLayout layout;
        quillon::ReadLayoutSections(layout, bytes, variant & 1, variant >> 1, 0);
        for (std::size_t i = 0; i < layout.texts.size(); ++i) (void)layout.TextString(i);
        for (std::size_t i = 0; i < layout.cells.size(); ++i) (void)layout.CellSlot(i);
        if (!layout.conditions.empty()) {
            const quillon::LayoutCondition c = layout.conditions.front();
            quillon::RemoveLayoutLines(layout, static_cast<std::int16_t>(c.first), static_cast<std::int16_t>(c.last));
            quillon::InsertLayoutLines(layout, static_cast<std::int16_t>(c.first), static_cast<std::int16_t>(c.last));
        }
    }
    return 0;
}
