// The second farming statement's posting: the summary column, the
// whole-dollar table, the coded lines in the order of their amount cells and
// the code ranges of each side, first match winning. No Qt; cells through
// the cell library.
#include "statements/farming_posting.h"

#include "core/cells/cell_library.h"
#include "engine/amount_helpers.h"
#include "engine/rule_cells.h"
#include "statements/farming_common.h"

namespace quillon::statements {

namespace {

// A run of codes lo..hi and the accumulator it adds to.
struct CodeRange {
    std::int32_t lo, hi;
    std::uint16_t accumulator;
};

constexpr CodeRange kIncomeCodes[] = {
    {9, 9, 458},     {15, 15, 458},   {42, 42, 458},   {1, 56, 475},    {60, 143, 474},  {147, 148, 472},
    {159, 231, 383}, {232, 237, 457}, {238, 238, 289}, {257, 257, 289}, {240, 241, 475}, {243, 255, 474},
    {256, 256, 383}, {263, 268, 475}, {269, 269, 62},  {270, 270, 475}, {319, 319, 291}, {310, 328, 289},
    {330, 334, 295}, {335, 335, 292}, {336, 339, 281}, {341, 341, 381}, {350, 356, 293}, {400, 400, 266},
    {403, 409, 266}, {411, 411, 266}, {401, 402, 268}, {410, 410, 268}, {412, 412, 268}, {418, 418, 268},
    {423, 423, 268}, {428, 428, 268}, {413, 431, 266}, {435, 435, 270}, {432, 436, 268}, {445, 446, 268},
    {437, 454, 266}, {455, 458, 268},
};

constexpr CodeRange kExpenseCodes[] = {
    {1, 237, 433},   {330, 356, 407}, {400, 400, 262}, {403, 409, 262}, {415, 417, 262}, {422, 422, 262},
    {401, 421, 263}, {515, 515, 254}, {516, 517, 253}, {518, 518, 258}, {520, 521, 421}, {522, 522, 264},
    {524, 524, 263}, {526, 526, 234}, {527, 527, 260}, {528, 528, 257},
};

// Coded lines: `count` amount cells from `amount` on, `step` apart, whose
// code cells run from `code` on, one apart; in increasing amount cell order.
struct CodedLines {
    std::uint16_t amount;
    std::uint16_t count;
    std::uint16_t step;
    std::uint16_t code;
    bool codeIsText;
    bool expense;
};

constexpr CodedLines kCodedLines[] = {
    {13, 10, 1, 361, true, false}, {24, 2, 1, 374, true, false},  {26, 1, 1, 391, true, false},
    {27, 1, 1, 465, true, false},  {28, 3, 1, 371, true, false},  {31, 2, 1, 466, true, false},
    {33, 1, 1, 464, true, false},  {36, 2, 1, 393, true, false},  {39, 1, 1, 134, true, false},
    {40, 1, 1, 397, true, false},  {46, 1, 1, 372, true, true},   {47, 1, 1, 373, true, true},
    {48, 1, 1, 466, true, true},   {50, 1, 1, 464, true, true},   {51, 1, 1, 371, true, true},
    {52, 1, 1, 467, true, true},   {67, 3, 1, 399, false, true},  {127, 1, 1, 395, false, true},
    {133, 1, 1, 396, false, true}, {136, 1, 1, 398, false, true}, {208, 9, 3, 361, true, true},
    {282, 2, 1, 374, true, true},  {284, 1, 1, 391, true, true},  {285, 1, 1, 465, true, true},
    {384, 1, 1, 370, true, true},  {385, 2, 1, 393, true, true},  {388, 1, 1, 134, true, true},
    {389, 1, 1, 397, true, true},
};

// Whole-dollar cells: target := the whole dollars of the sum of up to three
// amounts (0: none; no amount at all gives 0).
struct WholeDollarCell {
    std::uint16_t target;
    std::uint16_t amounts[3];
};

constexpr WholeDollarCell kWholeDollars[] = {
    {233, {176}},
    {234, {182}},
    {249, {275, 61, 202}},
    {250, {271}},
    {251, {274}},
    {252, {23}},
    {253, {7, 174}},
    {254, {256}},
    {255, {272, 273}},
    {257, {183}},
    {258, {175}},
    {259, {53, 235}},
    {260, {}},
    {261, {278}},
    {262, {}},
    {263, {181}},
    {264, {179}},
    {265, {276, 277}},
    {266, {}},
    {267, {}},
    {268, {}},
    {270, {}},
    {281, {287, 269, 230}},
    {286, {290}},
    {289, {}},
    {291, {163}},
    {292, {}},
    {293, {}},
    {294, {148}},
    {295, {}},
    {381, {145}},
    {382, {142}},
    {383, {}},
    {407, {143, 146, 149}},
    {421, {177, 178}},
};

// Accumulators that start the coded lines at 0.
constexpr std::uint16_t kClearedAccumulators[] = {472, 474, 475, 433, 62, 436, 457, 458, 44};

// The whole dollars of an amount, toward zero. The sum is first taken to the
// cent it stands for, so that 12.30 + 0.70 is 13 however the binary sum falls.
std::int32_t WholeDollars(double amount)
{
    return SaturateToLong(RoundToCents(amount));
}

std::int32_t CodeOf(const Sheet& c, std::uint16_t cell, bool isText)
{
    if (!isText) return c.L(cell);
    FormCell code = MakeLongCell(0);
    StoreLongFromText(TextIn(c[cell]), code);
    return LongOf(code);
}

bool IsMainForm(std::uint16_t form)
{
    return form == 28 || form == 70;
}
bool IsTwinForm(std::uint16_t form)
{
    return form == 395 || form == 396;
}

void PostColumn(const Sheet& c, const Sheet& t, std::uint16_t form, int k)
{
    t.CopyText(k, c[4]);
    const FormCell* net = c.A(345) != 0.0 ? c[345] : c[321];
    if (IsMainForm(form)) {
        const bool prorated = c.L(502) == 2;
        t.Copy(k + 5, prorated ? c[508] : c[300]);
        t.Copy(k + 11, prorated ? c[509] : net);
        t.CopyLong(k + 25, c[2]);
        t.CopyLong(k + 32, c[3]);
        if (form == 28) {
            t.CopyLong(k + 62, c[502]);
            t.Copy(2 * k + 117, c[504]);
            t.Copy(2 * k + 118, c[507]);
        }
    } else {
        t.Copy(5 * k + 71, c[300]);
        t.Copy(5 * k + 72, net);
        t.CopyLong(5 * k + 69, c[2]);
        t.CopyLong(5 * k + 70, c[3]);
    }
}

void PostWholeDollars(FormPosition& position, const Sheet& c)
{
    FormCell rounded = MakeAmountCell(0.0);
    StoreAmount(rounded, c.A(390) + c.A(279));
    StoreWholeDollars(position, c[231], &rounded);
    for (const WholeDollarCell& cell : kWholeDollars) {
        double sum = 0.0;
        for (std::uint16_t n : cell.amounts) sum += n ? c.A(n) : 0.0;
        c.StoreLong(cell.target, WholeDollars(sum));
        if (cell.target == 281) c.StoreLong(281, WholeDollars(c.A(34) + c.A(35) + c.L(281)));
    }
    for (std::uint16_t n : kClearedAccumulators) c.StoreLong(n, 0);
}

}  // namespace

std::uint16_t AccumulatorOfCode(std::int32_t code, bool expense)
{
    const auto rows = expense ? std::span<const CodeRange>(kExpenseCodes) : std::span<const CodeRange>(kIncomeCodes);
    for (const CodeRange& row : rows) {
        if (code >= row.lo && code <= row.hi) return row.accumulator;
    }
    return 0;
}

long DispatchFieldChange(FormPosition& position, const FormCell* code, const FormCell* amount, const FormCell* side,
                         const FormCell* statementForm)
{
    const std::uint16_t form = FormOfCell(statementForm);
    const std::uint16_t accumulator = AccumulatorOfCode(LongIn(code), LongIn(side) != 0);
    if (accumulator == 0 || (!IsMainForm(form) && !IsTwinForm(form))) return 0;
    const Sheet c = CurrentSheet(form, position.currentSet);
    c.StoreLong(accumulator, WholeDollars(c.L(accumulator) + AmountIn(amount)));
    return 0;
}

long PostToafraSummary(FormPosition& position, const FormCell* statementForm, const FormCell* summaryForm,
                       const std::uint16_t* column)
{
    const std::uint16_t form = FormOfCell(statementForm);
    const std::optional<int> k = FarmingColumn(column);
    if (!k || (!IsMainForm(form) && !IsTwinForm(form))) return 0;
    const Sheet c = CurrentSheet(form, position.currentSet);
    if (!c.copy) return 0;
    // 1.
    c.CopyLong(437, CurrentSheet(kTowidt, position.currentSet)[31]);
    // 2.
    PostColumn(c, CurrentSheet(FormOfCell(summaryForm), position.currentSet), form, *k);
    // 3., 4.
    PostWholeDollars(position, c);
    // 5., 6.
    const FormCell expense = MakeLongCell(1);
    const FormCell income = MakeLongCell(0);
    for (const CodedLines& lines : kCodedLines) {
        for (int i = 0; i < lines.count; ++i) {
            const FormCell code = MakeLongCell(CodeOf(c, static_cast<std::uint16_t>(lines.code + i), lines.codeIsText));
            DispatchFieldChange(position, &code, c[lines.amount + i * lines.step], lines.expense ? &expense : &income,
                                statementForm);
        }
    }
    // 7.
    const Sheet towidt = CurrentSheet(kTowidt, position.currentSet);
    if (IsYesCell(towidt[121]))
        c.CopyText(496, towidt[IsFrench() ? 75 : 122]);
    else
        c.Text(496, "");
    return 0;
}

}  // namespace quillon::statements
