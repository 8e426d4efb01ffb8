// The one table of the toa form routines by name, bound into the form
// registry at start-up.
#include "formroutines/install_form_routines.h"

#include "formroutines/routine_install.h"
#include "formroutines/asset_schedule_routines.h"
#include "formroutines/bracket_tax_routine.h"
#include "formroutines/dependant_routines.h"
#include "formroutines/efile_routines.h"
#include "formroutines/forms_in_use_routine.h"
#include "formroutines/identification_copies.h"
#include "formroutines/loss_worksheet_routines.h"
#include "formroutines/provincial_routines.h"
#include "formroutines/rental_routine.h"
#include "formroutines/schedule_total_routines.h"
#include "formroutines/shared_statement_routines.h"
#include "formroutines/slip_routines.h"
#include "formroutines/slip_share_routines.h"
#include "formroutines/small_worksheet_routines.h"
#include "formroutines/statement_routines.h"
#include "formroutines/statement_summary_routines.h"
#include "formroutines/summary_routines_install.h"
#include "formroutines/two_column_routines.h"
#include "formroutines/worksheet_check_routines.h"
#include "formroutines/worksheet_line_routines.h"

namespace quillon {

namespace {

// Connects form routines to the registry, so that callers can reach them without naming the
// function. The table is fixed at compile time and holds one entry for each routine bound directly
// from here. InstallFormRoutines walks it first and then calls the installers that keep tables or
// bindings of their own; Form_towcap, for instance, is bound by InstallWorksheetRoutines and not
// by this table. A routine added here must be declared in one of the included headers, or the
// build fails. One that is left out of every table still compiles but stays unbound, so nothing at
// build time reports the omission.
constexpr NamedRoutine kRoutines[] = {
    QUILLON_NAMED(Form_toaadj),
    QUILLON_NAMED(Form_toaalm),
    QUILLON_NAMED(Form_toaatc),
    QUILLON_NAMED(Form_toaban),
    QUILLON_NAMED(Form_toabon),
    QUILLON_NAMED(Form_toabua),
    QUILLON_NAMED(Form_toabuf),
    QUILLON_NAMED(Form_toacaa),
    QUILLON_NAMED(Form_toacfd),
    QUILLON_NAMED(Form_toacoa),
    QUILLON_NAMED(Form_toacof),
    QUILLON_NAMED(Form_toacon),
    QUILLON_NAMED(Form_toacsb),
    QUILLON_NAMED(Form_toadbl),
    QUILLON_NAMED(Form_toadec),
    QUILLON_NAMED(Form_toadep),
    QUILLON_NAMED(Form_toadir),
    QUILLON_NAMED(Form_toadis),
    QUILLON_NAMED(Form_toaefa),
    QUILLON_NAMED(Form_toaefp),
    QUILLON_NAMED(Form_toaefr),
    QUILLON_NAMED(Form_toaefs),
    QUILLON_NAMED(Form_toaexp),
    QUILLON_NAMED(Form_toafia),
    QUILLON_NAMED(Form_toafif),
    QUILLON_NAMED(Form_toaflm),
    QUILLON_NAMED(Form_toafra),
    QUILLON_NAMED(Form_toafrd),
    QUILLON_NAMED(Form_toafrf),
    QUILLON_NAMED(Form_toafri),
    QUILLON_NAMED(Form_toafta),
    QUILLON_NAMED(Form_toaftb),
    QUILLON_NAMED(Form_toagsr),
    QUILLON_NAMED(Form_toamed),
    QUILLON_NAMED(Form_toanrr),
    QUILLON_NAMED(Form_toansa),
    QUILLON_NAMED(Form_toaoht),
    QUILLON_NAMED(Form_toaown),
    QUILLON_NAMED(Form_toapra),
    QUILLON_NAMED(Form_toaprf),
    QUILLON_NAMED(Form_toaref),
    QUILLON_NAMED(Form_toares),
    QUILLON_NAMED(Form_toarev),
    QUILLON_NAMED(Form_toarrs),
    QUILLON_NAMED(Form_toasaa),
    QUILLON_NAMED(Form_toashl),
    QUILLON_NAMED(Form_toasra),
    QUILLON_NAMED(Form_toatha),
    QUILLON_NAMED(Form_toathb),
    QUILLON_NAMED(Form_toathc),
    QUILLON_NAMED(Form_toathd),
    QUILLON_NAMED(Form_toathe),
    QUILLON_NAMED(Form_toathf),
    QUILLON_NAMED(Form_toathg),
    QUILLON_NAMED(Form_toathh),
    QUILLON_NAMED(Form_toatie),
    QUILLON_NAMED(Form_toatim),
    QUILLON_NAMED(Form_toatlt),
    QUILLON_NAMED(Form_toatsb),
    QUILLON_NAMED(Form_toatsc),
    QUILLON_NAMED(Form_toatsd),
    QUILLON_NAMED(Form_toatse),
    QUILLON_NAMED(Form_toatsf),
    QUILLON_NAMED(Form_toatsg),
    QUILLON_NAMED(Form_toatsh),
    QUILLON_NAMED(Form_toatsi),
    QUILLON_NAMED(Form_toatsn),
    QUILLON_NAMED(Form_toatso),
    QUILLON_NAMED(Form_toatta),
    QUILLON_NAMED(Form_toatte),
    QUILLON_NAMED(Form_toattk),
    QUILLON_NAMED(Form_toatto),
    QUILLON_NAMED(Form_toaudf),
    QUILLON_NAMED(Form_toausa),
    QUILLON_NAMED(Form_toausb),
    QUILLON_NAMED(Form_toausc),
    // The provincial worksheets.
    QUILLON_NAMED(Form_towcra),
    QUILLON_NAMED(Form_towcrc),
    QUILLON_NAMED(Form_towcrd),
    QUILLON_NAMED(Form_towcre),
    QUILLON_NAMED(Form_towcrg),
    QUILLON_NAMED(Form_towcrh),
    QUILLON_NAMED(Form_towcri),
    // The small worksheets.
    QUILLON_NAMED(Form_towfac),
    QUILLON_NAMED(Form_towitc),
    QUILLON_NAMED(Form_towrec),
    QUILLON_NAMED(Form_towres),
    QUILLON_NAMED(Form_towrfl),
    QUILLON_NAMED(Form_towrpi),
    QUILLON_NAMED(Form_towrpp),
    QUILLON_NAMED(Form_towrrs),
    QUILLON_NAMED(Form_towrss),
    QUILLON_NAMED(Form_towsar),
    QUILLON_NAMED(Form_towsix),
    QUILLON_NAMED(Form_towssf),
    QUILLON_NAMED(Form_towsum),
};

}  // namespace

// Has to run before the first commit is handled. Form_towidt, for one, asks the registry for the
// toashl routine and skips it when nothing is bound, so a late call shows up as a missing
// calculation and not as an error. There is no result to test either.
void InstallFormRoutines()
{
    // Form_toashl is among the entries bound here, which is what lets the lookup at the end of
    // Form_towidt find it.
    InstallNamedRoutines(kRoutines);
    InstallSummaryRoutines();
    InstallStatementTreeRoutines();
    // Does more than bind form routines: it also puts Fill_toaefa into the engine's table as a
    // calculation body, so dropping this call would lose that binding as well.
    InstallWorksheetRoutines();
    InstallScheduleTotalBodies();
}

}  // namespace quillon
