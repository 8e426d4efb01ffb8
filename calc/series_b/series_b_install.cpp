// Start-up bindings of the second half of the main road's calculation
// bodies. No Qt.
#include "calc/series_b/series_b_install.h"

#include "calc/series_b/alberta.h"
#include "calc/series_b/atlantic.h"
#include "calc/series_b/british_columbia.h"
#include "calc/series_b/contributions.h"
#include "calc/series_b/manitoba.h"
#include "calc/series_b/ontario.h"
#include "calc/series_b/other_provinces.h"
#include "calc/series_b/prorated_credit.h"
#include "calc/series_b/remaining_amounts.h"
#include "calc/series_b/saskatchewan.h"
#include "calc/series_b/small_worksheets.h"
#include "calc/series_b/spread_install.h"
#include "calc/series_b/towdon.h"
#include "calc/series_b/towfac.h"
#include "calc/series_b/territories.h"
#include "calc/series_b/towcap.h"
#include "calc/series_b/towjac.h"
#include "calc/series_b/towjac_gains.h"
#include "calc/series_b/towlos.h"
#include "calc/series_b/towlsc.h"
#include "calc/series_b/towmin.h"
#include "calc/series_b/towmlt.h"
#include "calc/series_b/towtia.h"
#include "calc/series_b/towtre.h"
#include "engine/calc_table.h"

