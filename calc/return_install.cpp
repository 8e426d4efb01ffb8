// Start-up bindings of the second half of the main road's calculation
// bodies.
#include "calc/return_install.h"

#include "calc/provincial/alberta.h"
#include "calc/provincial/atlantic.h"
#include "calc/provincial/british_columbia.h"
#include "calc/deductions/contributions.h"
#include "calc/provincial/manitoba.h"
#include "calc/provincial/ontario.h"
#include "calc/provincial/other_provinces.h"
#include "calc/tax/prorated_credit.h"
#include "calc/deductions/remaining_amounts.h"
#include "calc/provincial/saskatchewan.h"
#include "calc/personal/small_worksheets.h"
#include "calc/spread_install.h"
#include "calc/tax/towdon.h"
#include "calc/provincial/towfac.h"
#include "calc/provincial/territories.h"
#include "calc/deductions/towcap.h"
#include "calc/tax/towjac.h"
#include "calc/tax/towjac_gains.h"
#include "calc/deductions/towlos.h"
#include "calc/deductions/towlsc.h"
#include "calc/tax/towmin.h"
#include "calc/provincial/towmlt.h"
#include "calc/income/towtia.h"
#include "calc/income/towtre.h"
#include "engine/body_install.h"
#include "engine/calc_table.h"

namespace quillon {

namespace {

// Pairs each engine entry with the function that computes it. InstallReturnBodies hands the whole
// table to BindCalcBodies at start-up, and until that has run these entries do not have their
// bodies from here. Each row goes through PositionOnly, for bodies such as Calc_towmlt that take
// the form position and no operand cells. Both halves of a row must name the same body: the
// functions share one signature, so a row that pairs an entry with the wrong function still
// compiles. Each entry stands here once, and the rows state no calculation order.
constexpr CalcBinding kBindings[] = {
    {CalcEntry::Calc_towjac, PositionOnly<Calc_towjac>},
    {CalcEntry::Calc_towjacGains, PositionOnly<Calc_towjacGains>},
    {CalcEntry::Calc_towjacGains2, PositionOnly<Calc_towjacGains2>},
    {CalcEntry::Calc_towjacPart, PositionOnly<Calc_towjacPart>},
    {CalcEntry::Calc_towjacFederalTax, PositionOnly<Calc_towjacFederalTax>},
    {CalcEntry::Calc_towjacProvincial, PositionOnly<Calc_towjacProvincial>},
    {CalcEntry::Calc_towmin2, PositionOnly<Calc_towmin2>},
    {CalcEntry::Calc_towmlt2, PositionOnly<Calc_towmlt2>},
    {CalcEntry::Calc_towdon, PositionOnly<Calc_towdon>},
    {CalcEntry::Calc_towont, PositionOnly<Calc_towont>},
    {CalcEntry::Calc_towcre, PositionOnly<Calc_towcre>},
    {CalcEntry::Calc_towovr, PositionOnly<Calc_towovr>},
    {CalcEntry::Calc_towegt, PositionOnly<Calc_towegt>},
    {CalcEntry::Calc_towegq, PositionOnly<Calc_towegq>},
    {CalcEntry::Calc_towcla, PositionOnly<Calc_towcla>},
    {CalcEntry::Calc_towmin, PositionOnly<Calc_towmin>},
    {CalcEntry::Calc_toadec, PositionOnly<Calc_toadec>},
    {CalcEntry::Calc_towsix, PositionOnly<Calc_towsix>},
    {CalcEntry::Calc_towoet, PositionOnly<Calc_towoet>},
    {CalcEntry::Calc_townor, PositionOnly<Calc_townor>},
    {CalcEntry::Calc_towsev, PositionOnly<Calc_towsev>},
    {CalcEntry::Calc_towpen, PositionOnly<Calc_towpen>},
    {CalcEntry::Calc_towoex, PositionOnly<Calc_towoex>},
    {CalcEntry::Calc_towfac, PositionOnly<Calc_towfac>},
    {CalcEntry::Calc_towmlt, PositionOnly<Calc_towmlt>},
    {CalcEntry::Calc_towtia, PositionOnly<Calc_towtia>},
    {CalcEntry::Calc_towlos, PositionOnly<Calc_towlos>},
    {CalcEntry::Calc_towlsc, PositionOnly<Calc_towlsc>},
    {CalcEntry::Calc_towdec, PositionOnly<Calc_towdec>},
    {CalcEntry::Calc_towcap, PositionOnly<Calc_towcap>},
    {CalcEntry::Calc_towcil, PositionOnly<Calc_towcil>},
    // The other provinces and territories.
    {CalcEntry::Calc_towcrb, PositionOnly<Calc_towcrb>},
    {CalcEntry::Calc_towalr, PositionOnly<Calc_towalr>},
    {CalcEntry::Calc_towbct, PositionOnly<Calc_towbct>},
    {CalcEntry::Calc_towbcr, PositionOnly<Calc_towbcr>},
    {CalcEntry::Calc_towcra, PositionOnly<Calc_towcra>},
    {CalcEntry::Calc_towcrc, PositionOnly<Calc_towcrc>},
    {CalcEntry::Calc_towsar, PositionOnly<Calc_towsar>},
    {CalcEntry::Calc_towtcm, PositionOnly<Calc_towtcm>},
    {CalcEntry::Calc_towmar, PositionOnly<Calc_towmar>},
    {CalcEntry::Calc_towcrd, PositionOnly<Calc_towcrd>},
    {CalcEntry::Calc_towcrg, PositionOnly<Calc_towcrg>},
    {CalcEntry::Calc_towtcn, PositionOnly<Calc_towtcn>},
    {CalcEntry::Calc_towcrh, PositionOnly<Calc_towcrh>},
    {CalcEntry::Calc_towcri, PositionOnly<Calc_towcri>},
    {CalcEntry::Calc_towcrj, PositionOnly<Calc_towcrj>},
    {CalcEntry::Calc_towcrk, PositionOnly<Calc_towcrk>},
    {CalcEntry::Calc_towcrl, PositionOnly<Calc_towcrl>},
    {CalcEntry::AddOtherProvinceTaxes, PositionOnly<AddOtherProvinceTaxes>},
    {CalcEntry::Calc_towtre, PositionOnly<Calc_towtre>},
};

}  // namespace

// Fills the engine's table for the bodies listed above and then for the spread and foreign ones.
// Calc_towtab, Calc_towone and the slip worksheets such as Calc_towemp are not among the rows
// here; InstallMainRoadBodies binds those. A body that needs operand cells cannot use a
// PositionOnly row and needs an adapter such as TowtabBody.
void InstallReturnBodies()
{
    // The array is passed whole, so its length comes from its type; a new row needs no count
    // changed, only the header that declares its body.
    BindCalcBodies(kBindings);
    // These bindings are kept in their own installer, called from here so that one call to
    // InstallReturnBodies covers them too.
    InstallSpreadAndForeignBodies();
}

}  // namespace quillon
