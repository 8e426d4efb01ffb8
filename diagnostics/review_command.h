// The lines of a report as text, and the script driver's "review" command
// that prints the review diagnostics of the open return. No Qt.
#pragma once

#include "engine/script_runner.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

class ReturnDocument;

// The report's lines (in the program's language), run now on the
// document's current side.
std::vector<std::string> ReportLines(std::uint16_t form, ReturnDocument& document);

// "review": the review diagnostics' lines, one a line.
ScriptCommand ReviewScriptCommand();

}  // namespace quillon
