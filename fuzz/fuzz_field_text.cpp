// Fuzz target: typed or pasted text parsed into a cell with every field
// format, and the result shown again at several widths, must never crash,
// overflow or leak. No resource files are loaded, so numbered texts and
// popup lists are missing, as they may be in a damaged installation.
#include "core/cells/field_formats.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const int code = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    for (const quillon::CellType type :
         {quillon::CellType::kText, quillon::CellType::kAmount, quillon::CellType::kLong, quillon::CellType::kNone}) {
        quillon::FormCell cell;
        cell.type = type;
        (void)quillon::ParseFieldValue(cell, text, code);
        for (const int width : {-1, 0, 1, 5, 13, 40}) (void)quillon::FormatFieldValue(cell, code, width);
    }
    return 0;
}
