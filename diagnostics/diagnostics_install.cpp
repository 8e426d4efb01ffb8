// Binds the report routines of the review (form 136), the
// electronic-filing error report (form 7) and the transmission report
// (form 8) into the report runner, and the filing preparation and checks
// into the engine's table.
#include "diagnostics/diagnostics_install.h"

#include "core/model/form_model.h"
#include "diagnostics/efile_checks.h"
#include "diagnostics/efile_preparation.h"
#include "diagnostics/efile_record.h"
#include "diagnostics/report_stream.h"
#include "diagnostics/review_checks.h"
#include "diagnostics/transmission_checks.h"
#include "engine/body_install.h"
#include "engine/calc_table.h"

namespace quillon {

namespace {

// The flag is the first operand, a long cell, in both check bodies.
long CheckEfileErrorsBody(FormPosition& position, const CalcArgs& args)
{
    if (args.cells.empty() || args.cells[0] == nullptr) return 0;
    return CheckEfileErrors(position, static_cast<std::uint16_t>(args.cells[0]->longValue));
}

long CheckTransmissionBody(FormPosition& position, const CalcArgs& args)
{
    if (args.cells.empty() || args.cells[0] == nullptr) return 0;
    return CheckTransmission(position, static_cast<std::uint16_t>(args.cells[0]->longValue));
}

// The target and the source text cells.
long NormaliseProvinceBody(FormPosition& position, const CalcArgs& args)
{
    if (args.cells.size() < 2 || args.cells[0] == nullptr || args.cells[1] == nullptr) return 0;
    return NormaliseProvince(position, *args.cells[0], *args.cells[1]);
}

}  // namespace

void InstallDiagnostics()
{
    InstallReportRoutine(kReviewReportForm, &Report_tordgn);
    InstallReportRoutine(kEfileReportForm, &Report_tordef);
    InstallReportRoutine(kTransmissionReportForm, &Report_tordsn);
    static constexpr CalcBinding kBindings[] = {
        {CalcEntry::Calc_towsnd, PositionOnly<Calc_towsnd>},
        {CalcEntry::CheckTransmission, CheckTransmissionBody},
        {CalcEntry::Calc_towefl, PositionOnly<Calc_towefl>},
        {CalcEntry::Calc_toaefsMain, PositionOnly<Calc_toaefsMain>},
        {CalcEntry::Calc_toaefs, PositionOnly<Calc_toaefs>},
        {CalcEntry::PrepareEfileForms, PositionOnly<PrepareEfileForms>},
        {CalcEntry::CheckEfileErrors, CheckEfileErrorsBody},
        {CalcEntry::NormaliseProvince, NormaliseProvinceBody},
    };
    BindCalcBodies(kBindings);
}

}  // namespace quillon
