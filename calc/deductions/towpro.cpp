// The worksheet towpro: line 241 is a limit formed from income lines of
// towjac and of the business, commission, fishing, professional and farming
// summaries; each of the sixty rows takes 95 per cent of its amount and is
// allowed what is left of the limit, rows in order. Cells only
// through the cell library.
#include "calc/deductions/towpro.h"

#include "calc/road_rules.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;

double AL(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towpro(line));
}
double J(FormPosition& p, std::uint16_t line)
{
    return Amt(p, {kTowjac, line});
}

constexpr std::uint16_t kLimit = 241;
constexpr std::uint16_t kRows = 60;

// The statement-summary lines that enter the limit: the sums of 12 to 16
// and 21 to 23, then 77, 82, ... 107 (and, for towbus, 49 and 50).
double SummaryLines(FormPosition& p, std::uint16_t form, bool withCapitalLines)
{
    double total = Sum(p, form, 12, 16) + Sum(p, form, 21, 23);
    for (std::uint16_t line : {77, 82, 87, 92, 97, 102, 107}) total += Amt(p, {form, line});
    if (withCapitalLines) total += Amt(p, {form, 49}) + Amt(p, {form, 50});
    return total;
}

}  // namespace

long Calc_towpro(FormPosition& p)
{
    double limit = J(p, 117) - J(p, 40) - Amt(p, {kTowcla, 8}) + J(p, 118);
    limit += SummaryLines(p, kTowbus, true);
    limit += Sum(p, kTowcom, 9, 12) + Amt(p, {kTowcom, 38});
    limit += SummaryLines(p, kTowfis, false);
    limit += SummaryLines(p, kTowprf, false);
    limit += J(p, 53) + J(p, 16) + J(p, 15) + Sum(p, kTowjac, 8, 13) + Sum(p, kTowjac, 4, 6) + J(p, 2) + J(p, 1);
    Store(p, Towpro(kLimit), limit);
    if (Yes(p, {kTowjac, 151})) {
        Store(p, Towpro(kLimit), J(p, 22) + AL(p, kLimit));
    } else {
        double farming = 0.0;
        for (std::uint16_t line : {107, 102, 97, 92, 87, 82, 77}) farming += Amt(p, {kTowfrm, line});
        farming += Sum(p, kTowfrm, 21, 23) + Sum(p, kTowfrm, 12, 16);
        Store(p, Towpro(kLimit), farming + AL(p, kLimit));
    }
    Floor(p, Towpro(kLimit));

    double allocated = 0.0;
    bool first = true;
    for (std::uint16_t n = 0; n < kRows; ++n) {
        const auto r = static_cast<std::uint16_t>(1 + 4 * n);
        const auto rate = static_cast<std::uint16_t>(r + 1);
        const auto part = static_cast<std::uint16_t>(r + 2);
        const auto allowed = static_cast<std::uint16_t>(r + 3);
        if (AL(p, r) == 0.0) {
            Store(p, Towpro(rate), 0.0);
            Store(p, Towpro(part), 0.0);
            Store(p, Towpro(allowed), 0.0);
            continue;
        }
        Store(p, Towpro(rate), 95.0);
        Store(p, Towpro(part), 0.01 * AL(p, rate) * AL(p, r));
        if (first) {
            Smaller(p, Towpro(allowed), AL(p, part), AL(p, kLimit));
            allocated = AL(p, allowed);
            first = false;
        } else {
            const double left = AL(p, kLimit) - allocated;
            Smaller(p, Towpro(allowed), AL(p, part), left);
            Floor(p, Towpro(allowed));
            allocated = Cents(AL(p, allowed) + allocated);
        }
    }
    return 0;
}

}  // namespace quillon
