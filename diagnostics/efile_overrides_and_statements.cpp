// The last body of the electronic-filing error checks: the record against
// the worksheet and a few others, the overridden cells of the filing forms,
// the count of income-statement lines, the statement summary rows, and at
// the end the no-error marks cleared for the groups that failed.
#include "diagnostics/efile_checks.h"

#include "core/cells/cell_library.h"
#include "core/model/form_model.h"
#include "engine/rule_cells.h"
#include "core/model/form_numbers.h"

namespace quillon {

using namespace forms;

namespace efile {

namespace {

// The first override message of the toasaa copies and the last line of its
// own; later copies share the last one.
constexpr std::uint16_t kFirstCopyOverride = 354;
constexpr std::uint16_t kLastCopyOverride = 359;

// Reads the stored integer cell of toaefs, so the checks below judge an overridden field by the
// user's value.
std::int32_t Long(FormPosition& p, std::uint16_t n)
{
    return Lng(p, {kToaefs, n});
}

// Pairs (i, j) of amount cells of a statement summary worksheet: i from
// first to last, j = i + offset.
struct StatementPairs {
    std::uint16_t form;
    std::uint16_t first;
    std::uint16_t last;
    std::uint16_t offset;
};

// An offset joins the two amounts of one line: towrnt 12 goes with 25 and 20 with 33. Forms whose
// lines stand in two blocks take two entries, and a new line needs its own range here to be
// counted.
constexpr StatementPairs kStatementPairs[] = {
    {.form = kTowbus, .first = 6, .last = 10, .offset = 6},   {.form = kTowbus, .first = 18, .last = 19, .offset = 3},
    {.form = kTowcom, .first = 4, .last = 4, .offset = 5},    {.form = kTowcom, .first = 5, .last = 6, .offset = 5},
    {.form = kTowfrm, .first = 6, .last = 10, .offset = 6},   {.form = kTowfrm, .first = 18, .last = 20, .offset = 3},
    {.form = kTowfis, .first = 6, .last = 10, .offset = 6},   {.form = kTowfis, .first = 18, .last = 20, .offset = 3},
    {.form = kTowprf, .first = 6, .last = 10, .offset = 6},   {.form = kTowprf, .first = 18, .last = 19, .offset = 3},
    {.form = kTowrnt, .first = 12, .last = 20, .offset = 13},
};

// The statement lines of the return: pairs in which either amount is set.
int StatementLineCount(FormPosition& p)
{
    int n = 0;
    for (const StatementPairs& pairs : kStatementPairs) {
        for (std::uint16_t i = pairs.first; i <= pairs.last; ++i) {
            const std::uint16_t j = static_cast<std::uint16_t>(i + pairs.offset);
            // A line counts once even when both amounts are set, and a negative amount counts too.
            // With towbus.6 = 100 and towbus.12 = 40, n grows by 1.
            if (Amt(p, {pairs.form, i}) != 0.0 || Amt(p, {pairs.form, j}) != 0.0) ++n;
        }
    }
    return n;
}

// Field 141 is filled from towefl.33 by Identification. Equal counts pass; only a surplus of
// worksheet lines raises the message.
bool MoreLinesThanCounted(FormPosition& p)
{
    return StatementLineCount(p) > Long(p, 141);
}
bool MoreThanSixLines(FormPosition& p)
{
    return StatementLineCount(p) > 6;
}

// The worksheet total t only decides whether the check applies. The comparison itself is between
// record field 29 and fields 48 to 51.
bool InterestAboveSlips(FormPosition& p)
{
    const double t = RoundToCents(Amt(p, {kTowint, 39}) + Amt(p, {kTowint, 37}) + Sum(p, kTowint, 32, 35));
    // The four fields are added in 64 bits, so the addition can't overflow; the narrowing comes in
    // the comparison below.
    const std::int64_t s = std::int64_t{Long(p, 48)} + Long(p, 49) + Long(p, 50) + Long(p, 51);
    return t > 0.0 && Long(p, 29) > static_cast<std::int32_t>(s);
}

// The ceiling of the refundable credit, each step rounded to cents.
bool CreditAboveCeiling(FormPosition& p)
{
    if (!IsYesCell(CellOn(p, {kTowefl, 58}))) return false;
    // With towegt.23 = 25000 and towefl.82 = 5000, c is 20000. If towefl.154 is 30000, c becomes
    // 10000, and towtab.18 = 2 then gives 200. The added dollar makes the ceiling 201, so 173 is
    // reported from 201.01 up. Both differences are held at 0 or more.
    double c = RoundToCents(Amt(p, {kTowegt, 23}) - Amt(p, {kTowefl, 82}));
    c = c < 0.0 ? 0.0 : c;
    c = RoundToCents(Amt(p, {kTowefl, 154}) - c);
    c = c < 0.0 ? 0.0 : c;
    c = RoundToCents(Amt(p, {kTowtab, 18}) * 10.0 * c * 0.001);
    c = RoundToCents(c + 1.0);
    return Amt(p, {kToaefs, 173}) > c;
}

// The same constant is the towefl cell number read at the end of CheckEfileOverridesAndStatements.
constexpr std::uint16_t kB = kSecondGroupErrors;

// A row gives the message number, the group mark or 0, and its condition, either as rule text or
// as a function with the text left empty. The numbers are not ascending: 287 follows 291, and 20
// stands between 312 and 315.
constexpr Check kBeforeRows[] = {
    {268, kB, "toaefs.326 != 0 and toaefs.149 = 0"},
    {269, kB, "toaefs.149 < toaefs.326"},
    {272, kB, "toaefs.200 != 0 and toaefs.39 = 0 and toaefs.123 = 0"},
    {273, kB,
     "toaefs.128 != 0 and toaefs.25 = 0 and toaefs.35 = 0 and toaefs.39 = 0 and toaefs.147 = 0 and toaefs.22 = 0"},
    {274, kB, "toaefs.41 = 0 and toaefs.416 = 0"},
    {276, kB, "toaefs.23 != 0 and toaefs.321 = 7"},
    {277, kB, "towtab.6 < 65 and toaefs.321 = 7"},
    {278, kB, "equal(toaefs.7, \"MB\") and toaefs.201 = 0 and (toaefs.433 != 0 or toaefs.437 != 0)"},
    {279, kB, "toaefs.198 != 0.0 and toaefs.174 = 0.0 and toaefs.219 = 0.0"},
    {280, 0, "always"},
    {281, 0, "always"},
    {282, 0, "always"},
    {283, 0, "always"},
    {284, 0, "always"},
    {286, 0, "always"},
    {288, 0, "overridden(towefl, 1..270)"},
    {289, 0, "overridden(toaefs, 1..479)"},
    {291, 0, "overridden(toaefa, 1..86)"},
    {287, 0, "yes(towidt.101) and (toaefs.309 = 0.0 or toaefs.310 = 0.0 or toaefs.470 = 0)"},
    {290, 0, "", &InterestAboveSlips},
    {294, 0, "towjac.228 > 0.0 and toaefs.35 != 0 and towefl.96 = 0.0"},
    {295, 0, "towjac.228 > 0.0 and toaefs.36 != 0 and towefl.98 = 0.0"},
    {296, 0, "towjac.228 > 0.0 and toaefs.37 != 0 and towefl.100 = 0.0"},
    {297, 0, "towjac.228 > 0.0 and toaefs.38 != 0 and towefl.102 = 0.0"},
    {298, 0, "towjac.228 > 0.0 and toaefs.39 != 0 and towefl.104 = 0.0"},
    {299, 0, "towjac.228 > 0.0 and toaefs.40 != 0 and towefl.106 = 0.0"},
    {300, 0, "toaefs.121 > 0 and toaefs.133 = 0"},
    {302, 0, "toaefs.147 != 0 and toaefs.154 = 0"},
    {303, 0, "toaefs.147 != 0 and toaefs.128 = 0"},
    {304, 0, "toaefs.149 != 0 and toaefs.326 = 0"},
    {310, 0,
     "toaefs.357 = 1 and ((towcrd.45 != 0.0 and equal(toaefs.7, \"MB\")) or (towcre.4 != 0.0 and equal(toaefs.7, "
     "\"ON\")))"},
    {312, 0, "", &MoreLinesThanCounted},
    {20, kFirstGroupErrors, "", &MoreThanSixLines},
    {315, 0, "toaefs.249 = 7"},
    {316, 0, "", &CreditAboveCeiling},
    {317, 0,
     "yes(towddr.2) and not ticked(towddr.3) and not ticked(towddr.4) and not ticked(towddr.6) and "
     "blank(towddr, 7..9) and blank(towddr, 24..26)"},
    {318, 0, "always"},
    {319, 0, "always"},
    {320, 0, "always"},
    {321, 0, "always"},
    {322, 0, "always"},
};

// The list is built on the first call and then shared by the run and by
// OverridesAndStatementsProblems, so both see the same rows.
const CheckList& BeforeRows()
{
    static const CheckList list(kBeforeRows);
    return list;
}

// The integer cell of statement row k kept on towefl.
constexpr std::uint16_t kRowCells[6] = {16, 17, 23, 38, 40, 41};

// Three separate passes keep the messages in number order: 323 to 328 for all six rows, then 329
// to 334, then 335 to 340.
void StatementRowChecks(FormPosition& p, std::uint16_t flag)
{
    auto efl = [&](int n) { return Lng(p, {kTowefl, static_cast<std::uint16_t>(n)}); };
    for (int k = 0; k < 6; ++k) {
        // The row's text stands in towefl 165 to 170; its numbers stand in kRowCells, 48 to 53 and
        // 68 to 73.
        const bool described = !TextIn(CellOn(p, {kTowefl, static_cast<std::uint16_t>(165 + k)})).empty();
        if (!described && (efl(kRowCells[k]) != 0 || efl(48 + k) != 0 || efl(68 + k) != 0))
            Raise(p, flag, static_cast<std::uint16_t>(323 + k), 0);
    }
    for (int k = 0; k < 6; ++k) {
        // Two zeros are equal as well, hence the test for a set value first.
        if (efl(48 + k) != 0 && efl(48 + k) == efl(68 + k)) Raise(p, flag, static_cast<std::uint16_t>(329 + k), 0);
    }
    for (int k = 0; k < 6; ++k) {
        // The multiplication is unsigned so that a huge cell value wraps instead of overflowing a
        // signed integer.
        const std::int32_t share = static_cast<std::int32_t>(100u * static_cast<std::uint32_t>(efl(kRowCells[k])));
        // With a row cell of 60, 48 + k holding 150 and 68 + k holding 50, the result is 6000 /
        // 100 = 60 percent and the message is raised. Exactly 80 passes, as do zero and negative
        // results.
        const double divisor = static_cast<double>(efl(48 + k)) - static_cast<double>(efl(68 + k));
        const double percent = RoundToCents(SafeDivide(static_cast<double>(share), divisor));
        if (percent > 0.0 && percent < 80.0) Raise(p, flag, static_cast<std::uint16_t>(335 + k), 0);
    }
}

// One message per overridden toasaa copy, counted over the copy list.
void SummaryCopyOverrides(FormPosition& p, std::uint16_t flag)
{
    FormSlot* slot = p.currentSet ? FormSlotOf(kToasaa, *p.currentSet) : nullptr;
    if (slot == nullptr) return;
    // The loop moves the slot's current copy, so its number is kept here and put back at the end.
    const std::uint16_t previous = CurrentCopyNumber(*slot);
    int i = 0;
    for (FormCopy* copy = FirstCopy(*slot); copy != nullptr; copy = NextCopy(*copy, *slot), ++i) {
        // AnyCellOverridden is given no copy number, so the copy must be made current before the
        // test.
        SelectCopy(CopyNumberOf(*copy), *slot);
        if (AnyCellOverridden(p, kToasaa, 1, 220) != 0) {
            // i advances for copies without overrides too, so the message tells the copy's place
            // in the list. The third copy gives 356; the seventh would give 360 and is held at
            // 359.
            const int message = kFirstCopyOverride + i;
            Raise(p, flag, static_cast<std::uint16_t>(message > kLastCopyOverride ? kLastCopyOverride : message), 0);
        }
    }
    if (previous != 0) SelectCopy(previous, *slot);
}

}  // namespace

// Hands on the problems the check list reports about its own rows, without running them against a
// return.
std::vector<std::string> OverridesAndStatementsProblems()
{
    return BeforeRows().problems();
}

}  // namespace efile

// Runs the table first, then the row checks and the toaasa copies, and looks at the group marks
// last. The result is 0 whatever was raised, so a caller can't learn the outcome from it.
std::int32_t CheckEfileOverridesAndStatements(FormPosition& position, std::uint16_t flag)
{
    using namespace efile;
    BeforeRows().Run(position, flag);
    StatementRowChecks(position, flag);
    SummaryCopyOverrides(position, flag);
    // These three messages have no condition and are raised on each run.
    for (std::uint16_t n : {351, 352, 353}) Raise(position, flag, n, 0);
    auto mark = [&](std::uint16_t n) { return CellOn(position, {kTowefl, n}); };
    // A clean mark is emptied only when its group's error mark is ticked; otherwise it stays as it
    // was.
    if (IsTickedCell(mark(kFirstGroupErrors))) StoreTextInto(mark(kFirstGroupClean), "");
    if (IsTickedCell(mark(kSecondGroupErrors))) StoreTextInto(mark(kSecondGroupClean), "");
    return 0;
}

}  // namespace quillon
