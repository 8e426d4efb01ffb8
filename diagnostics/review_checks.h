// The review diagnostics of a return (report form 136, texts of group 805):
// five check bodies run in order over the side that is current in the
// position, each writing the numbers of its failed checks into the report
// stream. They never write a cell; copy loops put back the current copy.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

struct FormPosition;

std::int32_t CollectDiagnostics1(FormPosition& position);
std::int32_t CollectDiagnostics2(FormPosition& position);
std::int32_t CollectDiagnostics3(FormPosition& position);
std::int32_t CollectDiagnostics4(FormPosition& position);
std::int32_t CollectDiagnostics5(FormPosition& position);

// The report routine of the review: the five bodies in order; returns 0.
std::int32_t Report_tordgn(FormPosition& position);

// The check rows of the five bodies that do not compile ("message:
// reason"); empty when all is well.
std::vector<std::string> ReviewCheckProblems();

namespace review {
// Each body's compile problems, for ReviewCheckProblems.
std::vector<std::string> Body1Problems();
std::vector<std::string> Body2Problems();
std::vector<std::string> Body3Problems();
std::vector<std::string> Body4Problems();
std::vector<std::string> Body5Problems();
}  // namespace review

}  // namespace quillon
