// The lines of a report as text, run now on a document's current side
// (the script driver's "review").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

class ReturnDocument;

// The report's lines, in the program's language, without their line ends.
std::vector<std::string> ReportLines(std::uint16_t form, ReturnDocument& document);

}  // namespace quillon
