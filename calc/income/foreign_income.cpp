// The foreign-income copies toafta to toafte. A copy's lines depend on the
// federal, provincial, minimum-tax and multiple-jurisdiction results, which
// depend on the copy's lines in turn: each copy is iterated, a pass
// computing its lines and rerunning the chain of worksheets that read them,
// until its line 53 stops moving, turns non-positive or sixteen passes have
// run. Also the summary worksheet towstc that totals the copies' columns.
// Cells only through the cell library, other bodies through the
// engine's table.
#include "calc/income/foreign_income.h"

#include "calc/provincial/provincial_rules.h"
#include "calc/road_rules.h"
#include "calc/tax/towfat.h"
#include "core/cells/cell_library.h"
#include "core/cells/return_cell_record.h"
#include "engine/calc_table.h"
#include "engine/scheduler.h"
#include "core/model/form_numbers.h"

namespace quillon {

namespace {

using namespace road;

// The loops below step through the copies by form number, and a copy's ordinal is its distance
// from the first one plus one. Both rely on an unbroken range.
static_assert(kToafte - kToafta + 1 == kForeignCopies, "the copies toafta to toafte follow one another");

bool IsCopyForm(std::uint16_t form)
{
    return form >= kToafta && form <= kToafte;
}

// Lines of one copy.
struct ForeignCopy {
    // A reference, so the const methods below still write to the return. The struct is a
    // short-lived view of one copy and must not outlive the position it was built from.
    FormPosition& p;
    std::uint16_t form;

