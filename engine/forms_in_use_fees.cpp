// Fee and count lines of the forms-in-use summary: two tables walked by one
// function each, and the total accumulated in its fixed order.
#include "engine/forms_in_use_fees.h"

#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "engine/rule_cells.h"

#include <array>
#include <cstdint>

namespace quillon {

namespace {

using namespace forms;

// Fills the fee lines of toadbl and adds them up. Calc_toadblFromTowdft goes through one table and
// gives each form in use its price from towdft, and each other form 0. Calc_toadblStatementPart
// goes through a second table of quantity times price lines and then sums both kinds of line into
// the total. The two share only the cells of toadbl, so the first has to run before the second, or
// the total is built from old fees.
struct FeeRow {
    std::uint16_t form;     // the worksheet whose applicability decides
    std::uint16_t feeLine;  // toadbl
    std::uint16_t price;    // towdft
};

// clang-format off
constexpr std::array<FeeRow, 50> kFeeRows{{
    {.form = kTowfac, .feeLine = 127, .price = 156},
    {.form = kTowfat, .feeLine = 126, .price = 155},
    {.form = kTowfit, .feeLine = 160, .price = 189},
    {.form = kTowgst, .feeLine = 162, .price = 191},
    {.form = kTowins, .feeLine = 211, .price = 242},
    {.form = kTowint, .feeLine = 98, .price = 127},
    {.form = kTowinv, .feeLine = 163, .price = 192},
    {.form = kTowitc, .feeLine = 140, .price = 169},
    {.form = kTowjac, .feeLine = 61, .price = 90},
    {.form = kTowlos, .feeLine = 164, .price = 193},
    {.form = kTowlsc, .feeLine = 165, .price = 194},
    {.form = kTowlsf, .feeLine = 113, .price = 354},
    {.form = kTowmar, .feeLine = 115, .price = 144},
    {.form = kTowmed, .feeLine = 97, .price = 126},
    {.form = kTowmin, .feeLine = 130, .price = 159},
    {.form = kTowmla, .feeLine = 131, .price = 160},
    {.form = kTowmlf, .feeLine = 145, .price = 174},
    {.form = kTowmlt, .feeLine = 144, .price = 173},
    {.form = kTownor, .feeLine = 147, .price = 176},
    {.form = kTownti, .feeLine = 84, .price = 113},
    {.form = kTowoet, .feeLine = 128, .price = 157},
    {.form = kTowoex, .feeLine = 138, .price = 353},
    {.form = kTowone, .feeLine = 87, .price = 116},
    {.form = kTowotd, .feeLine = 67, .price = 96},
    {.form = kTowoti, .feeLine = 66, .price = 95},
    {.form = kTowotp, .feeLine = 64, .price = 93},
    {.form = kTowovr, .feeLine = 146, .price = 175},
    {.form = kTowpen, .feeLine = 167, .price = 196},
    {.form = kTowrex, .feeLine = 132, .price = 161},
    {.form = kTowrip, .feeLine = 174, .price = 203},
    {.form = kTowrpi, .feeLine = 65, .price = 94},
    {.form = kTowrpp, .feeLine = 173, .price = 202},
    {.form = kTowrpt, .feeLine = 142, .price = 171},
    {.form = kTowrss, .feeLine = 168, .price = 197},
    {.form = kTowsar, .feeLine = 119, .price = 148},
    {.form = kTowsev, .feeLine = 103, .price = 277},
    {.form = kTowsix, .feeLine = 99, .price = 128},
    {.form = kTowssf, .feeLine = 104, .price = 357},
    {.form = 360, .feeLine = 106, .price = 139},  // known by number only
    {.form = kTowstc, .feeLine = 161, .price = 190},
    {.form = kTowsum, .feeLine = 216, .price = 247},
    {.form = kTowtia, .feeLine = 122, .price = 151},
    {.form = kTowtks, .feeLine = 124, .price = 153},
    {.form = kTowtre, .feeLine = 89, .price = 118},
    {.form = kTowtrn, .feeLine = 156, .price = 185},
    {.form = kTowtsa, .feeLine = 73, .price = 102},
    {.form = kTowtsl, .feeLine = 74, .price = 103},
    {.form = kTowtsm, .feeLine = 79, .price = 108},
    {.form = kTowtwo, .feeLine = 88, .price = 117},
    {.form = kTowtxd, .feeLine = 69, .price = 98},
}};
// clang-format on

struct CountRow {
    std::uint16_t result;    // amount line
    std::uint16_t quantity;  // long line
    std::uint16_t price;     // amount line
};

// In the order the lines are computed; the rows given as "line i from lines
// i + m and i + n" are written out.
// clang-format off
constexpr std::array<CountRow, 38> kCountRows{{
    {.result = 70, .quantity = 397, .price = 311},
    {.result = 71, .quantity = 398, .price = 312},
    {.result = 72, .quantity = 399, .price = 313},
    {.result = 75, .quantity = 402, .price = 316},
    {.result = 76, .quantity = 403, .price = 317},
    {.result = 77, .quantity = 404, .price = 318},
    {.result = 78, .quantity = 405, .price = 319},
    {.result = 80, .quantity = 407, .price = 321},
    {.result = 81, .quantity = 408, .price = 322},
    {.result = 82, .quantity = 409, .price = 323},
    {.result = 83, .quantity = 410, .price = 324},
    {.result = 85, .quantity = 411, .price = 325},
    {.result = 86, .quantity = 412, .price = 326},
    {.result = 159, .quantity = 223, .price = 489},
    {.result = 172, .quantity = 224, .price = 314},
    {.result = 175, .quantity = 413, .price = 327},
    {.result = 176, .quantity = 414, .price = 328},
    {.result = 171, .quantity = 225, .price = 320},
    {.result = 182, .quantity = 448, .price = 371},
    {.result = 183, .quantity = 449, .price = 372},
    {.result = 466, .quantity = 476, .price = 465},
    {.result = 471, .quantity = 477, .price = 470},
    {.result = 395, .quantity = 393, .price = 394},
    {.result = 406, .quantity = 396, .price = 401},
    {.result = 229, .quantity = 227, .price = 228},
    {.result = 187, .quantity = 422, .price = 336},
    {.result = 188, .quantity = 423, .price = 337},
    {.result = 189, .quantity = 424, .price = 338},
    {.result = 190, .quantity = 425, .price = 339},
    {.result = 191, .quantity = 426, .price = 340},
    {.result = 192, .quantity = 427, .price = 341},
    {.result = 193, .quantity = 428, .price = 342},
    {.result = 198, .quantity = 433, .price = 347},
    {.result = 199, .quantity = 434, .price = 348},
    {.result = 204, .quantity = 439, .price = 353},
    {.result = 205, .quantity = 440, .price = 354},
    {.result = 210, .quantity = 445, .price = 249},
    {.result = 221, .quantity = 454, .price = 369},
}};
// clang-format on

// The steps added to the total after its first sum (lines 41..99), in
// order; each step adds one or two ranges of lines and is rounded once.
struct TotalStep {
    std::uint16_t first, last;
    std::uint16_t alsoFirst = 0, alsoLast = 0;  // 0: none
};

constexpr std::array<TotalStep, 13> kTotalSteps{{
    {.first = 101, .last = 105},
    {.first = 115, .last = 177, .alsoFirst = 113, .alsoLast = 113},
    {.first = 181, .last = 183},
    {.first = 187, .last = 194},
    {.first = 198, .last = 200},
    {.first = 204, .last = 206},
    {.first = 210, .last = 221},
    {.first = 456, .last = 464},
    {.first = 466, .last = 466, .alsoFirst = 471, .alsoLast = 471},
    {.first = 309, .last = 309},
    {.first = 226, .last = 226, .alsoFirst = 370, .alsoLast = 370},
    {.first = 229, .last = 229, .alsoFirst = 395, .alsoLast = 395},
    {.first = 406, .last = 406, .alsoFirst = 495, .alsoLast = 495},
}};

// Lies outside every summed range; if a range included it, the running total would be added to
// itself.
constexpr std::uint16_t kTotalLine = 455;

// A quantity line as a 32-bit count: a long line as it is, a line kept as an
// amount truncated toward zero (saturating).
std::int32_t QuantityIn(const FormCell* cell)
{
    if (cell == nullptr) return 0;
    // An amount of 2.9 counts as 2 and -2.9 as -2, so a fraction of a copy is never charged.
    return cell->type == CellType::kAmount ? SaturateToLong(cell->amount) : LongIn(cell);
}

}  // namespace

// Writes every fee line of the table on each run. The else branch matters as much as the copy:
// without the 0, a form no longer in use would keep its earlier fee and stay in the total.
long Calc_toadblFromTowdft(FormPosition& position)
{
    for (const FeeRow& row : kFeeRows) {
        // Any value other than 0 counts as in use; the value itself does not scale the fee, which
        // is the plain price.
        if (PrintFormatEntryValue(position, row.form) != 0)
            Copy(position, {kToadbl, row.feeLine}, {kTowdft, row.price});
        else
            Store(position, {kToadbl, row.feeLine}, 0.0);
    }
    return 0;
}

long Calc_toadblStatementPart(FormPosition& position)
{
    // All result lines are stored before the summing starts, because the ranges below read them
    // back from the form. No row uses another row's result as its quantity or price.
    for (const CountRow& row : kCountRows) {
        const double quantity = static_cast<double>(QuantityIn(CellOn(position, {kToadbl, row.quantity})));
        Store(position, {kToadbl, row.result}, quantity * Amt(position, {kToadbl, row.price}));
    }
    // The range 41 to 99 mixes fee lines of the first table, such as 61, with result lines of the
    // second, such as 70.
    const FormCell first = AmountCell(Sum(position, kToadbl, 41, 99));
    // Replaces the total instead of adding to it, so a repeated run starts afresh and does not
    // build on the previous total.
    CopyInto(CellOn(position, {kToadbl, kTotalLine}), &first);
    for (const TotalStep& step : kTotalSteps) {
        double addition = Sum(position, kToadbl, step.first, step.last);
        if (step.alsoFirst != 0) addition += Sum(position, kToadbl, step.alsoFirst, step.alsoLast);
        // Reads the total back from its cell, so each step builds on the stored, rounded value of
        // the step before; merging or reordering steps could move the last cent.
        Store(position, {kToadbl, kTotalLine}, Amt(position, {kToadbl, kTotalLine}) + addition);
    }
    return 0;
}

}  // namespace quillon
