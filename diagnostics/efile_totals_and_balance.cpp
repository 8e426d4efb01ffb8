// The third body of the electronic-filing error checks: codes with fixed
// value sets, amount limits, totals that must equal the sum of their
// lines, and the balance of the return in the cell its sign calls for.
// Every failed check ticks the second group's mark.
#include "diagnostics/efile_checks.h"

#include "core/cells/cell_library.h"
#include "engine/rule_cells.h"

#include <initializer_list>
#include "core/model/form_numbers.h"

namespace quillon {

using namespace forms;

namespace efile {

namespace {

// The threshold income of the age amount and its full value.
constexpr std::int32_t kAgeIncomeThreshold = 25921;
// A partial claim is anything that is neither zero nor this figure. The two band checks below
// compare against it and take income of exactly 25921 as still within the threshold.
constexpr std::int32_t kFullAgeAmount = 3482;

std::int32_t Long(FormPosition& p, std::uint16_t n)
{
    return Lng(p, {kToaefs, n});
}
double Money(FormPosition& p, std::uint16_t n)
{
    return Amt(p, {kToaefs, n});
}

// a + b - c ... over 32 bits, wrapping: each cell with its sign.
std::int32_t Signed(FormPosition& p, std::initializer_list<int> cells)
{
    // Unsigned arithmetic makes the wrap well defined, where overflow of a signed sum would not
    // be. For example 5 - 7 wraps to 4294967294 here and comes back as -2 in the cast at the end.
    std::uint32_t s = 0;
    for (int c : cells) {
        // The minus sign is an instruction to subtract and not part of the cell number, so it is
        // taken off before the narrowing to 16 bits.
        const std::uint32_t v = static_cast<std::uint32_t>(Long(p, static_cast<std::uint16_t>(c < 0 ? -c : c)));
        s = c < 0 ? s - v : s + v;
    }
    return static_cast<std::int32_t>(s);
}

// True means the claim in 168 does not suit the income in towjac.107. Income 30000 with the full
// 3482 fails, and so does income 20000 with a partial 3000. Income 30000 with 3000 passes, and a
// claim of zero passes at either income.
bool AgeAmountBand(FormPosition& p)
{
    const std::int32_t income = SaturateToLong(Amt(p, {kTowjac, 107}));
    const std::int32_t claimed = Long(p, 168);
    return (claimed == kFullAgeAmount && income > kAgeIncomeThreshold) ||
           (claimed != 0 && claimed != kFullAgeAmount && income <= kAgeIncomeThreshold);
}

// Applies only when cell 44 reads "1". Unlike the check above, a claim below 3482 passes at either
// income. Over the threshold 3482 itself already fails, while at or below it only a larger claim
// does.
bool TransferredAgeAmountBand(FormPosition& p)
{
    if (TextIn(CellOn(p, {kToaefs, 44})) != "1") return false;
    const std::int32_t income = Long(p, 20);
    const std::int32_t claimed = Long(p, 201);
    return (claimed >= kFullAgeAmount && income > kAgeIncomeThreshold) ||
           (claimed > kFullAgeAmount && income <= kAgeIncomeThreshold);
}

bool DeductionRemainder(FormPosition& p)
{
    // The amount in 124 is converted to a whole number before it is subtracted, so the remainder
    // stays in 32-bit whole units like the cells that follow.
    std::uint32_t d = 0u - static_cast<std::uint32_t>(SaturateToLong(Money(p, 124)));
    // Only 41 and 144 are added; the other cells are taken off. With 41 at 50000, 111 at 2000, 124
    // at 500 and the rest zero, the remainder is 47500.
    d += static_cast<std::uint32_t>(
        Signed(p, {-111, -112, -113, -114, 41,   -115, -116, -117, -118, -119, -120, -121, -122,
                   -123, 144,  -145, -146, -298, -147, -148, -156, -157, -149, -150, -151, -152}));
    const std::int32_t remainder = static_cast<std::int32_t>(d);
    // A negative remainder is not compared with 153, so this check passes then whatever 153 holds.
    return remainder >= 0 && remainder != Long(p, 153);
}

bool QuebecSplitDiffers(FormPosition& p)
{
    // The sum is rounded before the exact comparison, because binary fractions such as 0.1 + 0.2
    // do not give exactly 0.3. The check is silent as soon as 192 holds an amount.
    return Money(p, 194) != RoundToCents(Money(p, 172) + Money(p, 218)) && Money(p, 192) == 0.0;
}
bool InsuranceTotalDiffers(FormPosition& p)
{
    return Money(p, 198) != RoundToCents(Money(p, 174) + Money(p, 219));
}

// Compares 181 with the transferred amounts less 205, but only when towjac.76 is positive.
bool TransferClaimDiffers(FormPosition& p)
{
    if (Amt(p, {kTowjac, 76}) <= 0.0) return false;
    // One is added to the sum when towtwo.15 converts to zero. With 201 at 1000, 205 at 400 and
    // the other cells zero, 181 must then hold 601, otherwise 600.
    const std::int32_t z = SaturateToLong(Amt(p, {kTowtwo, 15})) == 0 ? 1 : 0;
    std::int32_t s = Signed(p, {201, 202, 203, 204, -205});
    s = static_cast<std::int32_t>(static_cast<std::uint32_t>(s) + static_cast<std::uint32_t>(z));
    // When 205 exceeds the amounts and the possible extra one, the expected claim is zero, never
    // negative.
    if (s < 0) s = 0;
    return s != Long(p, 181);
}

bool CreditTotalDiffers(FormPosition& p)
{
    // The total is built in three stages: whole-number cells, then the five money cells, then the
    // remaining whole-number cells. The result must match 184 exactly.
    std::int32_t t = Signed(p, {167, 168, 169, 300});
    // Each addition is done as a double and brought back to a whole number at once. Fractions are
    // therefore not carried from one cell to the next, and adding the five amounts together first
    // could give another total.
    for (std::uint16_t n : {172, 173, 174, 192, 196}) t = SaturateToLong(t + Money(p, n));
    t = static_cast<std::int32_t>(static_cast<std::uint32_t>(t) +
                                  static_cast<std::uint32_t>(Signed(p, {175, 176, 177, 178, 179, 180, 181, 183, 301})));
    return t != Long(p, 184);
}

// The balance of the return, each step rounded to cents, must stand in
// the refund cell 226 or the balance-owing cell 228 by its sign.
bool BalanceMisplaced(FormPosition& p)
{
    // An excess of 215 over 214 counts as zero, so it cannot lower what is subtracted from 213 in
    // the next step.
    double w = RoundToCents(Money(p, 214) - Money(p, 215));
    if (w < 0.0) w = 0.0;
    w = RoundToCents(Money(p, 213) - w - Money(p, 216));
    w = RoundToCents(w - Money(p, 218) - Money(p, 219) - Money(p, 220) - Money(p, 221) - Money(p, 305));
    w = RoundToCents(w - Money(p, 222) - Money(p, 223) - Money(p, 224) - Long(p, 225));
    // A balance of exactly zero stays with 228, which must then hold zero.
    std::uint16_t target = 228;
    if (w < 0.0) {
        // Turns the negative balance into its positive amount, since 226 holds a refund without a
        // sign. With 213 at 5000, 214 at 300, 215 at 100, 222 at 6000 and the rest zero, the
        // balance is -1200 and 226 must hold 1200.
        w = RoundToCents(w - 2 * w);
        target = 226;
    }
    if (Money(p, target) != w) return true;
    // Even when the expected cell is right, the return fails if both cells are positive.
    return Money(p, 226) > 0.0 && Money(p, 228) > 0.0;
}

// With 227 at 1, the texts 316 to 318 must all be empty; a single filled one fails the check. For
// other values of 227 the texts are not looked at.
bool RefundWithoutAccount(FormPosition& p)
{
    if (Long(p, 227) != 1) return false;
    for (std::uint16_t n : {316, 317, 318}) {
        if (!TextIn(CellOn(p, {kToaefs, n})).empty()) return true;
    }
    return false;
}

// Outside QC, a nonzero 193 ties 192 to 193 - 218 + 194. With 193 at 500, 218 at 100 and 194 at
// 20, 192 must be 420.
bool QuebecAbatementDiffers(FormPosition& p)
{
    return TextIn(CellOn(p, {kToaefs, 7})) != "QC" && Money(p, 193) != 0.0 &&
           RoundToCents(Money(p, 193) - Money(p, 218) + Money(p, 194)) != Money(p, 192);
}
// In QC the sum of 193 and 194 is only an upper limit: 192 may equal it or lie below it.
bool QuebecAbatementAbove(FormPosition& p)
{
    return TextIn(CellOn(p, {kToaefs, 7})) == "QC" && Money(p, 192) > RoundToCents(Money(p, 193) + Money(p, 194));
}

constexpr std::uint16_t kB = kSecondGroupErrors;

// Each condition describes the error, so a true result is a failed check: in 169, BC with 344 at
// 25 fails while 0 and 50 pass. Rows with an empty text name a function instead, used where the
// test needs signed sums, rounding or several steps. A change to the lines of a total must be
// carried into its row or function, such as the long sum of 207.
constexpr Check kChecks[] = {
    {157, kB, "toaefs.332 != 0.0 and not (equal(toaefs.7, \"BC\") or equal(toaefs.7, \"NF\"))"},
    {158, kB, "toaefs.224 > 0.0 and (equal(toaefs.7, \"QC\") or equal(toaefs.7, \"SK\"))"},
    {167, kB, "toaefs.209 != 0 and equal(toaefs.7, \"ON\") and toaefs.202 = 0 and toaefs.177 = 0"},
    {168, kB, "equal(toaefs.7, \"BC\") and toaefs.344 != 0 and toaefs.300 = 0"},
    {169, kB, "equal(toaefs.7, \"BC\") and toaefs.344 not in {0, 50}"},
    {170, kB, "equal(toaefs.7, \"ON\") and toaefs.350 not in {0, 100}"},
    {171, kB, "equal(toaefs.7, \"ON\") and toaefs.351 not in {0, 100}"},
    {172, kB, "toaefs.111 != 0 and toaefs.110 = 0 and toaefs.308 = 0"},
    {176, kB, "", &AgeAmountBand},
    {177, kB, "toaefs.178 in 1..99"},
    {180, kB, "toaefs.348 not in {1, 2, 3}"},
    {181, kB, "toaefs.335 > 2000"},
    {182, kB, "toaefs.338 > 2000"},
    {183, kB, "toaefs.322 > 12"},
    {184, kB, "toaefs.227 not in {0, 1}"},
    {185, kB, "toaefs.43 not in {0, 7}"},
    {186, kB, "toaefs.330 not in {0, 7}"},
    {187, kB, "toaefs.357 not in {0, 1}"},
    {188, kB, "toaefs.249 not in {0, 7}"},
    {189, kB, "toaefs.352 not in {0, 7}"},
    {190, kB, "", &TransferredAgeAmountBand},
    {191, kB, "toaefs.202 not in {0, 4233}"},
    {192, kB, "toaefs.203 > 4000"},
    {193, kB, "toaefs.204 > 1000"},
    {194, kB, "toaefs.308 not in {0, 7}"},
    {195, kB, "toaefs.172 > 0.0 and toaefs.192 > 0.0"},
    {196, kB, "not equal(toaefs.4, \"00000000\") and (toaefs.309 = 0.0 or toaefs.310 = 0.0)"},
    {197, kB, "towtab.6 > 64 and toaefs.23 = 0 and toaefs.321 = 0"},
    {198, kB, "toaefs.321 not in {0, 7}"},
    {199, kB, "toaefs.322 > 0 and toaefs.24 = 0"},
    {200, kB, "toaefs.25 < toaefs.46"},
    {201, kB, "toaefs.25 = 0 and toaefs.46 > 0"},
    {202, kB, "toaefs.416 not in {0, 7}"},
    {203, kB, "toaefs.48 + toaefs.49 + toaefs.50 + toaefs.51 > toaefs.29"},
    {204, kB, "toaefs.48 + toaefs.49 + toaefs.50 + toaefs.51 > 0 and toaefs.29 = 0"},
    {205, kB, "toaefs.91 + toaefs.165 > toaefs.34"},
    {206, kB, "(toaefs.91 != 0 or toaefs.165 != 0) and toaefs.34 = 0"},
    {207, kB,
     "toaefs.41 != toaefs.21 + toaefs.22 + toaefs.23 + toaefs.24 + toaefs.25 + toaefs.27 + toaefs.28 + "
     "toaefs.29 + toaefs.30 + toaefs.31 + toaefs.32 + toaefs.33 + toaefs.34 + toaefs.35 + toaefs.36 + "
     "toaefs.37 + toaefs.38 + toaefs.39 + toaefs.40 + toaefs.211 + toaefs.232 + toaefs.235"},
    {208, kB, "toaefs.110 != 0 and toaefs.308 != 0"},
    {209, kB, "toaefs.298 != 0 and toaefs.211 = 0 and toaefs.232 = 0 and toaefs.235 = 0"},
    {211, kB, "(toaefs.252 > 0 or toaefs.278 > 0 or toaefs.284 > 0) and toaefs.115 = 0"},
    {212, kB, "toaefs.278 > toaefs.115"},
    {213, kB, "toaefs.131 > toaefs.120"},
    {214, kB, "toaefs.131 > 0 and toaefs.120 = 0"},
    {215, kB, "toaefs.136 + toaefs.138 + toaefs.140 + toaefs.143 > toaefs.123"},
    {216, kB, "toaefs.136 + toaefs.138 + toaefs.140 + toaefs.143 > 0 and toaefs.123 = 0"},
    {217, kB, "", &DeductionRemainder},
    {218, kB, "(toaefs.117 > 0 or toaefs.73 > 0) and toaefs.74 = 0"},
    {219, kB, "", &QuebecSplitDiffers},
    {220, kB, "toaefs.172 != 0.0 and toaefs.194 = 0.0"},
    {221, kB, "toaefs.172 != 0.0 and equal(toaefs.7, \"QC\")"},
    {222, kB, "", &InsuranceTotalDiffers},
    {223, kB, "toaefs.174 != 0.0 and toaefs.198 = 0.0"},
    {224, kB, "", &TransferClaimDiffers},
    {225, kB, "toaefs.181 = 0 and toaefs.201 + toaefs.202 + toaefs.203 + toaefs.204 + toaefs.205 > 0"},
    {226, kB, "", &CreditTotalDiffers},
    {227, kB, "toaefs.423 = 0 and toaefs.236 != 0.0"},
    {229, kB, "not equal(toaefs.7, \"QC\") and toaefs.216 != 0.0"},
    {231, kB, "toaefs.218 != 0.0 and toaefs.199 = 0"},
    {232, kB, "toaefs.218 != 0.0 and toaefs.193 = 0.0 and toaefs.194 = 0.0"},
    {233, kB, "toaefs.199 > 34900"},
    {234, kB, "toaefs.219 != 0.0 and toaefs.312 = 0 and toaefs.197 = 0"},
    {235, kB, "toaefs.219 != 0.0 and toaefs.198 = 0.0"},
    {236, kB, "toaefs.312 + toaefs.197 > 44010"},
    {237, kB, "toaefs.306 != 0 and toaefs.305 = 0.0"},
    {238, kB, "toaefs.306 = 0 and toaefs.305 != 0.0"},
    {239, kB, "toaefs.223 != 0.0 and toaefs.144 = 0"},
    {240, kB, "", &BalanceMisplaced},
    {241, kB, "toaefs.84 not in {0, 5}"},
    {246, kB, "toaefs.112 + 2 < toaefs.242 + toaefs.129"},
    {249, kB, "toaefs.333 != 0 and toaefs.352 != 0"},
    {250, kB, "equal(toaefs.7, \"MB\") and toaefs.169 != 0 and toaefs.333 != 0 and toaefs.262 = 0"},
    {251, kB, "equal(toaefs.7, \"MB\") and toaefs.339 != 0 and toaefs.330 != 0"},
    {252, kB, "towtab.6 < 18 and (toaefs.335 != 0 or toaefs.338 != 0)"},
    {255, kB, "toaefs.134 != 0 and toaefs.30 = 0 and toaefs.123 = 0"},
    {256, kB, "toaefs.94 != 0 and toaefs.35 = 0"},
    {257, kB, "toaefs.103 != 0 and toaefs.39 = 0"},
    {258, kB, "", &RefundWithoutAccount},
    {260, kB, "toaefs.54 != 0 and toaefs.30 = 0 and toaefs.123 = 0"},
    {261, kB, "toaefs.192 > 0.0 and toaefs.193 = 0.0 and toaefs.194 = 0.0"},
    {262, kB, "", &QuebecAbatementDiffers},
    {263, kB, "", &QuebecAbatementAbove},
    {264, kB, "not equal(toaefs.7, \"QC\") and toaefs.193 > 0.0 and toaefs.192 = 0.0 and toaefs.218 = 0.0"},
    {265, kB, "equal(toaefs.7, \"QC\") and toaefs.193 > 0.0 and toaefs.192 = 0.0"},
    {266, kB, "toaefs.194 != 0.0 and toaefs.172 = 0.0 and toaefs.192 = 0.0 and toaefs.218 = 0.0"},
};

const CheckList& TotalsAndBalanceChecks()
{
    // Built from the table on the first call and then shared by the run and the problem report, so
    // both work on the same list.
    static const CheckList list(kChecks);
    return list;
}

}  // namespace

// Takes no return, so what it reports concerns the check list itself and not the cells of a
// particular document.
std::vector<std::string> TotalsAndBalanceProblems()
{
    return TotalsAndBalanceChecks().problems();
}

}  // namespace efile

// The result is 0 whatever the checks find, so a caller cannot learn from it whether one failed.
std::int32_t CheckEfileTotalsAndBalance(FormPosition& position, std::uint16_t flag)
{
    efile::TotalsAndBalanceChecks().Run(position, flag);
    return 0;
}

}  // namespace quillon
