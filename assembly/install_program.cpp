// The composition root: each layer's install function called in one order,
// the engine first so that the layers above it bind over a ready table.
#include "assembly/install_program.h"

#include "calc/road_install.h"
#include "calc/benefits_install.h"
#include "calc/return_install.h"
#include "diagnostics/diagnostics_install.h"
#include "engine/engine_install.h"
#include "formroutines/install_form_routines.h"
#include "printing/printing_install.h"
#include "statements/statements_install.h"

namespace quillon {

void InstallCalculation()
{
    InstallEngine();
    InstallMainRoadBodies();
    InstallReturnBodies();
    InstallBenefitBodies();
    InstallStatementBodies();
}

void InstallProgram()
{
    InstallCalculation();
    InstallFormRoutines();
    InstallDiagnostics();
    InstallPrinting();
}

}  // namespace quillon
