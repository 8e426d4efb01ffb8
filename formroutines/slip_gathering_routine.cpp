// The slip-balance gathering and the investment worksheets' routines: the
// entry checks and the eight worksheets gathered as tables walked in order.
// Cells only through the cell library.
#include "formroutines/slip_gathering_routine.h"

#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "core/settings/message_box.h"
#include "formroutines/routine_support.h"
#include "engine/form_cells.h"

#include <array>

namespace quillon {

using namespace forms;

namespace {

// Each value names the range that is refused, not the range allowed. Zero passes kBelowZero and
// kAboveZero but is refused under kBelowThousand.
enum class Limit : std::uint8_t { kBelowZero, kBelowThousand, kAboveZero };

struct TreCheck {
    std::uint16_t cell;
    Limit limit;
    int editCheck;
};

// The cell numbers are distinct, so one committed cell matches at most one row and raises at most
// one edit check.
constexpr TreCheck kTreChecks[] = {
    {8, Limit::kBelowZero, 58},      {89, Limit::kBelowThousand, 59}, {90, Limit::kBelowThousand, 59},
    {96, Limit::kBelowThousand, 59}, {97, Limit::kBelowThousand, 59}, {112, Limit::kAboveZero, 43},
};

// The comparisons are strict: under kBelowThousand 1000.00 passes and 999.99 is refused.
bool Refuses(double amount, Limit limit)
{
    switch (limit) {
        case Limit::kBelowZero:
            return amount < 0.0;
        case Limit::kBelowThousand:
            return amount < 1000.00;
        case Limit::kAboveZero:
            return amount > 0.0;
    }
    return false;
}

struct Further {
    std::uint16_t target;
    std::uint16_t source;  // a towtre cell
};

// One two-column slip worksheet: its three amounts, the towtre cells that
// receive them, the balance cell (first less third less second), the
// further copies and the label cells.
struct Gathered {
    std::uint16_t worksheet;
    // Sources and targets pair up by index: the amount in sources[0] goes to targets[0], and so
    // on.
    std::array<std::uint16_t, 3> sources;
    std::array<std::uint16_t, 3> targets;
    std::uint16_t balance;
    bool floored;
    std::array<Further, 2> further;  // target 0: none
    std::uint16_t label;
    std::uint16_t companion;
};

// No two rows write the same towtre cell, and further copies read only their own row's targets or
// balance; a new row has to keep to this. An empty further list leaves both targets 0, which
// Gather skips.
constexpr Gathered kGathered[] = {
    {.worksheet = kTowthc,
     .sources = {2, 4, 6},
     .targets = {37, 39, 40},
     .balance = 141,
     .floored = false,
     .further = {},
     .label = 196,
     .companion = 197},
    {.worksheet = kTowthd,
     .sources = {2, 4, 6},
     .targets = {42, 36, 43},
     .balance = 51,
     .floored = false,
     .further = {{{.target = 53, .source = 42}, {.target = 55, .source = 51}}},
     .label = 198,
     .companion = 199},
    {.worksheet = kTowthe,
     .sources = {8, 9, 10},
     .targets = {57, 73, 76},
     .balance = 79,
     .floored = false,
     .further = {{{.target = 80, .source = 57}, {.target = 82, .source = 79}}},
     .label = 200,
     .companion = 201},
    {.worksheet = kTowthh,
     .sources = {2, 4, 6},
     .targets = {124, 125, 126},
     .balance = 127,
     .floored = false,
     .further = {{{.target = 13, .source = 124}, {.target = 15, .source = 127}}},
     .label = 122,
     .companion = 123},
    {.worksheet = kTowthf,
     .sources = {2, 4, 6},
     .targets = {158, 167, 168},
     .balance = 169,
     .floored = true,
     .further = {},
     .label = 202,
     .companion = 203},
    {.worksheet = kTowthg,
     .sources = {2, 4, 6},
     .targets = {207, 208, 209},
     .balance = 210,
     .floored = false,
     .further = {},
     .label = 204,
     .companion = 205},
    {.worksheet = kTowtha,
     .sources = {2, 4, 6},
     .targets = {8, 10, 12},
     .balance = 14,
     .floored = false,
     .further = {{{.target = 16, .source = 8}, {.target = 17, .source = 14}}},
     .label = 4,
     .companion = 6},
    {.worksheet = kTowthb,
     .sources = {2, 4, 6},
     .targets = {20, 21, 22},
     .balance = 23,
     .floored = false,
     .further = {{{.target = 24, .source = 20}, {.target = 25, .source = 23}}},
     .label = 18,
     .companion = 19},
};

void Gather(FormPosition& p, const Gathered& sheet)
{
    bool any = false;
    for (std::size_t i = 0; i < 3; ++i) {
        Copy(p, Towtre(sheet.targets[i]), {sheet.worksheet, sheet.sources[i]});
        // Each worksheet amount is tested by itself, so 100, 60 and 40 still count as filled
        // although their balance is 0.
        any = any || Amt(p, {sheet.worksheet, sheet.sources[i]}) != 0.0;
    }
    const auto tre = [&](std::uint16_t n) { return Amt(p, Towtre(n)); };
    // The balance is taken from the towtre cells just filled, not from the worksheet, so it agrees
    // with what those cells show. Amounts of 500, 100 and 50 give 500 - 50 - 100 = 350.
    Store(p, Towtre(sheet.balance), tre(sheet.targets[0]) - tre(sheet.targets[2]) - tre(sheet.targets[1]));
    // This comes before cell 169 is read for cell 206, so the sum there starts from the floored
    // balance.
    if (sheet.floored) Floor(p, Towtre(sheet.balance));
    // towthf's balance goes on to cell 206 with cell 228 added.
    if (sheet.worksheet == kTowthf) Store(p, Towtre(206), tre(169) + tre(228));
    // These copies wait for the balance because some of their sources are balance cells, such as
    // 51 for cell 55.
    for (const Further& further : sheet.further)
        if (further.target != 0) Copy(p, Towtre(further.target), Towtre(further.source));
    // With all three amounts zero the label is emptied, which removes the text an earlier run left
    // there.
    if (FormCell* label = CellOn(p, Towtre(sheet.label))) {
        if (any)
            SetTextFromResource(*label, 101, 4);
        else
            StoreTextInto(label, "");
    }
    StoreTextInto(CellOn(p, Towtre(sheet.companion)), "");
}

}  // namespace

std::int32_t Form_towtre(FormPosition& p)
{
    // The checks apply to a user's entry on towtre; a recalculation run has no current form and
    // goes straight to the gathering. A refused entry returns before anything is copied.
    if (IsCurrentForm(p, kTowtre)) {
        for (const TreCheck& check : kTreChecks)
            if (routines::IsCommitted(p, kTowtre, check.cell) && Refuses(Amt(p, Towtre(check.cell)), check.limit))
                return ShowEditCheck(check.editCheck);
    }
    // The towdpr amounts come first because the towthf row adds cell 228 into cell 206.
    Copy(p, Towtre(156), {kTowdpr, 75});
    Copy(p, Towtre(235), {kTowdpr, 76});
    Copy(p, Towtre(228), {kTowdpr, 80});
    for (const Gathered& sheet : kGathered) Gather(p, sheet);
    return 0;
}

std::int32_t Form_towint(FormPosition& p)
{
    const auto in = [&](std::uint16_t n) { return Amt(p, {kTowint, n}); };
    // Cell 46 is not part of the total, although its neighbours 45 and 47 are. Cell 67 is up to
    // date before the body starts.
    Store(p, {kTowint, 67}, in(70) + in(69) + in(68) + in(45) + Sum(p, kTowint, 47, 52));
    routines::RunBody(p, CalcEntry::Calc_towint);
    return 0;
}

std::int32_t Form_towinv(FormPosition& p)
{
    routines::RunBody(p, CalcEntry::Calc_towinv);
    return 0;
}

std::int32_t Form_towtxd(FormPosition& p)
{
    routines::RunBody(p, CalcEntry::Calc_towtxd);
    return 0;
}

}  // namespace quillon
