// The report routine of the review diagnostics: the five check bodies in
// their fixed order, and the list of check rows that do not compile.
#include "diagnostics/review_checks.h"

namespace quillon {

std::int32_t Report_tordgn(FormPosition& position)
{
    CollectIdentificationChecks(position);
    CollectReturnLineChecks(position);
    CollectDependantAndStatementChecks(position);
    CollectCreditAndOverriddenLineChecks(position);
    CollectOverriddenWorksheetChecks(position);
    return 0;
}

std::vector<std::string> ReviewCheckProblems()
{
    std::vector<std::string> all;
    for (auto* body :
         {&review::IdentificationProblems, &review::ReturnLineProblems, &review::DependantAndStatementProblems,
          &review::CreditAndOverriddenLineProblems, &review::OverriddenWorksheetProblems}) {
        for (std::string& problem : body()) all.push_back(std::move(problem));
    }
    return all;
}

}  // namespace quillon
