// The review's checks of the return's lines, its second body: messages 136 to 169 and 201 to 250 on the
// current copy of each form of the reviewed side.
#include "diagnostics/review_checks.h"

#include "core/cells/cell_library.h"
#include "diagnostics/report_stream.h"
#include "diagnostics/review_support.h"

namespace quillon {

namespace {

// Messages 136 to 169 and 201 to 250.
constexpr CheckRow kChecks[] = {
    {136, "towtia.22 != 0.0"},
    {137, "towtia.28 != 0.0"},
    {138, "towtia.39 != 0.0"},
    {139, "towtia.36 != 0.0"},
    {140, "towtia.32 != 0.0"},
    {141, "ticked(towidt.86)"},
    {142, "towdep.37 < 0.0"},
    {143, "towcap.24 > 75000.0"},
    {144, "(towtre.77 != 0.0 or towtre.119 != 0.0) and towjac.51 = 0.0 and (towcap.5 = 0.0 or towcap.8 = 0.0)"},
    {145, "towcap.165 != 0.0 and towcap.166 != 0.0"},
    {146, "towmin.107 < towmin.108 and towlsc.4 != 0.0 and towmin.140 = 0.0"},
    {147, "towmin.38 != 0.0 and towmin.81 != 0.0"},
    {149, "towjac.86 != towitc.44"},
    {150, "towdis.15 != 0.0 and towtre.25 < towdis.15"},
    {151, "towdis.20 != 0.0 and towtre.17 < towdis.20"},
    {152, "towdis.28 != 0.0 and towtre.143 < towdis.28"},
    {153, "towrip.4 < towrip.5 and towrip.14 < towrip.15"},
    {154, "yes(towmlt.153) and towmlt.17 != towmlt.2"},
    {155, "towovr.15 >= 53"},
    {156, "(towtab.30 < towovr.11 or towtab.30 < towovr.12) and towovr.15 = 0"},
    {157, "towjac.12 < 0.0 and towrnt.98 != 0.0"},
    {158, "ticked(towrnt.75)"},
    {159, "towidt.31 in 13..14 and towjac.70 != 0.0"},
    {160, "towidt.31 in 13..14 and towjac.76 != 0.0"},
    {161, "towidt.31 in 13..14 and towtre.115 != 0.0"},
    {162, "towidt.31 in 13..14 and towjac.41 != 0.0"},
    {163, "towidt.31 in 13..14 and towjac.42 != 0.0"},
    {164, "towoet.36 != 0.0 and towoet.47 = 0.0"},
    {165, "towins.11 != 0.0 and (towjac.22 > 0.0 or towjac.23 > 0.0)"},
    {166, "towmin.107 < towmin.108 and towmin.70 = 0.0 and towssf.54 > 0.0"},
    {167, "towidt.31 in 13..14 and not blank(towlos, 14..17)"},
    {168, "towtab.6 >= 65 and towtsd.5 > 0.0"},
    {169, "towtab.6 >= 65 and towtse.5 > 0.0"},
    {201, "towlos.3 < towjac.47 or towlos.4 < towjac.48 or towlos.2 < towjac.46"},
    {202, "towjac.46 != 0.0 and towjac.22 < towjac.46"},
    {203, "ticked(towidt.80) and towdep.42 = 0"},
    {204, "towovr.13 != 0.0 and towovr.4 = 0.0"},
    {205, "towjac.137 != 0.0 and towjac.37 > towjac.137"},
    {206, "(towoti.12 != 0.0 or towoti.16 != 0.0) and towoti.27 = 0.0"},
    {207, "towemp.2 > 0.0"},
    {208, "towcrd.10 > 0.0 and towcrd.11 = 0.0"},
    {209, "towint.42 != 0.0 or towint.43 != 0.0"},
    {210, "towtsc.4 != 0.0 and towtsc.6 != 0.0 and towtsc.10 = 0.0"},
    {211, "towegt.20 != 0.0 and (towint.42 != 0.0 or towint.43 != 0.0)"},
    {212, "towidt.31 in 13..14 and towidt.32 = 0 and towjac.1 != 0.0"},
    {213, "towjac.51 != 0.0 and towtre.59 != 0.0 and towtre.144 = 0.0"},
    {214, "towbus.23 != 0.0 and towbus.23 = towbus.20"},
    {215, "towfrm.23 != 0.0 and towfrm.23 = towfrm.20"},
    {216, "towfis.23 != 0.0 and towfis.23 = towfis.20"},
    {217, "towcom.12 != 0.0 and towcom.7 = towcom.12"},
    {218, "towprf.23 != 0.0 and towprf.23 = towprf.20"},
    {219, "(towidt.33 != 0 or towidt.34 != 0) and towjac.44 > 0.0"},
    {220, "towidt.26 in {1, 6} and no(towtwo.41) and towjac.57 = 0.0 and towidt.31 != 13"},
    {221, "(towidt.26 in {1, 6} or towidt.81 != 0) and towgst.13 = 0.0 and towtwo.4 = 0.0"},
    {222, "towjac.57 != 0.0 and towjac.221 > towjac.220"},
    {223, "yes(towgst.18) and towgst.8 = 0 and (towjac.66 != 0.0 or towjac.3 != 0.0) and towdep.340 != 0"},
    {224, "towotd.21 != 0.0 and towtse.7 != 0.0"},
    {225, "towsix.10 != 0.0 and towsix.14 < 721674 and empty(towsix.18)"},
    {226, "towjac.215 = 0.0 and towjac.274 != 0.0"},
    {227, "towjac.215 != 0.0 and towjac.274 = 0.0"},
    {228, "towjac.274 != 0.0 and towrip.28 = 0.0"},
    {229, "towidt.31 = 6 and towmlt.16 != 0.0"},
    {230, "towtia.22 > towtia.21"},
    {231, "ticked(towdep.416)"},
    {232, "(towidt.33 != 0 or towidt.34 != 0) and yes(towidt.35) and (towjac.72 != 0.0 or towjac.75 != 0.0)"},
    {233, "towtab.6 in 18..65 and towidt.31 = 6 and towovr.6 != 0.0 and towjac.67 = 0.0"},
    {234, "towtab.6 in 18..65 and towidt.31 = 6 and towmlt.2 != 0.0 and towjac.68 = 0.0"},
    {235, "towemp.15 != 0.0 and towotd.1 != 0.0"},
    {236, "towpip.85 != 0"},
    {237, "towadd.6 != 0.0 and towone.12 != 0.0"},
    {238, "towidt.31 = 6 and towstc.29 != 0.0"},
    {239, "towotd.10 != 0.0 and towtsf.44 != 0.0"},
    {240, "toarev.56 = 0 and towjac.326 != 0.0 and no(towjac.417)"},
    {241, "toarev.128 = 0 and towjac.71 != 0.0 and no(towjac.418)"},
    {242, "towtre.118 != 0.0 or towtre.74 != 0.0"},
    {243, "ticked(towidt.78) and towcld.118 != 0.0 and towpip.45 != 0.0"},
    {244, "(towrip.1 != 0.0 or towrip.11 != 0.0 or not blank(toabon, 16..25)) and towrex.12 != 0.0"},
    {245, "yes(toaexp.195)"},
    {246, "towegt.31 != 0.0"},
    {247,
     "((towidt.31 != 6 and towegt.21 = 0.0) or (towidt.31 = 6 and towegq.4 = 0.0)) and towjac.1 != 0.0 and towtsc.4 != "
     "0.0 and towtsc.11 = 0.0"},
    {248, "towidt.26 = 1 and towjac.66 != 0.0"},
    {249, "towtab.524 = 5 and towcre.15 > 0.0 and towdep.7 != 0 and towtab.6 <= 64 and towdep.7 < 704873"},
    {250, "ticked(towidt.112) and towemp.17 != 0.0"},
};

// The rows are independent conditions, not a chain of cases, so one cell can satisfy several: with
// towint.42 at 100.0 row 209 holds, and row 211 holds as well if towegt.20 is not zero. Others
// exclude each other by their wording: 226 wants towjac.215 zero and towjac.274 filled, 227 the
// reverse. Message 148 has no row, and the numbers jump from 169 to 201.
const CheckTable& Checks()
{
    // Built on the first call, whichever of the two callers makes it, and reused from then on. A
    // row added to kChecks therefore reaches both the run and the problem list without further
    // change.
    static const CheckTable table(kChecks);
    return table;
}

}  // namespace

// Holds no condition of its own: what is tested and which number belongs to it stand in kChecks.
// Limits have to be read with their operator there: 75000.0 in towcap.24 does not meet row 143,
// which asks for more, while 53 in towovr.15 does meet row 155, which asks for at least that.
std::int32_t CollectReturnLineChecks(FormPosition& position)
{
    // The sides are worked out from the position passed in and handed over as an argument, so the
    // one static table can serve a different position on each call.
    Checks().Run(SidesOf(position));
    // The result is 0 whether or not a row held. It is no count of messages, and Report_tordgn
    // does not look at it.
    return 0;
}

// Needs no position, since it reads only what the table itself holds about its rows.
// ReviewCheckProblems calls it second, the same place this body has in Report_tordgn.
std::vector<std::string> review::ReturnLineProblems()
{
    // CollectProblems copies the strings into a new list, so ReviewCheckProblems can move them out
    // of the result without emptying the table's own.
    return CollectProblems({&Checks()});
}

}  // namespace quillon
