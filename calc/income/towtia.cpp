// The income split worksheet towtia. Each signed income line of towjac is
// split into a positive and a negative part; the negative parts and some
// deductions (line 14) against what is left of the positive parts (line 16)
// give line 17, divided between lines 18 and 19; four entered rows are then
// cut down to what their amounts allow. Cells only through the cell
// library.
#include "calc/income/towtia.h"

#include "calc/road_rules.h"
#include "core/cells/cell_library.h"
#include "engine/amount_helpers.h"
#include "engine/form_cells.h"

namespace quillon {

namespace {

using namespace road;

double AT(FormPosition& p, std::uint16_t line)
{
    return Amt(p, Towtia(line));
}
double AJ(FormPosition& p, std::uint16_t line)
{
    return Amt(p, {kTowjac, line});
}

void Split(FormPosition& p, std::uint16_t source, std::uint16_t negative)
{
    FormCell* cell = CellOn(p, Towtia(source));
    SplitSignedAmount(p, cell, cell, CellOn(p, Towtia(negative)));
}

// One towjac line copied into a towtia line and split there.
struct SplitLine {
    std::uint16_t jac;
    std::uint16_t positive;
    std::uint16_t negative;
};

// clang-format off
constexpr SplitLine kSplitLines[] = {
    {.jac = 11, .positive = 44, .negative = 3},
    {.jac = 12, .positive = 45, .negative = 4},
    {.jac = 17, .positive = 46, .negative = 5},
    {.jac = 20, .positive = 47, .negative = 6},
    {.jac = 21, .positive = 48, .negative = 7},
    {.jac = 22, .positive = 49, .negative = 8},
    {.jac = 23, .positive = 50, .negative = 9},
};
// clang-format on

// Takes the three cells of an entered row in order against what is left of
// the amount; the amount is floored once before the row.
void TakeRow(FormPosition& p, double amount, std::uint16_t first)
{
    double left = AtLeastZero(amount);
    Smaller(p, Towtia(first), AT(p, first), left);
    left = Cents(left - AT(p, first));
    Smaller(p, Towtia(first + 1), AT(p, first + 1), left);
    left = Cents(left - AT(p, first + 1));
    Smaller(p, Towtia(first + 2), AT(p, first + 2), left);
}

}  // namespace

long Calc_towtia(FormPosition& p)
{
    // 1-2: N is the smaller of M and towjac 39, R what towjac 39 exceeds M by.
    const double m = Cents(Amt(p, {kTowotd, 10}) + Amt(p, {kTowotd, 23}));
    double r = 0.0;
    double n = 0.0;
    if (m > AJ(p, 39)) {
        r = 0.0;
        n = AJ(p, 39);
    } else {
        r = Cents(AJ(p, 39) - m);
        n = m;
    }

    // 3-5: the signed income lines.
    Store(p, Towtia(42), AJ(p, 2) - AJ(p, 37) - AJ(p, 30) - AJ(p, 29) - AJ(p, 274) + AJ(p, 1));
    Split(p, 42, 1);
    Store(p, Towtia(43), AJ(p, 10) - n - AJ(p, 36) - AJ(p, 35) + AJ(p, 9));
    Split(p, 43, 2);
    for (const SplitLine& line : kSplitLines) {
        Copy(p, Towtia(line.positive), {kTowjac, line.jac});
        Split(p, line.positive, line.negative);
    }

    // 6-9
    Copy(p, Towtia(51), {kTowjac, 13});
    Copy(p, Towtia(62), {kTowjac, 53});
    Store(p, Towtia(81), AJ(p, 112) + AJ(p, 50) + AJ(p, 49) + AJ(p, 27));
    Copy(p, Towtia(10), {kTowjac, 51});
    Copy(p, Towtia(11), {kTowjac, 32});
    Copy(p, Towtia(12), {kTowjac, 41});
    Store(p, Towtia(13), AJ(p, 43) + AJ(p, 42));
    Copy(p, Towtia(63), {kTowjac, 429});
    Copy(p, Towtia(79), {kTowadd, 6});

    // 10-12: the positive total (53) and the negative total (14).
    Store(p, Towtia(52), AJ(p, 8) + Sum(p, kTowjac, 4, 6));
    Store(p, Towtia(52), Sum(p, kTowjac, 14, 16) + AT(p, 52));
    CopySum(p, Towtia(53), kTowtia, 42, 52);
    Store(p, Towtia(53), AT(p, 62) + AT(p, 53));
    CopySum(p, Towtia(14), kTowtia, 1, 13);
    Store(p, Towtia(14), AT(p, 63) + AT(p, 81) + AT(p, 79) + AT(p, 14));

    // 13-15
    Store(p, Towtia(55), AJ(p, 31) + AJ(p, 326) + AJ(p, 33) + AJ(p, 365) + AJ(p, 34) + AJ(p, 28) + AJ(p, 275));
    Store(p, Towtia(55), AJ(p, 108) + r + AT(p, 55));
    StoreFloored(p, Towtia(16), AT(p, 53) - AT(p, 55));
    StoreFloored(p, Towtia(17), AT(p, 14) - AT(p, 16));

    // 16-24: line 17 divided between lines 18 and 19.
    Store(p, Towtia(59), AT(p, 9) + AT(p, 8));
    Store(p, Towtia(60), AT(p, 50) + AT(p, 49));
    StoreFloored(p, Towtia(61), AT(p, 59) - AT(p, 60));
    Smaller(p, Towtia(18), AT(p, 61), AT(p, 17));
    StoreFloored(p, Towtia(19), AT(p, 17) - AT(p, 18));
    Copy(p, Towtia(20), {kTowjac, 44});
    StoreFloored(p, Towtia(21), AT(p, 19) - AT(p, 20));
    CopySum(p, Towtia(22), kTowtia, 56, 58);
    Smaller(p, Towtia(22), AT(p, 22), AT(p, 21));
    Floor(p, Towtia(22));
    StoreFloored(p, Towtia(23), AT(p, 21) - AT(p, 22));
    Smaller(p, Towtia(24), AT(p, 61), AT(p, 17));
    Copy(p, Towtia(64), Towtia(19));
    StoreFloored(p, Towtia(25), AT(p, 20) - AT(p, 64));
    StoreFloored(p, Towtia(26), AT(p, 24) - AT(p, 25));
    Copy(p, Towtia(27), Towtia(26));

    // 25-26: the first entered row against line 27.
    TakeRow(p, AT(p, 27), 65);
    CopySum(p, Towtia(28), kTowtia, 65, 67);
    StoreFloored(p, Towtia(29), AT(p, 27) - AT(p, 28));

    // 27-29: the second row against the negated towtre 227, in the order 68,
    // 70, 69, each cell floored after its limit.
    const FormCell thirty = AmountCell(AtLeastZero(-Amt(p, {kTowtre, 227})));
    CopyInto(CellOn(p, Towtia(30)), &thirty);
    Smaller(p, Towtia(68), AT(p, 68), AT(p, 30));
    Floor(p, Towtia(68));
    r = Cents(AT(p, 30) - AT(p, 68));
    Smaller(p, Towtia(70), AT(p, 70), r);
    Floor(p, Towtia(70));
    r = Cents(AT(p, 30) - AT(p, 68) - AT(p, 70));
    Smaller(p, Towtia(69), AT(p, 69), r);
    Floor(p, Towtia(69));
    Store(p, Towtia(32), AT(p, 68) + AT(p, 70) + AT(p, 69));
    Store(p, Towtia(34), AT(p, 30) - AT(p, 32));

    // 30-32: the third row against towtre 157.
    Copy(p, Towtia(35), {kTowtre, 157});
    TakeRow(p, AT(p, 35), 71);
    CopySum(p, Towtia(36), kTowtia, 71, 73);
    StoreFloored(p, Towtia(37), AT(p, 35) - AT(p, 36));

    // 33-35: the fourth row against the negated towjac amount of line 149.
    if (IsExactly(p, {kTowjac, 151}, "Y")) {
        r = AJ(p, 22) >= 0.0 ? AJ(p, 149) : Cents(AJ(p, 149) - AJ(p, 22));
        const FormCell thirtyEight = AmountCell(AtLeastZero(-r));
        CopyInto(CellOn(p, Towtia(38)), &thirtyEight);
    } else {
        Store(p, Towtia(38), 0.0);
    }
    TakeRow(p, AT(p, 38), 74);
    CopySum(p, Towtia(39), kTowtia, 74, 76);
    StoreFloored(p, Towtia(40), AT(p, 38) - AT(p, 39));
    return 0;
}

}  // namespace quillon
