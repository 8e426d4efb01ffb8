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

std::int32_t CollectIdentificationChecks(FormPosition& position);
std::int32_t CollectReturnLineChecks(FormPosition& position);
std::int32_t CollectDependantAndStatementChecks(FormPosition& position);
std::int32_t CollectCreditAndOverriddenLineChecks(FormPosition& position);
std::int32_t CollectOverriddenWorksheetChecks(FormPosition& position);

// The report routine of the review: the five bodies in order; returns 0.
std::int32_t Report_tordgn(FormPosition& position);

// The check rows of the five bodies that do not compile ("message:
// reason"); empty when all is well.
std::vector<std::string> ReviewCheckProblems();

namespace review {
// Each body's compile problems, for ReviewCheckProblems.
std::vector<std::string> IdentificationProblems();
std::vector<std::string> ReturnLineProblems();
std::vector<std::string> DependantAndStatementProblems();
std::vector<std::string> CreditAndOverriddenLineProblems();
std::vector<std::string> OverriddenWorksheetProblems();
}  // namespace review

}  // namespace quillon
