// The table of the personal-data, slip-balance, investment, transfer and
// worksheet-total routines by name, bound into the form registry.
#include "formroutines/summary_routines_install.h"

#include "formroutines/routine_install.h"
#include "formroutines/personal_data_routines.h"
#include "formroutines/slip_gathering_routine.h"
#include "formroutines/transfer_routines.h"
#include "formroutines/worksheet_total_routines.h"

namespace quillon {

namespace {

constexpr NamedRoutine kRoutines[] = {
    QUILLON_NAMED(Form_towcld), QUILLON_NAMED(Form_towddr), QUILLON_NAMED(Form_towdec), QUILLON_NAMED(Form_towdep),
    QUILLON_NAMED(Form_towdft), QUILLON_NAMED(Form_towdis), QUILLON_NAMED(Form_towdon), QUILLON_NAMED(Form_towint),
    QUILLON_NAMED(Form_towinv), QUILLON_NAMED(Form_towmar), QUILLON_NAMED(Form_towmed), QUILLON_NAMED(Form_towtks),
    QUILLON_NAMED(Form_towtre), QUILLON_NAMED(Form_towtrn), QUILLON_NAMED(Form_towtwo), QUILLON_NAMED(Form_towtxd),
};

}  // namespace

void InstallSummaryRoutines()
{
    InstallNamedRoutines(kRoutines);
}

}  // namespace quillon
