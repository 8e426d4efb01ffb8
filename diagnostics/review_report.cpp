// The report routine of the review diagnostics: the five check bodies in
// their fixed order, and the list of check rows that do not compile.
#include "diagnostics/review_checks.h"

namespace quillon {

std::int32_t Report_tordgn(FormPosition& position)
{
    CollectDiagnostics1(position);
    CollectDiagnostics2(position);
    CollectDiagnostics3(position);
    CollectDiagnostics4(position);
    CollectDiagnostics5(position);
    return 0;
}

std::vector<std::string> ReviewCheckProblems()
{
    std::vector<std::string> all;
    for (auto* body : {&review::Body1Problems, &review::Body2Problems, &review::Body3Problems, &review::Body4Problems,
                       &review::Body5Problems}) {
        for (std::string& problem : body()) all.push_back(std::move(problem));
    }
    return all;
}

}  // namespace quillon
