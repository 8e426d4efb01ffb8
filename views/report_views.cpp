// The report windows of the platform layer run their report through the
// diagnostics layer's runner.
#include "views/report_views.h"

#include "diagnostics/report_stream.h"
#include "platform/report_window.h"

namespace quillon {

void InstallReportViews()
{
    SetReportRunner([](DataStream& output, std::uint16_t form, std::string& title, ReturnDocument& document) {
        RunReport(output, form, title, document);
    });
}

}  // namespace quillon
