// The print-service export: the data of a return, rather than its picture,
// as a text file for an outside printing service. For every page a
// whole-return print job would print it lists the page's non-empty cells:
// texts one a line, amounts and longs packed into number lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

class ReturnDocument;
struct LayoutCell;

// The cell records of the compiled layout of a page form, in order; empty
// when the page has no layout.
[[nodiscard]] std::vector<LayoutCell> ReadLayoutCells(std::uint16_t pageForm);

// The number text broken into lines: a text under 80 characters is one
// line; a longer one ends a line at the first character that is not a
// digit once more than 70 have gathered; the rest that no such character
// ends is the last line.
[[nodiscard]] std::vector<std::string> BreakNumberText(const std::string& numbers);

// Writes the file for the document's current side; false with message 24
// when the file cannot be opened.
bool PrintServiceExport(const std::string& path, ReturnDocument& document);

}  // namespace quillon
