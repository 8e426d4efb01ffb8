// The review's dependant and statement checks, its third body: messages 251 to 370 and 914 to 937, with
// the dependant loop of message 928 (relationship of each dependant with an
// amount) and the statement copy loops (one message per qualifying copy,
// numbered by the line its parent links it from).
#include "diagnostics/review_checks.h"

#include "calc/personal/towidt.h"
#include "core/cells/cell_library.h"
#include "diagnostics/report_stream.h"
#include "diagnostics/review_support.h"
#include "core/model/form_numbers.h"

namespace quillon {

using namespace forms;

namespace {

// Messages 251 to 276 and 914 to 921.
constexpr CheckRow kChecksBeforeDependants[] = {
    {251, "towemp.15 != 0.0"},
    {252, "towdep.309 < towdep.37 and towjac.269 != 0.0"},
    {253, "towjac.57 > 0.0 and towjac.66 > 0.0"},
    {254, "towpip.42 < 40 and toatim.36 != 0.0"},
    {255, "not blank(towtab, 554..558)"},
    {256, "towidt.31 = 13 and towidt.32 = 0 and towjac.54 > 0.0"},
    {257, "towtsh.6 > 0.0"},
    {259, "towmed.40 = 2 and towidt.36 = 0"},
    {260, "towmed.40 = 2 and towidt.36 != 0"},
    {261, "towcap.180 != 0.0"},
    {262, "ticked(towdep.413)"},
    {263, "ticked(towdep.419)"},
    {264, "towtre.83 > 0.0"},
    {265, "ticked(towtab.216) and towtab.524 = 6 and towemp.17 != 0.0 and towemp.20 != 0.0"},
    {266, "ticked(towpip.128)"},
    {267, "towcap.32 > 0.0 and towcil.15 = 0.0 and towcil.17 = 0.0"},
    {268, "towcap.1 != 0"},
    {269, "toatim.53 != 0.0 and toatim.51 != 0.0"},
    {270, "towidt.34 != 0 and towdis.8 != 0.0"},
    {271, "towpip.130 < towjac.41"},
    {272, "towpip.130 < towjac.42"},
    {273, "towidt.31 = 8 and towtcn.21 > 0.0 and towidt.36 != 0"},
    {274, "towidt.31 = 8 and towtcn.21 > 0.0 and ticked(towidt.78)"},
    {275, "towidt.31 = 8 and towtcn.21 > 0.0 and towidt.26 not in {1, 6} and towdep.56 = 0 and towtab.6 < 19"},
    {276, "towtab.50 != 0.0"},
    {914, "towjac.54 > 0.0 and ticked(towidt.79) and towidt.77 < day(1995-04-27)"},
    {915, "towone.27 > 0.0 and ticked(towidt.79) and towidt.77 < day(1995-04-27)"},
    {916, "towone.27 > 0.0 and ticked(towidt.80) and towidt.77 > day(1995-04-27)"},
    {917, "#297.97 > 0.0 and ticked(towidt.79) and towidt.77 < day(1995-04-27)"},
    {919, "towern.2 > 0.0 and (towern.7 > 0.0 or towern.14 > 0.0) and towern.5 > towern.1"},
    {920, "towrip.1 < towrip.38"},
    {921, "towrip.31 - towrip.35 - towrip.38 + towrip.3 + towrip.33 + towrip.2 < towrip.5"},
};

// Messages 932, 937 and 277 to 312.
constexpr CheckRow kChecksBeforeStatements[] = {
    {932, "ticked(towcld.1) and spouse and ticked(other towcld.1) and towjac.31 != 0.0 and other towjac.31 != 0.0"},
    {937, "towidt.26 in {3, 4} and towidt.81 != 0 and towjac.76 != 0.0"},
    {277, "always"},
    {278, "always"},
    {279, "always"},
    {280, "towjac.71 != 0.0 and towjac.326 = 0.0"},
    {281, "towidt.31 in {13, 14} and not blank(towlos, 14..17)"},
    {282, "towjac.77 > 0.0 and towidt.26 in {1, 6} and towone.4 > towone.3 and towdep.257 > 0.0"},
    {283, "towlos.186 != 0.0"},
    {284,
     "towfac.7 != 0.0 and towone.19 < towtab.86 and towfac.9 = 0.0 and not ticked(towidt.78) and not ticked(towidt.79) "
     "and ticked(towidt.80)"},
    {285, "towrpt.29 != 0.0 and towjac.275 = 0.0 and towtab.6 < 71"},
    {286, "towtia.40 != 0.0"},
    {287, "towone.30 < towone.39"},
    {288, "towtia.34 != 0.0 and towtia.32 != 0.0"},
    {289, "towjac.111 < towjac.78 and towjac.106 != 0.0"},
    {290, "towrip.24 != 0.0"},
    {291, "towidt.26 in {1, 6} and towtsg.13 != 0.0 and towone.4 > towone.3"},
    {292, "towpen.19 < 1000.0 and towrpt.9 > 0.0 and towrpi.5 > 0.0"},
    {293, "towjac.111 < towjac.78 and towjac.135 != 0.0"},
    {295, "towjac.122 = 0.0 and towjac.86 != 0.0"},
    {296, "towtia.37 != 0.0 and (towidt.31 < 13 or towidt.31 = 15)"},
    {297, "towitc.66 != 0.0 and towitc.70 = 0.0"},
    {298, "towjac.122 = 0.0 and towjac.84 != 0.0"},
    {299, "towjac.275 != 0.0 and towjac.111 < towjac.78"},
    {300, "towjac.135 != 0.0 and towjac.109 < towtab.85"},
    {301, "towjac.326 != 0.0 and towjac.71 = 0.0"},
    {302, "(towidt.31 < 13 or towidt.31 = 15) and towtia.23 != 0.0"},
    {303, "towtia.29 != 0.0 and (towidt.31 < 13 or towidt.31 = 15)"},
    {304, "towidt.26 not in {1, 6} and towjac.3 != 0.0 and towjac.66 = 0.0"},
    {305, "towjac.24 = 0.0 and towdis.34 != 0.0"},
    {306, "towrip.30 > towrip.26 and towjac.124 != 0.0 and towrip.29 != 99.0"},
    {307, "towjac.111 < 0.0 and towjac.135 != 0.0"},
    {308, "towidt.36 != 0"},
    {309, "yes(towidt.82) and towdec.8 != 0.0"},
    {310, "towtsc.25 > 0.0 and towjac.42 > 0.0"},
    {311, "towtre.14 < 0.0 or towtre.15 < 0.0"},
    {312, "towtia.17 > 0.0 and towjac.275 > 0.0 and towtia.16 = 0.0"},
};

// Messages 345 to 370.
constexpr CheckRow kChecksAfterStatements[] = {
    {345, "towins.35 = 0.0 and towins.41 != 0.0 and towins.6 > towins.7"},
    {346, "spouse and towidt.26 in {1, 6} and towcre.12 != 0.0 and other towcre.12 != 0.0"},
    {347, "towins.1 != 0.0 and towins.41 < towins.40 and empty(towins.3)"},
    {348, "towtab.6 >= 71 and towrip.10 != 0.0"},
    {349, "towdep.7 >= day(1924-01-01) and towrip.19 != 0.0"},
    {350, "towidt.31 = 6 and towmlt.16 != 0.0"},
    {351, "towidt.31 in {13, 14} and towmlt.8 != 0.0 and towjac.13 != 0.0"},
    {352, "towidt.31 = 2 and towjac.109 < 10982.0"},
    {353, "towjac.207 != 0.0 and towone.3 < towone.4"},
    {354, "toatim.35 < toatim.53"},
    {355, "towern.44 != 0.0"},
    {356, "towjac.108 != 0.0"},
    {357, "towlos.29 != 0.0 or towlos.33 != 0.0"},
    {358, "towmin.124 != 0.0"},
    {359, "towtab.6 > 64 and towtab.524 not in {13, 14} and towjac.283 = 0.0 and towjac.387 < 11000.0"},
    {360, "towdep.300 != 0.0 and towdep.301 != 0.0"},
    {361,
     "towjac.204 != 0.0 and towidt.26 in {1, 6} and towjac.205 > towjac.204 and towdep.257 > 0.0 and towpip.91 < "
     "towjac.204"},
    {362,
     "towjac.209 != 0.0 and towidt.26 in {1, 6} and towone.4 > towone.3 and towdep.299 = 0.0 and towdon.155 != 0.0 and "
     "towdep.257 != 0.0"},
    {363, "towjac.89 > towjac.77"},
    {364, "towcld.137 = 1"},
    {365, "towdep.298 != 0.0 and towdep.299 != 0.0 and towdep.402 > 250.0"},
    {367, "towidt.26 = 5 and towjac.73 > 0.0 and towone.4 > towone.3"},
    {368, "towidt.31 not in {13, 14} and towjac.27 > 0.0 and towjac.26 > towjac.51"},
    {369, "ticked(towdep.225)"},
    {370, "towidt.36 != 0 and towdon.161 != 0.0"},
};

// Hands out the table that runs ahead of the dependant loop. It is built from its rows on the
// first call and then reused, both by the body and by the problem list at the end.
const CheckTable& BeforeDependants()
{
    static const CheckTable table(kChecksBeforeDependants);
    return table;
}

// The rows between the two loops. They are kept apart from the first table so that the lines for
// message 928 come after 921 and before 932.
const CheckTable& BeforeStatements()
{
    static const CheckTable table(kChecksBeforeStatements);
    return table;
}

// The rows that follow the statement loops. Because they read current copies, they depend on those
// loops having put each form's current copy back.
const CheckTable& AfterStatements()
{
    static const CheckTable table(kChecksAfterStatements);
    return table;
}

// Finds cell n on the form's current copy, or null when the form is absent or n is out of range.
// The result points into the set itself, so it is good only while that copy stays in place.
const FormCell* CurrentCell(const FormSet& set, std::uint16_t form, long n)
{
    const FormCopy* copy = FindFormCopy(form, 0, set);
    // The index is a signed long because callers compute it from cell contents. The negative case
    // is caught here, before the cast below would turn it into a huge unsigned index.
    if (copy == nullptr || n < 0 || n >= copy->cellCount()) return nullptr;
    return &copy->cells[static_cast<std::size_t>(n)];
}

// Reads an amount where a missing form or cell counts as 0.0. The loops rely on this: an absent
// amount is passed over like an empty one, and an absent towtab.8 gives a limit of 0.0.
double AmountAt(const FormSet& set, std::uint16_t form, long n)
{
    const FormCell* cell = CurrentCell(set, form, n);
    return cell != nullptr ? AmountOf(*cell) : 0.0;
}

// Message 928 for each of the ten dependant rows of towcld with an amount
// whose relationship (in towdep, at the row the dependant's number points
// to) is 6, 7, 10 or 11 and whose amount in towdep is above towtab.8. A
// number that points outside towdep is passed over.
void DependantLoop(FormPosition& position, const FormSet& set)
{
    for (long i = 1; i <= 10; ++i) {
        // The rows are six cells apart, with one extra cell to step over after the fifth. Row 1 is
        // cell 60, row 5 is cell 84, row 6 is cell 91 (90 plus 1) and row 10 is cell 115.
        const long row = 6 * (i + 9) + (i > 5 ? 1 : 0);
        // Zero and negative amounts leave the row out before its dependant number is looked up.
        if (!(AmountAt(set, kTowcld, row) > 0.0)) continue;
        // The dependant numbers lie side by side in cells 178 to 187, one for each row, without
        // the gap that the amounts have.
        const FormCell* number = CurrentCell(set, kTowcld, 177 + i);
        if (number == nullptr) continue;
        // Each dependant takes 18 cells in towdep. Number 1 gives cell 45 for the relationship and
        // number 2 gives cell 63. A number of -2 gives -9, which CurrentCell answers with null.
        const long k = 18L * LongOf(*number) + 27;
        const FormCell* word = CurrentCell(set, kTowdep, k);
        // The amount stands six cells after the relationship, so for dependant 1 it is cell 51.
        // Both cells must exist before either is used.
        const FormCell* amount = CurrentCell(set, kTowdep, k + 6);
        if (word == nullptr || amount == nullptr) continue;
        // A scratch cell outside the return receives the code, so turning the relationship word
        // into a number changes nothing on the forms. It starts at 0, which is none of the four
        // values tested below.
        FormCell code = MakeLongCell(0);
        RelationshipCode(position, code, *word);
        const std::int32_t relationship = LongOf(code);
        // An amount equal to towtab.8 does not qualify; it must be larger. The message is appended
        // once for every row that passes, so two such dependants give two equal lines.
        if ((relationship == 6 || relationship == 7 || relationship == 10 || relationship == 11) &&
            AmountOf(*amount) > AmountAt(set, kTowtab, 8))
            ReportPutCode(928, 0);
    }
}

// One statement form of the copy loops: the cell tested on each copy and
// the message, the parent line plus `offset` (or `offset` alone).
struct StatementLoop {
    // The form whose copies are visited.
    std::uint16_t form;
    // A value other than 0.0 in this cell, negative ones included, makes the copy qualify.
    std::uint16_t testCell;
    // With byLine set this is added to the number of the parent's cell: offset 288 and a link from
    // cell 10 give message 298. Otherwise it is the message itself.
    long offset;
    // False means that the parent link is not looked up at all, so a copy without a parent still
    // gets its message.
    bool byLine;
};
// The order of the entries is the order of the messages in the report. The entries for kToafra and
// kToafrd share offset 299, so copies of either form linked from the same cell number give the
// same message.
constexpr StatementLoop kStatementLoops[] = {
    {.form = kToapra, .testCell = 40, .offset = 288, .byLine = true},
    {.form = kToabua, .testCell = 35, .offset = 293, .byLine = true},
    {.form = kToacoa, .testCell = 74, .offset = 324, .byLine = false},
    {.form = kToafra, .testCell = 342, .offset = 299, .byLine = true},
    {.form = kToafrd, .testCell = 190, .offset = 299, .byLine = true},
    {.form = kToafia, .testCell = 79, .offset = 304, .byLine = true},
};

// While towjac.214 is 0.0, one message per statement copy whose test cell
// is not 0.0. A copy without a parent link has no line and is passed over.
void StatementLoops(FormSet& set)
{
    for (const StatementLoop& loop : kStatementLoops) {
        // Each copy is made the current one while the function runs on it. That is why AmountAt,
        // which reads only the current copy, sees the test cell of the copy being visited.
        review::ForEachCopy(set, loop.form, [&](std::uint16_t copy) {
            // This return leaves only the lambda, so the walk goes on with the next copy. A value
            // in towjac.214 silences every copy of all six forms.
            if (AmountAt(set, kTowjac, 214) != 0.0 || AmountAt(set, loop.form, loop.testCell) == 0.0) return;
            if (!loop.byLine) {
                // Writes 324 for each qualifying kToacoa copy, so the same line can appear several
                // times.
                review::PutComputedMessage(loop.offset);
                return;
            }
            // The parent is looked up only after the copy has qualified. An empty result means
            // nothing links to the copy, and no number can be worked out for it.
            if (const std::optional<Location> parent = review::FirstParentKey(set, loop.form, copy))
                review::PutComputedMessage(parent->cell + loop.offset);
        });
    }
}

}  // namespace

// Appends a message number that was calculated and not written out in a table. A number outside 0
// to 65535 is dropped without a message.
void review::PutComputedMessage(long message)
{
    // The range is tested before the cast because the stream holds 16-bit numbers: 65536 would
    // otherwise wrap to 0 and print an unrelated line.
    if (message >= 0 && message <= 0xFFFF) ReportPutCode(static_cast<std::uint16_t>(message), 0);
}

// Runs the third body: table, dependant loop, table, statement loops, table. Moving a step moves
// its lines in the report.
std::int32_t CollectDependantAndStatementChecks(FormPosition& position)
{
    const CheckSides sides = SidesOf(position);
    BeforeDependants().Run(sides);
    // Takes the position as well as the set because RelationshipCode needs it.
    DependantLoop(position, sides.set);
    BeforeStatements().Run(sides);
    // The set comes from the position here because the loops need one they may change while they
    // move the current copy.
    StatementLoops(*position.currentSet);
    AfterStatements().Run(sides);
    return 0;
}

// Lists the rows of all three tables that do not compile. The two loops are plain code and have
// nothing to add.
std::vector<std::string> review::DependantAndStatementProblems()
{
    return CollectProblems({&BeforeDependants(), &BeforeStatements(), &AfterStatements()});
}

}  // namespace quillon