    CellRef L(std::uint16_t line) const { return {form, line}; }
    double A(std::uint16_t line) const { return Amt(p, L(line)); }
    void Put(std::uint16_t line, double amount) const { Store(p, L(line), amount); }
    void Floored(std::uint16_t line, double amount) const { StoreFloored(p, L(line), amount); }
    void CopyFrom(std::uint16_t line, CellRef source) const { Copy(p, L(line), source); }
    void Min(std::uint16_t line, double a, double b) const { Smaller(p, L(line), a, b); }
};

double Other(FormPosition& p, std::uint16_t form, std::uint16_t line)
{
    return Amt(p, {form, line});
}
double One(FormPosition& p, std::uint16_t line)
{
    return Other(p, kTowone, line);
}
double Mlt(FormPosition& p, std::uint16_t line)
{
    return Other(p, kTowmlt, line);
}
double Jac(FormPosition& p, std::uint16_t line)
{
    return Other(p, kTowjac, line);
}
double Stc(FormPosition& p, std::uint16_t line)
{
    return Other(p, kTowstc, line);
}

// Strict comparison: equal amounts count as minimum tax not applying. PassLines and
// SharedJurisdictionLine82 also spell the test out in place, and all of them have to agree.
bool MinimumTaxApplies(FormPosition& p)
{
    return Amt(p, {kTowmin, 107}) < Amt(p, {kTowmin, 108});
}

// The apportioned amount of the pass.
double Apportioned(FormPosition& p)
{
    // With a single jurisdiction, towone 6 is used whether or not the minimum tax applies; that
    // test matters here only for a shared return.
    if (!MultipleJurisdiction(p)) return One(p, 6);
    return MinimumTaxApplies(p) ? Other(p, kTowmla, 75) : Mlt(p, 90);
}

// The code of each of the five rows. Calc_toaftStep reaches the same lines as 2n - 2 for n from 3
// to 7.
constexpr std::uint16_t kCodeLines[] = {4, 6, 8, 10, 12};

bool HasCodes(FormPosition& p, std::uint16_t form)
{
    for (std::uint16_t line : kCodeLines) {
        if (Lng(p, {form, line}) != 0) return true;
    }
    return false;
}

// The pass lines of a copy, up to line 69.
void PassLines(const ForeignCopy& c, double firstLimit)
{
    FormPosition& p = c.p;
    const bool y = MultipleJurisdiction(p);
    const bool minimum = MinimumTaxApplies(p);
    const double x = Apportioned(p);

    c.Put(93, c.A(53) + c.A(46));
    c.Floored(54, c.A(52) - c.A(93));
    c.Put(55, Jac(p, 44) - Jac(p, 42) - Jac(p, 429) - Jac(p, 41) + Jac(p, 107));
    c.Put(55, c.A(55) - Jac(p, 51) - Jac(p, 80) - Jac(p, 43));
    c.Floored(55, c.A(55) - Other(p, kTowadd, 6));
    if (y)
        c.Floored(56, Mlt(p, 90) - Jac(p, 100) - Mlt(p, 88) + Mlt(p, 86) + Mlt(p, 85) + Mlt(p, 83));
    else
        c.Floored(56, One(p, 6) - Jac(p, 100) - One(p, 4) + One(p, 24) + One(p, 26) + One(p, 3));
    if (c.A(55) > 0.0)
        c.Put(57, c.A(54) * (c.A(56) / c.A(55)));
    else
        c.Put(57, 0.0);
    c.Min(57, c.A(56), c.A(57));
    c.Min(58, c.A(51), c.A(57));
    c.Min(58, c.A(58), firstLimit);
    c.CopyFrom(45, c.L(93));
    c.Floored(49, c.A(44) - c.A(45));
    c.Put(51, c.A(50) + c.A(49));
    if (y && minimum)
        c.Put(59, Other(p, kTowmla, 79) + Other(p, kTowmla, 78) + c.A(56));
    else if (y)
        c.Put(59, Mlt(p, 108) + Mlt(p, 107) + c.A(56));
    else if (minimum)
        c.Put(59, One(p, 11) + Amt(p, {kTowmin, 108}));
    else
        c.Put(59, One(p, 11) + c.A(56));
    if (c.A(55) > 0.0) {
        c.Put(60, c.A(54) * c.A(59) / c.A(55));
        c.Min(60, c.A(60), c.A(59));
    } else {
        c.Put(60, 0.0);
    }
    c.Min(61, c.A(51), c.A(60));
    if (y) c.Min(61, c.A(61), Mlt(p, 89));
    if (Amt(p, {kTowmin, 108}) <= Amt(p, {kTowmin, 107})) c.Min(61, c.A(61), Cents(c.A(58) + One(p, 11)));
    c.CopyFrom(64, c.L(55));
    if (y)
        c.Floored(65, Mlt(p, 83) - Mlt(p, 88) - Jac(p, 100) + Mlt(p, 85) + Mlt(p, 86));
    else
        c.Floored(65, One(p, 3) - One(p, 4) - Jac(p, 100) + One(p, 26) + One(p, 24));
    if (c.A(64) > 0.0) {
        c.Put(66, c.A(63) * c.A(65) / c.A(64));
        c.Min(66, c.A(66), c.A(65));
        double positive = 0.0;
        for (std::uint16_t line = 6; line <= 10; ++line) {
            if (Stc(p, line) > 0.0) positive += Stc(p, line);
        }
        positive = Cents(positive);
        c.Put(66, c.A(66) + SafeDivide(x * c.A(63), positive));
    } else {
        c.Put(66, 0.0);
    }
    Floor(p, c.L(66));
    const FormCell apportioned = AmountCell(x);
    CopyInto(CellOn(p, c.L(67)), &apportioned);
    c.Put(67, c.A(65) - c.A(58) + c.A(67));
    c.Min(68, c.A(62), c.A(66));
    c.Min(68, c.A(68), c.A(67));
    Floor(p, c.L(68));
    c.Put(69, c.A(65) + One(p, 11));
}

// Summary lines 83, 84 and 53 and the copy's column of towstc.
void SummaryLines(const ForeignCopy& c, int ordinal)
{
    FormPosition& p = c.p;
    const double crc = Other(p, kTowcrc, 7);
    const double tcm = Other(p, kTowtcm, 5);
    if (Cents(crc + tcm + c.A(81)) > 0.0) {
        c.Put(83, SafeDivide(c.A(82) * c.A(80), c.A(81)));
        c.Min(83, c.A(83), c.A(82));
    } else {
        c.Put(83, 0.0);
    }
    c.Min(84, c.A(79), c.A(82));
    c.Min(84, c.A(84), c.A(83));
    c.Min(84, c.A(84), Cents(crc + tcm + Mlt(p, 89) + One(p, 5)));
    if (MinimumTaxApplies(p) && Amt(p, {kTowmin, 121}) < Amt(p, {kTowmin, 120})) c.Put(84, 0.0);
    if (ProvinceCode(p) == 6) {
        c.Put(53, 0.0);
    } else if (c.A(44) > 0.0) {
        c.Put(53, c.A(50) - c.A(84) - c.A(61) - c.A(46) + c.A(44));
        c.Min(53, c.A(53), AtLeastZero(c.A(44) - c.A(46)));
    } else {
        c.CopyFrom(53, c.L(44));
    }

    const auto k = static_cast<std::uint16_t>(ordinal);
    const auto column = [&](std::uint16_t offset) { return CellRef{kTowstc, static_cast<std::uint16_t>(k + offset)}; };
    CopyText(p, column(0), c.L(1));
    struct Entry {
        std::uint16_t offset;
        std::uint16_t line;
    };
    constexpr Entry kEntries[] = {
        {.offset = 5, .line = 63},  {.offset = 11, .line = 54}, {.offset = 17, .line = 93}, {.offset = 23, .line = 68},
        {.offset = 29, .line = 58}, {.offset = 35, .line = 76}, {.offset = 41, .line = 84}, {.offset = 47, .line = 45},
        {.offset = 53, .line = 76}, {.offset = 59, .line = 18}, {.offset = 65, .line = 24}, {.offset = 71, .line = 30},
    };
    for (const Entry& entry : kEntries) {
        Copy(p, column(entry.offset), c.L(entry.line));
        if (entry.line == 68) Floor(p, column(entry.offset));
    }
    // Both sums are cleared first because the loop adds row by row. Rows with code 3 go to the
    // group at offset 89, the others to the one at 77.
    Store(p, column(77), 0.0);
    Store(p, column(89), 0.0);
    for (std::uint16_t row = 0; row < 5; ++row) {
        const CellRef sum = column(Lng(p, c.L(kCodeLines[row])) == 3 ? std::uint16_t{89} : std::uint16_t{77});
        Store(p, sum, Amt(p, sum) + c.A(static_cast<std::uint16_t>(31 + row)));
    }
    Copy(p, column(83), c.L(42));
}

// The ON tax on S with the rate, surtaxes and thresholds of the year.
void OntarioTax(const ForeignCopy& c, double s)
{
    FormPosition& p = c.p;
    const auto tab = [&](std::uint16_t line) { return Amt(p, {kTowtab, line}); };
    const double t = Cents(s * tab(101) * 0.01);
    const double u = Cents(AtLeastZero(t - tab(500)) * tab(102) * 0.01);
    const double v = Cents(AtLeastZero(t - tab(182)) * tab(39) * 0.01);
    c.Put(82, t + u + v);
}

void AlbertaTax(const ForeignCopy& c)
{
    FormPosition& p = c.p;
    c.Put(82, One(p, 26) + One(p, 24) + One(p, 5));
    c.Put(82, 0.01 * Amt(p, {kTowtab, 93}) * c.A(82));
    double t = AtLeastZero((c.A(82) - 3500.0) * Amt(p, {kTowtab, 94}) * 0.01);
    c.Floored(82, Other(p, kTowcrb, 3) - Other(p, kTowcrb, 5) + t + c.A(82));
    // The reduction shrinks by half of the tax and never exceeds the tax. With towcrb 12 at 500, a
    // tax of 600 is reduced by 200 to 400, while a tax of 200 would allow 400 and falls to zero.
    t = AtLeastZero(Other(p, kTowcrb, 12) - 0.5 * c.A(82));
    t = c.A(82) < t ? c.A(82) : t;
    c.Put(82, c.A(82) - t);
}

// Line 82 of a single-jurisdiction return: the spread-income line, the
// allocation line or the province's worksheet line.
struct SingleSource {
    std::int32_t code;
    std::uint16_t fat;
    std::uint16_t fac;
    std::uint16_t form;
    std::uint16_t line;
};

// The search stops at the first match, so a code should stand once across this table and the next.
// Codes 1, 2 and 5 are settled by the switch before either table is searched.
constexpr SingleSource kSingleSources[] = {
    {.code = 7, .fat = 112, .fac = 98, .form = kTowcrg, .line = 38},
    {.code = 8, .fat = 94, .fac = 86, .form = kTowtcn, .line = 5},
    {.code = 9, .fat = 76, .fac = 34, .form = kTowcri, .line = 16},
    {.code = 11, .fat = 132, .fac = 60, .form = kTowcrk, .line = 16},
};

// The province's worksheet line, then the spread-income line added.
struct AddedSource {
    std::int32_t code;
    std::uint16_t form;
    std::uint16_t line;
    std::uint16_t fat;
};

constexpr AddedSource kAddedSources[] = {
    {.code = 3, .form = kTowcrc, .line = 7, .fat = 55},
    {.code = 4, .form = kTowtcm, .line = 5, .fat = 54},
    {.code = 10, .form = kTowcrj, .line = 24, .fat = 49},
    {.code = 12, .form = kTowcrl, .line = 23, .fat = 58},
};

// Line 82 of a multiple-jurisdiction return: towmla's line in the
// minimum-tax case, towmlt's otherwise.
struct SharedSource {
    std::int32_t code;
    std::uint16_t mla;
    std::uint16_t mlt;
};

// clang-format off
constexpr SharedSource kSharedSources[] = {
    {.code = 1, .mla = 115, .mlt = 144},
    {.code = 2, .mla = 114, .mlt = 143},
    {.code = 3, .mla = 107, .mlt = 136},
    {.code = 4, .mla = 106, .mlt = 135},
    {.code = 7, .mla = 126, .mlt = 156},
    {.code = 8, .mla = 91, .mlt = 120},
    {.code = 9, .mla = 86, .mlt = 115},
    {.code = 10, .mla = 83, .mlt = 112},
    {.code = 11, .mla = 120, .mlt = 149},
    {.code = 12, .mla = 119, .mlt = 148},
};
// clang-format on

void SingleJurisdictionLine82(const ForeignCopy& c, std::int32_t code)
{
    FormPosition& p = c.p;
    // For the codes of the first table towfat 43 takes precedence, then a nonzero towfac 9, then
    // the worksheet line. For those of the second table the towfat line is added to the worksheet
    // line instead.
    const bool yes = Yes(p, {kTowfat, 43});
    const auto fat = [&](std::uint16_t line) { return Other(p, kTowfat, line); };
    const bool allocated = Other(p, kTowfac, 9) != 0.0;
    switch (code) {
        case 1:
            if (yes) {
                c.Put(82, fat(57) + fat(102) + fat(101));
            } else {
                c.CopyFrom(82, {kTowbct, 1});
                if (Other(p, kTowfac, 29) > 0.0) c.Put(82, Other(p, kTowfac, 102) + c.A(82));
            }
            return;
        case 2:
            AlbertaTax(c);
            if (yes) c.Put(82, fat(56) + c.A(82));
            return;
        case 5:
            if (yes)
                c.CopyFrom(82, {kTowfat, 84});
            else if (allocated)
                c.CopyFrom(82, {kTowfac, 39});
            else
                OntarioTax(c, One(p, 26) + One(p, 24) + One(p, 5));
            return;
        default:
            break;
    }
    for (const SingleSource& s : kSingleSources) {
        if (s.code == code) {
            if (yes)
                c.CopyFrom(82, {kTowfat, s.fat});
            else if (allocated)
                c.CopyFrom(82, {kTowfac, s.fac});
            else
                c.CopyFrom(82, {s.form, s.line});
            return;
        }
    }
    for (const AddedSource& s : kAddedSources) {
        if (s.code == code) {
            c.CopyFrom(82, {s.form, s.line});
            if (yes) c.Put(82, c.A(82) + fat(s.fat));
            return;
        }
    }
    // Codes found in neither the switch nor the tables, such as 6, get zero, so a value from an
    // earlier calculation does not linger.
    c.Put(82, 0.0);
}

void SharedJurisdictionLine82(const ForeignCopy& c, std::int32_t code)
{
    FormPosition& p = c.p;
    const bool minimum = Amt(p, {kTowmin, 108}) > Amt(p, {kTowmin, 107});
    if (code == 5) {
        const double base = minimum ? Other(p, kTowmla, 73) : Mlt(p, 65);
        OntarioTax(c, base + Mlt(p, 85) + Mlt(p, 86));
        return;
    }
    for (const SharedSource& s : kSharedSources) {
        if (s.code == code) {
            c.CopyFrom(82, minimum ? CellRef{kTowmla, s.mla} : CellRef{kTowmlt, s.mlt});
            return;
        }
    }
    c.Put(82, 0.0);
}

// Runs a chain body of the table, result not looked at.
void Run(FormPosition& p, CalcEntry entry)
{
    RunCalcBody(p, entry);
}

}  // namespace

long Calc_towstc(FormPosition& p)
{
    const auto total = [&](int group) {
        const auto first = static_cast<std::uint16_t>(6 + 6 * group);
        CopySum(p, {kTowstc, static_cast<std::uint16_t>(first + 5)}, kTowstc, first,
                static_cast<std::uint16_t>(first + 4));
    };
    for (int group = 0; group <= 12; ++group) total(group);
    total(14);
    total(13);

    const CellRef mark{kTowpip, 119};
    // The mark is derived afresh on each run: cleared, then set when one of the fifteen totals is
    // nonzero.
    StoreText(p, mark, "");
    for (int first : {0, 5, 10}) {
        bool any = false;
        for (int group = first; group < first + 5; ++group)
            any = any || Stc(p, static_cast<std::uint16_t>(11 + 6 * group)) != 0.0;
        if (any) StoreText(p, mark, "X");
    }
    int inUse = 0;
    for (std::uint16_t form = kToafta; form <= kToafte; ++form) {
        if (Amt(p, {form, 30}) != 0.0 || Amt(p, {form, 36}) != 0.0) ++inUse;
    }
    if (inUse == 1 && Ticked(p, mark)) StoreText(p, mark, "");
    return 0;
}

long Calc_toaftStep(FormPosition& p, std::uint16_t form, std::int32_t& counter)
{
    if (!IsCopyForm(form)) return 0;
    const ForeignCopy c{p, form};
    if (c.A(85) == 0.0) c.Put(85, 10.00);
    c.Put(53, 0.0);
    c.CopyFrom(48, {kTowmlt, 17});
    const std::int32_t code = ProvinceCode(p);
    if (code >= 0 && code <= 12) {
        std::int32_t line = 14 - code;
        if (line == 2)
            line = 14;
        else if (line == 3)
            line = 15;
        c.Put(48, c.A(48) - Mlt(p, static_cast<std::uint16_t>(line)));
    }
    counter = 0;
    // The row loop adds into these lines, so they have to start at zero.
    for (std::uint16_t line : {44, 50, 52, 62, 63}) c.Put(line, 0.0);

    for (std::uint16_t n = 3; n <= 7; ++n) {
        const std::int32_t rowCode = Lng(p, c.L(static_cast<std::uint16_t>(2 * n - 2)));
        // Cells of one row lie six apart: for n = 3 they are 13, 19, 25, 31 and 37. The five rows
        // of a column are adjacent, and the line after them holds the column's total.
        const auto col = [n](int k) { return static_cast<std::uint16_t>(n + 10 + 6 * (k - 1)); };
        if (rowCode == 0) {
            for (int k = 1; k <= 5; ++k) c.Put(col(k), 0.0);
        }
        if (rowCode == 1 || rowCode == 5) {
            // The base is raised to at least the amount in the second column, then the third
            // column gets what the fourth exceeds the rate on that base by. With a base of 1000
            // and 200 in the fourth, code 1 leaves 50 and code 5 at the default 10 per cent leaves
            // 100.
            Larger(p, c.L(col(1)), c.A(col(1)), c.A(col(2)));
            const double rate = rowCode == 1 ? 0.15 : 0.01 * c.A(85);
            c.Floored(col(3), c.A(col(4)) - rate * c.A(col(1)));
        } else {
            c.Put(col(1), 0.0);
            c.Put(col(3), 0.0);
        }
        if (rowCode != 3) c.Put(col(5), 0.0);
        if (rowCode == 1 || rowCode == 2 || rowCode == 5) {
            c.Put(52, c.A(col(2)) + c.A(52));
            c.Put(44, c.A(col(4)) + c.A(44));
        } else if (rowCode == 3) {
            c.Put(63, c.A(col(2)) + c.A(63));
            c.Put(62, c.A(col(4)) + c.A(62));
            c.Put(62, c.A(col(5)) + c.A(62));
            if (code == 6) c.Put(62, 55.0 * c.A(62) * 0.01);
        } else if (rowCode == 4) {
            c.Put(52, c.A(52) + c.A(col(2)));
            c.Put(50, c.A(50) + c.A(col(4)));
        }
    }
    for (std::uint16_t first : {13, 19, 25, 31, 37})
        CopySum(p, c.L(static_cast<std::uint16_t>(first + 5)), form, first, static_cast<std::uint16_t>(first + 4));
    c.CopyFrom(46, c.L(30));
    return 0;
}

long Calc_toaftFederalPart(FormPosition& p, std::uint16_t form, double secondLimit)
{
    if (!IsCopyForm(form)) return 0;
    const ForeignCopy c{p, form};
    const double b = AtLeastZero(secondLimit);
    const double x = Apportioned(p);
    if (c.A(64) > 0.0) {
        c.Put(70, c.A(69) * c.A(63) / c.A(64));
        c.Min(70, c.A(70), c.A(69));
        c.Put(70, SafeDivide(c.A(63) * x, Stc(p, 11)) + c.A(70));
    } else {
        c.Put(70, 0.0);
    }
    Floor(p, c.L(70));
    c.Put(71, c.A(69) - c.A(61));
    c.Floored(71, x + c.A(71));
    c.Min(72, c.A(62), c.A(70));
    c.Min(72, c.A(72), c.A(71));
    Floor(p, c.L(72));
    c.Put(73, c.A(62) - c.A(72));
    c.Put(74, c.A(72) + c.A(61));
    c.Put(75, c.A(68) + c.A(58));
    c.Floored(76, c.A(74) - c.A(75));
    c.Min(76, c.A(76), b);
    c.CopyFrom(77, c.L(51));
    c.CopyFrom(78, c.L(61));
    c.Floored(79, c.A(77) - c.A(78));
    c.CopyFrom(80, c.L(54));
    c.CopyFrom(47, c.L(55));
    c.Floored(81, c.A(47) - c.A(48));
    return 0;
}

long Calc_toaftProvincialPart(FormPosition& p, std::uint16_t form)
{
    if (!IsCopyForm(form)) return 0;
    const ForeignCopy c{p, form};
    const std::int32_t code = ProvinceCode(p);
    if (MultipleJurisdiction(p))
        SharedJurisdictionLine82(c, code);
    else
        SingleJurisdictionLine82(c, code);
    return 0;
}

long RerunCalcChain(FormPosition& p, std::uint16_t form, int ordinal, std::int32_t& counter)
{
    if (!IsCopyForm(form) || ordinal < 1 || ordinal > kForeignCopies) return 0;
    const ForeignCopy c{p, form};
    SummaryLines(c, ordinal);
    if (CheckUserInterrupt() != 0) return 1;

    using E = CalcEntry;
    for (E entry : {E::Calc_towcrc, E::Calc_townor, E::Calc_towmin}) Run(p, entry);
    Calc_towstc(p);
    Run(p, E::Calc_towotd);
    Run(p, E::Calc_towjacIncome);
    if (IsUnitRequested(p, 7)) Run(p, E::Calc_towcld);
    for (E entry : {E::Calc_towjacSecondStep, E::Calc_towjac, E::Calc_towone, E::Calc_towfac, E::Calc_towmlf,
                    E::Calc_towmlt, E::SelectProvincialTax, E::Calc_towmla, E::Calc_towmar, E::Calc_towsar})
        Run(p, entry);

    counter += c.A(53) > 0.0 ? 1 : 15;
    if (counter > 8) {
        double t = 2.50;
        const double d = Cents(c.A(93) - c.A(46) - c.A(53));
        if (d > 0.0 && d < t) counter += 15;
        t = Cents(t - t - t);
        if (d < 0.0 && d > t) counter += 15;
    }
    return 0;
}

long Calc_toaftCopy(FormPosition& p, std::uint16_t form, int ordinal, double firstLimit, double secondLimit,
                    std::int32_t& counter)
{
    if (!IsCopyForm(form)) return 0;
    const double first = AtLeastZero(firstLimit);
    // The copy's lines and towstc before a pass that another may follow (a
    // counter below 15 leaves room for one more), and the whole return
    // before a pass that follows one that left those lines as they were:
    // only a pass after which the whole return is unchanged ends the loop.
    // A return that still moves elsewhere (a cent that comes and goes, a
    // zero that changes sign) would pay for a record at every other pass:
    // the whole return is recorded once per copy at most.
    static ReturnCellRecord lines;
    // Both records are static and reused by successive calls. A comparison is made only in a pass
    // that has taken the same record, so contents left by an earlier copy are never consulted.
    static ReturnCellRecord whole;
    const std::uint16_t watched[] = {form, kTowstc};
    bool settling = false;
    bool wholeTried = false;
    // The counter is not reset here. Calc_toaftStep must have set it to zero for this copy, or a
    // value above 15 left by the previous copy would skip the loop altogether.
    while (counter <= 15) {
        const bool room = ForeignPassesEndEarly() && counter < 15;
        const bool wholeRecorded = room && settling && !wholeTried;
        wholeTried = wholeTried || wholeRecorded;
        if (wholeRecorded)
            whole.Take(p);
        else if (room && !wholeTried)
            lines.TakeForms(p, watched);
        const bool firstPass = counter == 0;
        // The order is fixed: each step reads lines the one before it has stored, and the last one
        // reruns the chain whose results the next pass starts from.
        PassLines(ForeignCopy{p, form}, first);
        Calc_toaftFederalPart(p, form, secondLimit);
        Calc_toaftProvincialPart(p, form);
        RerunCalcChain(p, form, ordinal, counter);
        if (CheckUserInterrupt() != 0) return 1;
        // Each pass reads only the return and this copy's limits: after a
        // pass that changed nothing, every further pass would change
        // nothing, and only the counter would move.
        if (wholeRecorded && counter <= 15 && whole.Matches(p)) break;
        settling = room && !wholeRecorded && !wholeTried && lines.Matches(p);
        // A copy without a foreign amount whose first pass leaves it one
        // more pass (line 53 not positive) is done after its first pass.
        if (ForeignPassesEndEarly() && firstPass && counter == 15 && !ForeignCopyHoldsAmount(p, form)) break;
    }
    // Runs once the passes are over; an interrupted copy returns before reaching it.
    if (IsExactly(p, {kTowfat, 43}, "Y")) Calc_towfat(p);
    return 0;
}

// Copies are worked in ascending order because each one's limits depend on what the earlier ones
// used.
long Calc_toaftCopies(FormPosition& p)
{
    Store(p, {kToafta, 55}, 0.0);
    Store(p, {kToafta, 56}, 0.0);
    std::int32_t counter = 0;
    for (int k = 1; k <= kForeignCopies; ++k) {
        const auto form = static_cast<std::uint16_t>(kToafta - 1 + k);
        // A copy without codes is passed over and keeps its lines. The first one also takes part
        // when one of its column totals 24, 36 or 42 is nonzero.
        bool takesPart = HasCodes(p, form);
        if (k == 1)
            takesPart =
                takesPart || Amt(p, {form, 36}) != 0.0 || Amt(p, {form, 42}) != 0.0 || Amt(p, {form, 24}) != 0.0;
        if (!takesPart) continue;
        // The bases are read again for each copy, since the chain run for an earlier copy
        // recomputes towone and towmlt.
        double firstBase = One(p, 7);
        double secondBase = One(p, 11);
        if (MultipleJurisdiction(p)) {
            firstBase = Mlt(p, 91);
            secondBase = Mlt(p, 108) + Mlt(p, 107);
        }
        Calc_toaftStep(p, form, counter);
        double earlierFirst = 0.0;
        double earlierSecond = 0.0;
        for (std::uint16_t earlier = kToafta; earlier < form; ++earlier) {
            earlierFirst += Amt(p, {earlier, 58});
            earlierSecond += Amt(p, {earlier, 76});
        }
        const double firstLimit = Cents(firstBase - earlierFirst);
        const double secondLimit = Cents(secondBase - earlierSecond);
        Calc_toaftCopy(p, form, k, firstLimit, secondLimit, counter);
    }
    return 0;
}

}  // namespace quillon
