// The second farming statement's posting: the summary column, the
// whole-dollar table, the coded lines in the order of their amount cells and
// the code ranges of each side, first match winning. Cells through
// the cell library.
#include "statements/farming_posting.h"

#include "core/cells/cell_library.h"
#include "engine/amount_helpers.h"
#include "engine/rule_cells.h"
#include "statements/farming_common.h"

namespace quillon::statements {

using namespace forms;

namespace {

// A run of codes lo..hi and the accumulator it adds to.
struct CodeRange {
    // Both ends are inclusive. Ranges may overlap, and then the row standing first decides, so a
    // narrow exception must stay above the wide range it cuts into.
    std::int32_t lo, hi;
    // A cell number on the statement, not an amount.
    std::uint16_t accumulator;
};

// clang-format off
constexpr CodeRange kIncomeCodes[] = {
    {.lo = 9, .hi = 9, .accumulator = 458},
    {.lo = 15, .hi = 15, .accumulator = 458},
    {.lo = 42, .hi = 42, .accumulator = 458},
    {.lo = 1, .hi = 56, .accumulator = 475},
    {.lo = 60, .hi = 143, .accumulator = 474},
    {.lo = 147, .hi = 148, .accumulator = 472},
    {.lo = 159, .hi = 231, .accumulator = 383},
    {.lo = 232, .hi = 237, .accumulator = 457},
    {.lo = 238, .hi = 238, .accumulator = 289},
    {.lo = 257, .hi = 257, .accumulator = 289},
    {.lo = 240, .hi = 241, .accumulator = 475},
    {.lo = 243, .hi = 255, .accumulator = 474},
    {.lo = 256, .hi = 256, .accumulator = 383},
    {.lo = 263, .hi = 268, .accumulator = 475},
    {.lo = 269, .hi = 269, .accumulator = 62},
    {.lo = 270, .hi = 270, .accumulator = 475},
    {.lo = 319, .hi = 319, .accumulator = 291},
    {.lo = 310, .hi = 328, .accumulator = 289},
    {.lo = 330, .hi = 334, .accumulator = 295},
    {.lo = 335, .hi = 335, .accumulator = 292},
    {.lo = 336, .hi = 339, .accumulator = 281},
    {.lo = 341, .hi = 341, .accumulator = 381},
    {.lo = 350, .hi = 356, .accumulator = 293},
    {.lo = 400, .hi = 400, .accumulator = 266},
    {.lo = 403, .hi = 409, .accumulator = 266},
    {.lo = 411, .hi = 411, .accumulator = 266},
    {.lo = 401, .hi = 402, .accumulator = 268},
    {.lo = 410, .hi = 410, .accumulator = 268},
    {.lo = 412, .hi = 412, .accumulator = 268},
    {.lo = 418, .hi = 418, .accumulator = 268},
    {.lo = 423, .hi = 423, .accumulator = 268},
    {.lo = 428, .hi = 428, .accumulator = 268},
    {.lo = 413, .hi = 431, .accumulator = 266},
    {.lo = 435, .hi = 435, .accumulator = 270},
    {.lo = 432, .hi = 436, .accumulator = 268},
    {.lo = 445, .hi = 446, .accumulator = 268},
    {.lo = 437, .hi = 454, .accumulator = 266},
    {.lo = 455, .hi = 458, .accumulator = 268},
};
// clang-format on

// clang-format off
constexpr CodeRange kExpenseCodes[] = {
    {.lo = 1, .hi = 237, .accumulator = 433},
    {.lo = 330, .hi = 356, .accumulator = 407},
    {.lo = 400, .hi = 400, .accumulator = 262},
    {.lo = 403, .hi = 409, .accumulator = 262},
    {.lo = 415, .hi = 417, .accumulator = 262},
    {.lo = 422, .hi = 422, .accumulator = 262},
    {.lo = 401, .hi = 421, .accumulator = 263},
    {.lo = 515, .hi = 515, .accumulator = 254},
    {.lo = 516, .hi = 517, .accumulator = 253},
    {.lo = 518, .hi = 518, .accumulator = 258},
    {.lo = 520, .hi = 521, .accumulator = 421},
    {.lo = 522, .hi = 522, .accumulator = 264},
    {.lo = 524, .hi = 524, .accumulator = 263},
    {.lo = 526, .hi = 526, .accumulator = 234},
    {.lo = 527, .hi = 527, .accumulator = 260},
    {.lo = 528, .hi = 528, .accumulator = 257},
};
// clang-format on

// Coded lines: `count` amount cells from `amount` on, `step` apart, whose
// code cells run from `code` on, one apart; in increasing amount cell order.
struct CodedLines {
    // Line i takes amount cell `amount` + i x `step` and code cell `code` + i. The row of 208 with
    // 9 lines and step 3 pairs 208 with 361, 211 with 362 and, last, 232 with 369.
    std::uint16_t amount;
    std::uint16_t count;
    std::uint16_t step;
    std::uint16_t code;
    // Says how the code cell is read: its text turned into a number, or its long value directly.
    bool codeIsText;
    // Chooses the range table: the same code can lead to different accumulators on the two sides,
    // as 400 goes to 266 for income and 262 for expenses.
    bool expense;
};

// Income and expense rows share code cells, so one code can post two amounts: cell 361 codes
// income cell 13 and expense cell 208. The tenth expense line, coded by cell 370, has a row to
// itself because its amount is in cell 384, not in 235 where the step of 3 would lead.
constexpr CodedLines kCodedLines[] = {
    {.amount = 13, .count = 10, .step = 1, .code = 361, .codeIsText = true, .expense = false},
    {.amount = 24, .count = 2, .step = 1, .code = 374, .codeIsText = true, .expense = false},
    {.amount = 26, .count = 1, .step = 1, .code = 391, .codeIsText = true, .expense = false},
    {.amount = 27, .count = 1, .step = 1, .code = 465, .codeIsText = true, .expense = false},
    {.amount = 28, .count = 3, .step = 1, .code = 371, .codeIsText = true, .expense = false},
    {.amount = 31, .count = 2, .step = 1, .code = 466, .codeIsText = true, .expense = false},
    {.amount = 33, .count = 1, .step = 1, .code = 464, .codeIsText = true, .expense = false},
    {.amount = 36, .count = 2, .step = 1, .code = 393, .codeIsText = true, .expense = false},
    {.amount = 39, .count = 1, .step = 1, .code = 134, .codeIsText = true, .expense = false},
    {.amount = 40, .count = 1, .step = 1, .code = 397, .codeIsText = true, .expense = false},
    {.amount = 46, .count = 1, .step = 1, .code = 372, .codeIsText = true, .expense = true},
    {.amount = 47, .count = 1, .step = 1, .code = 373, .codeIsText = true, .expense = true},
    {.amount = 48, .count = 1, .step = 1, .code = 466, .codeIsText = true, .expense = true},
    {.amount = 50, .count = 1, .step = 1, .code = 464, .codeIsText = true, .expense = true},
    {.amount = 51, .count = 1, .step = 1, .code = 371, .codeIsText = true, .expense = true},
    {.amount = 52, .count = 1, .step = 1, .code = 467, .codeIsText = true, .expense = true},
    {.amount = 67, .count = 3, .step = 1, .code = 399, .codeIsText = false, .expense = true},
    {.amount = 127, .count = 1, .step = 1, .code = 395, .codeIsText = false, .expense = true},
    {.amount = 133, .count = 1, .step = 1, .code = 396, .codeIsText = false, .expense = true},
    {.amount = 136, .count = 1, .step = 1, .code = 398, .codeIsText = false, .expense = true},
    {.amount = 208, .count = 9, .step = 3, .code = 361, .codeIsText = true, .expense = true},
    {.amount = 282, .count = 2, .step = 1, .code = 374, .codeIsText = true, .expense = true},
    {.amount = 284, .count = 1, .step = 1, .code = 391, .codeIsText = true, .expense = true},
    {.amount = 285, .count = 1, .step = 1, .code = 465, .codeIsText = true, .expense = true},
    {.amount = 384, .count = 1, .step = 1, .code = 370, .codeIsText = true, .expense = true},
    {.amount = 385, .count = 2, .step = 1, .code = 393, .codeIsText = true, .expense = true},
    {.amount = 388, .count = 1, .step = 1, .code = 134, .codeIsText = true, .expense = true},
    {.amount = 389, .count = 1, .step = 1, .code = 397, .codeIsText = true, .expense = true},
};

// Whole-dollar cells: target := the whole dollars of the sum of up to three
// amounts (0: none; no amount at all gives 0).
struct WholeDollarCell {
    std::uint16_t target;
    // Entries left out of a row are 0 and add nothing. A row with no amounts still matters: it
    // sets its target back to 0 before the coded lines add to it.
    std::uint16_t amounts[3];
};

// clang-format off
constexpr WholeDollarCell kWholeDollars[] = {
    {.target = 233, .amounts = {176}},
    {.target = 234, .amounts = {182}},
    {.target = 249, .amounts = {275, 61, 202}},
    {.target = 250, .amounts = {271}},
    {.target = 251, .amounts = {274}},
    {.target = 252, .amounts = {23}},
    {.target = 253, .amounts = {7, 174}},
    {.target = 254, .amounts = {256}},
    {.target = 255, .amounts = {272, 273}},
    {.target = 257, .amounts = {183}},
    {.target = 258, .amounts = {175}},
    {.target = 259, .amounts = {53, 235}},
    {.target = 260, .amounts = {}},
    {.target = 261, .amounts = {278}},
    {.target = 262, .amounts = {}},
    {.target = 263, .amounts = {181}},
    {.target = 264, .amounts = {179}},
    {.target = 265, .amounts = {276, 277}},
    {.target = 266, .amounts = {}},
    {.target = 267, .amounts = {}},
    {.target = 268, .amounts = {}},
    {.target = 270, .amounts = {}},
    {.target = 281, .amounts = {287, 269, 230}},
    {.target = 286, .amounts = {290}},
    {.target = 289, .amounts = {}},
    {.target = 291, .amounts = {163}},
    {.target = 292, .amounts = {}},
    {.target = 293, .amounts = {}},
    {.target = 294, .amounts = {148}},
    {.target = 295, .amounts = {}},
    {.target = 381, .amounts = {145}},
    {.target = 382, .amounts = {142}},
    {.target = 383, .amounts = {}},
    {.target = 407, .amounts = {143, 146, 149}},
    {.target = 421, .amounts = {177, 178}},
};
// clang-format on

// Accumulators that start the coded lines at 0.
constexpr std::uint16_t kClearedAccumulators[] = {472, 474, 475, 433, 62, 436, 457, 458, 44};

// The whole dollars of an amount, toward zero. The sum is first taken to the
// cent it stands for, so that 12.30 + 0.70 is 13 however the binary sum falls.
std::int32_t WholeDollars(double amount)
{
    // Rounding must come before the cut: a binary sum just under 13 would otherwise lose a whole
    // dollar. A true 12.99 still gives 12.
    return SaturateToLong(RoundToCents(amount));
}

std::int32_t CodeOf(const Sheet& c, std::uint16_t cell, bool isText)
{
    if (!isText) return c.L(cell);
    // The scratch cell starts at 0, a code that lies in no range of either table, so a line left
    // at 0 posts nothing.
    FormCell code = MakeLongCell(0);
    StoreLongFromText(TextIn(c[cell]), code);
    return LongOf(code);
}

bool IsMainForm(std::uint16_t form)
{
    // Takes in the main forms of this statement's two pairs only; 71 and 398 follow the other
    // farming statement and are turned away by the posting.
    return form == kToafra || form == 70;  // 70: the second pair's main form
}
bool IsTwinForm(std::uint16_t form)
{
    return form == kToafrf || form == 396;  // 396: the second pair's twin
}

// The cells of the second farming statement's rest of the year (the
// proration itself has its own steps).
constexpr YearEndCells kToafraRestOfYear{.incomeFrom = 300,
                                         .income = 503,
                                         .net = 504,
                                         .daysAfter = 505,
                                         .daysIn = 404,
                                         .incomeExtra = 506,
                                         .netExtra = 507,
                                         .incomeTotal = 508,
                                         .netTotal = 509};

// Only the first pair's main form posts its choice and the pair.
void PostColumn(const Sheet& c, const Sheet& t, std::uint16_t form, int k)
{
    // Cell 345 replaces cell 321 as the net whenever it is not 0.0, negative amounts included.
    const FormCell* net = c.A(345) != 0.0 ? c[345] : c[321];
    // The kind is dereferenced unchecked, which holds because the caller has already limited
    // `form` to the four forms FarmingKindOf knows here.
    PostSummaryColumn(t, c, *FarmingKindOf(form), k, IsMainForm(form), c.L(502) == 2, net, kToafraRestOfYear,
                      {.name = 4, .codeAt = form == kToafra ? 62 : 0, .pairAt = 117});
}

void PostWholeDollars(FormPosition& position, const Sheet& c)
{
    FormCell rounded = MakeAmountCell(0.0);
    // The two amounts are added before the whole dollars are taken, so their cents count together.
    StoreAmount(rounded, c.A(390) + c.A(279));
    StoreWholeDollars(position, c[231], &rounded);
    // No amount cell in the table is also a target, so the order of the rows does not change the
    // result.
    for (const WholeDollarCell& cell : kWholeDollars) {
        double sum = 0.0;
        for (std::uint16_t n : cell.amounts) sum += n ? c.A(n) : 0.0;
        c.StoreLong(cell.target, WholeDollars(sum));
        // Cell 281 is cut twice, and the order shows in the result: 10.80 from its table amounts
        // becomes 10, then 5.50 and 1.20 from cells 34 and 35 make 16.70, stored as 16. A single
        // sum of 17.50 would give 17.
        if (cell.target == 281) c.StoreLong(281, WholeDollars(c.A(34) + c.A(35) + c.L(281)));
    }
    // The coded lines add to what a cell holds, so a repeated posting would count them twice
    // without a fresh start. Each accumulator in the two code tables is either a whole-dollar
    // target above or in this list; a new one must join one of them.
    for (std::uint16_t n : kClearedAccumulators) c.StoreLong(n, 0);
}

}  // namespace

// Income code 9 meets its own row and gives 458, while 10 falls through to 1..56 and gives 475.
// Likewise 435 gives 270 but 434 gives 268, and expense code 414 gives 263 but 415 gives 262.
std::uint16_t AccumulatorOfCode(std::int32_t code, bool expense)
{
    const auto rows = expense ? std::span<const CodeRange>(kExpenseCodes) : std::span<const CodeRange>(kIncomeCodes);
    for (const CodeRange& row : rows) {
        if (code >= row.lo && code <= row.hi) return row.accumulator;
    }
    // A code in a gap, such as income code 57, has no accumulator. The dispatcher takes 0 as "post
    // nothing", so 0 can't serve as a real accumulator cell.
    return 0;
}

long DispatchFieldChange(FormPosition& position, const FormCell* code, const FormCell* amount, const FormCell* side,
                         const FormCell* statementForm)
{
    const std::uint16_t form = FormOfCell(statementForm);
    // Any side other than 0 counts as expense.
    const std::uint16_t accumulator = AccumulatorOfCode(LongIn(code), LongIn(side) != 0);
    if (accumulator == 0 || (!IsMainForm(form) && !IsTwinForm(form))) return 0;
    const Sheet c = CurrentSheet(form, position.currentSet);
    // Cents are dropped at each line, not at the end: 10.60 posted twice to an empty accumulator
    // gives 10, then 20.60 cut to 20, where the plain sum 21.20 would give 21. With amounts of
    // mixed sign the result can therefore depend on the order of the lines.
    c.StoreLong(accumulator, WholeDollars(c.L(accumulator) + AmountIn(amount)));
    return 0;
}

// The order of the steps matters: whole dollars set the starting values, and only then do the
// coded lines add to them. An unknown form, a column outside 1 to 5 or a missing statement copy
// returns 0 before anything is stored.
long PostToafraSummary(FormPosition& position, const FormCell* statementForm, const FormCell* summaryForm,
                       const std::uint16_t* column)
{
    const std::uint16_t form = FormOfCell(statementForm);
    const std::optional<int> k = FarmingColumn(column);
    if (!k || (!IsMainForm(form) && !IsTwinForm(form))) return 0;
    const Sheet c = CurrentSheet(form, position.currentSet);
    if (!c.copy) return 0;
    c.CopyLong(437, CurrentSheet(kTowidt, position.currentSet)[31]);
    // 2. The column to the summary.
    PostColumn(c, CurrentSheet(FormOfCell(summaryForm), position.currentSet), form, *k);
    // 3., 4. Whole dollars.
    PostWholeDollars(position, c);
    // 5., 6. Each coded line to its income or expense line.
    const FormCell expense = MakeLongCell(1);
    // The two constant cells stand in for the side operand, since the dispatcher takes its
    // operands as cells.
    const FormCell income = MakeLongCell(0);
    for (const CodedLines& lines : kCodedLines) {
        for (int i = 0; i < lines.count; ++i) {
            // The code is read anew for each line and wrapped in a long cell, so text and long
            // code cells reach the dispatcher in the same shape.
            const FormCell code = MakeLongCell(CodeOf(c, static_cast<std::uint16_t>(lines.code + i), lines.codeIsText));
            // Amounts go over with their cents; the dispatcher does the cut after adding. It looks
            // up the current copy of the same form again, so the current copy must not change
            // during the loop.
            DispatchFieldChange(position, &code, c[lines.amount + i * lines.step], lines.expense ? &expense : &income,
                                statementForm);
        }
    }
    // 7. The preparer's text in the program's language, when the identification asks for it.
    const Sheet towidt = CurrentSheet(kTowidt, position.currentSet);
    // Without a yes the cell is emptied, so a text from an earlier run does not remain. With one,
    // French takes cell 75 and any other language cell 122.
    if (IsYesCell(towidt[121]))
        c.CopyText(496, towidt[IsFrench() ? 75 : 122]);
    else
        c.Text(496, "");
    return 0;
}

}  // namespace quillon::statements
