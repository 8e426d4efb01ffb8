// Binds the review diagnostics' report routine (form 136) into the report
// runner. The error reports of forms 7 and 8 bind theirs when they are
// built. No Qt.
#include "diagnostics/diagnostics_install.h"

#include "diagnostics/report_stream.h"
#include "diagnostics/review_checks.h"

namespace quillon {

void InstallDiagnostics()
{
    InstallReportRoutine(kReviewReportForm, &Report_tordgn);
}

}  // namespace quillon