namespace quillon {

namespace {

// Pairs a calculation entry with the function that runs for it. The rows below use designated
// initialisers, which C++ accepts only in declaration order, so entry has to stay ahead of body or
// the table stops compiling.
struct Binding {
    // Key handed to BindCalcBody as its first argument. The table uses an enumerator once at most,
    // so no row replaces the binding of another row and the order of the rows carries no meaning.
    CalcEntry entry;
    // Function bound to the entry. The rows fill it with PositionOnly instantiated over a body
    // such as Calc_towmin, which takes just a FormPosition; a function with more parameters, such
    // as OffsetAmounts, is called directly by other bodies and has no row here.
    CalcBody body;
};

// The enumerator and the template argument are written separately, and bodies of the same
// signature are interchangeable to the compiler. A row with two different names would therefore
// still build, and would run one worksheet's body under another's entry. To add a body, include
// its header and add one row; the array size and the loop below follow by themselves. Calc_towmin2
// has its own row although Calc_towmin also calls it, so it can be run separately through its
// entry.
constexpr Binding kBindings[] = {
    {.entry = CalcEntry::Calc_towjac, .body = PositionOnly<Calc_towjac>},
    {.entry = CalcEntry::Calc_towjacGains, .body = PositionOnly<Calc_towjacGains>},
    {.entry = CalcEntry::Calc_towjacGains2, .body = PositionOnly<Calc_towjacGains2>},
    {.entry = CalcEntry::Calc_towjacPart, .body = PositionOnly<Calc_towjacPart>},
    {.entry = CalcEntry::Calc_towjacFederalTax, .body = PositionOnly<Calc_towjacFederalTax>},
    {.entry = CalcEntry::Calc_towjacProvincial, .body = PositionOnly<Calc_towjacProvincial>},
    {.entry = CalcEntry::Calc_towmin2, .body = PositionOnly<Calc_towmin2>},
    {.entry = CalcEntry::Calc_towmlt2, .body = PositionOnly<Calc_towmlt2>},
    {.entry = CalcEntry::Calc_towdon, .body = PositionOnly<Calc_towdon>},
    {.entry = CalcEntry::Calc_towont, .body = PositionOnly<Calc_towont>},
    {.entry = CalcEntry::Calc_towcre, .body = PositionOnly<Calc_towcre>},
    {.entry = CalcEntry::Calc_towovr, .body = PositionOnly<Calc_towovr>},
    {.entry = CalcEntry::Calc_towegt, .body = PositionOnly<Calc_towegt>},
    {.entry = CalcEntry::Calc_towegq, .body = PositionOnly<Calc_towegq>},
    {.entry = CalcEntry::Calc_towcla, .body = PositionOnly<Calc_towcla>},
    {.entry = CalcEntry::Calc_towmin, .body = PositionOnly<Calc_towmin>},
    {.entry = CalcEntry::Calc_toadec, .body = PositionOnly<Calc_toadec>},
    {.entry = CalcEntry::Calc_towsix, .body = PositionOnly<Calc_towsix>},
    {.entry = CalcEntry::Calc_towoet, .body = PositionOnly<Calc_towoet>},
    {.entry = CalcEntry::Calc_townor, .body = PositionOnly<Calc_townor>},
    {.entry = CalcEntry::Calc_towsev, .body = PositionOnly<Calc_towsev>},
    {.entry = CalcEntry::Calc_towpen, .body = PositionOnly<Calc_towpen>},
    {.entry = CalcEntry::Calc_towoex, .body = PositionOnly<Calc_towoex>},
    {.entry = CalcEntry::Calc_towfac, .body = PositionOnly<Calc_towfac>},
    {.entry = CalcEntry::Calc_towmlt, .body = PositionOnly<Calc_towmlt>},
    {.entry = CalcEntry::Calc_towtia, .body = PositionOnly<Calc_towtia>},
    {.entry = CalcEntry::Calc_towlos, .body = PositionOnly<Calc_towlos>},
    {.entry = CalcEntry::Calc_towlsc, .body = PositionOnly<Calc_towlsc>},
    {.entry = CalcEntry::Calc_towdec, .body = PositionOnly<Calc_towdec>},
    {.entry = CalcEntry::Calc_towcap, .body = PositionOnly<Calc_towcap>},
    {.entry = CalcEntry::Calc_towcil, .body = PositionOnly<Calc_towcil>},
    // The other provinces and territories.
    {.entry = CalcEntry::Calc_towcrb, .body = PositionOnly<Calc_towcrb>},
    {.entry = CalcEntry::Calc_towalr, .body = PositionOnly<Calc_towalr>},
    {.entry = CalcEntry::Calc_towbct, .body = PositionOnly<Calc_towbct>},
    {.entry = CalcEntry::Calc_towbcr, .body = PositionOnly<Calc_towbcr>},
    {.entry = CalcEntry::Calc_towcra, .body = PositionOnly<Calc_towcra>},
    {.entry = CalcEntry::Calc_towcrc, .body = PositionOnly<Calc_towcrc>},
    {.entry = CalcEntry::Calc_towsar, .body = PositionOnly<Calc_towsar>},
    {.entry = CalcEntry::Calc_towtcm, .body = PositionOnly<Calc_towtcm>},
    {.entry = CalcEntry::Calc_towmar, .body = PositionOnly<Calc_towmar>},
    {.entry = CalcEntry::Calc_towcrd, .body = PositionOnly<Calc_towcrd>},
    {.entry = CalcEntry::Calc_towcrg, .body = PositionOnly<Calc_towcrg>},
    {.entry = CalcEntry::Calc_towtcn, .body = PositionOnly<Calc_towtcn>},
    {.entry = CalcEntry::Calc_towcrh, .body = PositionOnly<Calc_towcrh>},
    {.entry = CalcEntry::Calc_towcri, .body = PositionOnly<Calc_towcri>},
    {.entry = CalcEntry::Calc_towcrj, .body = PositionOnly<Calc_towcrj>},
    {.entry = CalcEntry::Calc_towcrk, .body = PositionOnly<Calc_towcrk>},
    {.entry = CalcEntry::Calc_towcrl, .body = PositionOnly<Calc_towcrl>},
    {.entry = CalcEntry::AddOtherProvinceTaxes, .body = PositionOnly<AddOtherProvinceTaxes>},
    {.entry = CalcEntry::Calc_towtre, .body = PositionOnly<Calc_towtre>},
};

}  // namespace

// Has to run before a calculation is started through one of these entries, since the table above
// is only data until this loop hands it to BindCalcBody. It takes no arguments and reports no
// result.
void InstallSeriesBBodies()
{
    // Walks the constant table by reference and passes on the entry and function pointer of the
    // row, with no condition on either.
    for (const Binding& binding : kBindings) BindCalcBody(binding.entry, binding.body);
    // A second group of bodies is bound by its own installer after the table, so look there for an
    // entry that has no row above.
    InstallSpreadAndForeignBodies();
}

}  // namespace quillon
