// The transcript's groups in order: conditional blocks as code, the plain
// copies and the provincial cells as tables of {target, form, source}. No
// Qt; cells only through the cell library and the engine's shared rules.
#include "calc/series_a/towtks.h"

#include "calc/series_b/road_rules.h"
#include "core/cells/cell_library.h"
#include "engine/amount_helpers.h"
#include "core/model/form_numbers.h"

#include <initializer_list>

namespace quillon {

namespace {

using namespace road;

using namespace forms;

// Fills the kTowtks form of one position from cells of other forms, with the position as the only
// state its steps share. Calc_towtks takes the groups in order: deposit texts, groups that depend
// on a condition, fixed copies, then the cells of the province. When a condition fails, the
// group's cells are zeroed, emptied or given another source, so an earlier run's values don't
// linger. The source forms must already be calculated, because their cells are read as they stand.
CellRef Tks(std::uint16_t n)
{
    return {kTowtks, n};
}

// towtks cell := a cell of another form.
struct Copied {
    std::uint16_t target;
    std::uint16_t form;
    std::uint16_t source;
};

// N is deduced from the array, so a table can grow by a row without a count to update.
template <std::size_t N>
void CopyAll(FormPosition& p, const Copied (&rows)[N])
{
    for (const Copied& row : rows) Copy(p, Tks(row.target), {row.form, row.source});
}

// The first row puts cell 104 of kTowtre into cell 67 here. Sources and targets lie on different
// forms, so no row reads what another has written.
constexpr Copied kFromTowtre[] = {
    {67, kTowtre, 104},  {68, kTowtre, 142},  {69, kTowtre, 53},  {70, kTowtre, 55},  {58, kTowtre, 13},
    {71, kTowtre, 80},   {72, kTowtre, 82},   {59, kTowtre, 15},  {73, kTowtre, 206}, {74, kTowtre, 212},
    {75, kTowtre, 217},  {60, kTowtre, 83},   {76, kTowtre, 218}, {77, kTowtre, 222}, {78, kTowtre, 16},
    {79, kTowtre, 17},   {80, kTowtre, 24},   {81, kTowtre, 25},  {61, kTowtre, 11},  {62, kTowtre, 9},
    {225, kTowtre, 111}, {228, kTowtre, 118}, {229, kTowtre, 74}, {231, kTowtre, 77},
};

// These copies run before ProvincialCells, so their targets must stay outside the ranges it
// clears. Cells 28 and 36, for instance, sit in the gaps between 24-27 and 29-33 and between 35
// and 37-39; a wider range would wipe them.
constexpr Copied kAlwaysCopied[] = {
    {28, kTowcil, 23},  {130, kTowcil, 4},  {36, kTowcil, 47},  {85, kTowdis, 10},  {98, kTowdis, 6},
    {86, kTowdis, 16},  {87, kTowdis, 18},  {88, kTowdis, 21},  {90, kTowdis, 37},  {84, kTowdis, 13},
    {91, kTowdis, 23},  {92, kTowdis, 29},  {105, kTowdis, 9},  {93, kTowdis, 31},  {94, kTowdis, 32},
    {240, kTowdis, 8},  {13, kTowitc, 24},  {14, kTowitc, 25},  {63, kTowitc, 9},   {22, kTowitc, 33},
    {200, kTowitc, 67}, {201, kTowitc, 68}, {202, kTowitc, 69}, {124, kTowpip, 10},
};

// The targets run unbroken from 244 to 258 but the sources don't: 257 takes 70 and 258 takes 69.
// The pairs therefore can't be replaced by a fixed offset.
constexpr Copied kFromTowtia[] = {
    {244, kTowtia, 56}, {245, kTowtia, 57}, {246, kTowtia, 58}, {247, kTowtia, 74}, {248, kTowtia, 75},
    {249, kTowtia, 76}, {250, kTowtia, 71}, {251, kTowtia, 72}, {252, kTowtia, 73}, {253, kTowtia, 65},
    {254, kTowtia, 66}, {255, kTowtia, 67}, {256, kTowtia, 68}, {257, kTowtia, 70}, {258, kTowtia, 69},
};

// How a provincial cell takes its source.
enum class Take : std::uint8_t {
    kAmount,         // the amount, copied
    kNumber,         // the digits of the long
    kPositiveNumber  // the digits of the long when above 0, else the empty text
};

// A row counts only when its code equals the position's province code. The initialisers are
// positional, so the order of the fields matters.
struct ProvincialCell {
    std::int32_t code;
    std::uint16_t target;
    std::uint16_t form;
    std::uint16_t source;
    // Rows with four values rely on this default and copy the amount.
    Take take = Take::kAmount;
};

constexpr Take kPos = Take::kPositiveNumber;
constexpr Take kNum = Take::kNumber;

// One target may recur under different codes, as 12 does, since a run uses the rows of a single
// code. Each target must also lie in kClearedBeforeProvince or be 213 or 243, or a former
// province's value would remain. A code without rows, such as 6, leaves those cells reset.
constexpr ProvincialCell kProvincialCells[] = {
    {1, 25, kTowcra, 22},        {1, 26, kTowcra, 2},         {1, 35, kTowcra, 8},         {1, 38, kTowcra, 23},
    {1, 12, kTowcra, 33},        {1, 16, kTowcra, 31, kPos},  {1, 46, kTowcra, 12},        {1, 47, kTowcra, 13},
    {1, 65, kTowbct, 9, kPos},   {1, 15, kTowbct, 12},        {2, 12, kTowcrb, 20},        {3, 15, kTowcrc, 14},
    {3, 16, kTowcrc, 25, kPos},  {3, 44, kTowcrc, 23},        {3, 243, kTowcrc, 22},       {4, 203, kTowcrd, 61},
    {4, 204, kTowcrd, 70},       {4, 205, kTowcrd, 62},       {4, 26, kTowcrd, 45},        {4, 27, kTowcrd, 4},
    {4, 213, kTowcrd, 25},       {4, 29, kTowcrd, 40},        {4, 30, kTowcrd, 10},        {4, 32, kTowcrd, 11},
    {4, 33, kTowcrd, 64},        {4, 11, kTowcrd, 42},        {4, 12, kTowcrd, 43},        {4, 16, kTowcrd, 38, kNum},
    {4, 176, kTowcrd, 36, kNum}, {4, 19, kTowcrd, 37, kNum},  {4, 44, kTowtcm, 37},        {4, 206, kTowcrd, 58},
    {4, 207, kTowtcm, 27},       {4, 177, kTowtcm, 34, kNum}, {4, 178, kTowtcm, 35, kNum}, {4, 179, kTowtcm, 36, kNum},
    {4, 210, kTowtcm, 17},       {4, 180, kTowtcm, 31, kNum}, {4, 211, kTowtcm, 32, kNum}, {4, 194, kTowtcm, 33, kNum},
    {4, 243, kTowtcm, 51},       {5, 120, kTowont, 17},       {5, 26, kTowcre, 4},         {5, 29, kTowcre, 42},
    {5, 30, kTowcre, 19},        {5, 32, kTowcre, 20},        {5, 33, kTowcre, 21},        {5, 12, kTowcre, 46},
    {5, 16, kTowcre, 45, kPos},  {5, 39, kTowont, 14, kPos},  {5, 19, kTowont, 15, kPos},  {5, 64, kTowont, 18},
    {5, 46, kTowcre, 22},        {5, 47, kTowcre, 23},        {5, 48, kTowcre, 35},        {5, 49, kTowcre, 36},
    {5, 50, kTowcre, 37},        {7, 24, kTowcrg, 10},        {7, 12, kTowcrg, 2},         {7, 126, kTowcrg, 17},
    {8, 26, kTowcrh, 16},        {8, 12, kTowcrh, 2},         {8, 126, kTowcrh, 4},        {8, 37, kTowcrh, 3},
    {8, 209, kTowcrh, 35},       {8, 208, kTowcrh, 37},       {8, 49, kTowcrh, 20},        {8, 50, kTowcrh, 21},
    {8, 217, kTowtcn, 9},        {8, 215, kTowtcn, 10},       {8, 216, kTowtcn, 11},       {8, 16, kTowtcn, 12, kPos},
    {8, 127, kTowtcn, 16},       {9, 12, kTowcri, 2},         {9, 126, kTowcri, 10},       {10, 38, kTowcrj, 3},
    {10, 12, kTowcrj, 13},       {10, 51, kTowcrj, 2},        {11, 12, kTowcrk, 2},        {12, 31, kTowcrl, 20},
    {12, 12, kTowcrl, 2},        {12, 243, kTowcrl, 12},
};

// Both ends belong to the range; a single cell is written with its number twice, as in {15, 15}.
struct Range {
    std::uint16_t first;
    std::uint16_t last;
};

// Emptied before the provincial cells, in this order.
constexpr Range kClearedBeforeProvince[] = {
    {11, 12}, {15, 15}, {16, 16},   {19, 19},   {24, 27},   {29, 33},   {35, 35},   {37, 39},   {44, 44},
    {46, 51}, {64, 65}, {120, 120}, {126, 127}, {176, 180}, {194, 194}, {203, 211}, {215, 217},
};

// target := the source text laid out in boxes, at least `width` characters.
void StoreBoxes(FormPosition& p, std::uint16_t target, const FormCell* source, std::int32_t width)
{
    // Stands in for a null source, so the target is still rebuilt from an empty cell instead of
    // keeping its former text.
    const FormCell empty{};
    FormCell length = LongCell(width);
    BuildBarSeparatedText(p, CellOn(p, Tks(target)), &length, source ? source : &empty);
}

void StoreZero(FormPosition& p, std::initializer_list<std::uint16_t> cells)
{
    for (std::uint16_t n : cells) Store(p, Tks(n), 0.0);
}

// The number text of a long cell into a text cell.
void StoreNumber(FormPosition& p, std::uint16_t target, std::int32_t value, bool positiveOnly)
{
    // The cell can be absent; then nothing is written.
    FormCell* cell = CellOn(p, Tks(target));
    if (cell == nullptr) return;
    // With positiveOnly, 0 and -3 both give the empty text and 12 gives its digits. Without it, 0
    // and negative numbers are written as well.
    if (positiveOnly && value <= 0)
        StoreTextInto(cell, "");
    else
        StoreLongAsText(*cell, value);
}

// Uses the same six source cells twice: laid out in boxes for 160 to 165 and as plain text for 52
// to 57. One tick governs both passes, so the two sets are filled or blanked together.
void DepositBoxes(FormPosition& p)
{
    struct Box {
        std::uint16_t target;
        std::uint16_t source;
        std::int32_t width;
    };
    constexpr Box kBoxes[] = {{160, 7, 11}, {163, 24, 11}, {161, 8, 7}, {164, 25, 7}, {162, 9, 24}, {165, 26, 24}};
    // The position in this list picks the target, 52 plus the index: 7 goes to 52, 24 to 53 and 26
    // to 57. Reordering the list would move the texts.
    constexpr std::uint16_t kTexts[] = {7, 24, 8, 25, 9, 26};
    const bool deposit = Ticked(p, {kTowddr, 47});
    for (const Box& box : kBoxes)
        StoreBoxes(p, box.target, deposit ? CellOn(p, {kTowddr, box.source}) : nullptr, box.width);
    for (std::uint16_t i = 0; i < 6; ++i) {
        if (deposit)
            CopyText(p, Tks(static_cast<std::uint16_t>(52 + i)), {kTowddr, kTexts[i]});
        else
            StoreText(p, Tks(static_cast<std::uint16_t>(52 + i)), "");
    }
}

void ProvincialCells(FormPosition& p)
{
    // Only rows of the current code are written below. Without this reset, a change from code 5 to
    // code 2 would leave the old value in cell 120.
    for (const Range& range : kClearedBeforeProvince) ClearCells(p, kTowtks, range.first, range.last);
    // These two lie outside the cleared ranges and fall back to zero, not to empty. Code 4 then
    // fills both, while codes 3 and 12 fill only 243.
    StoreZero(p, {213, 243});
    const std::int32_t code = ProvinceCode(p);
    for (const ProvincialCell& cell : kProvincialCells) {
        if (cell.code != code) continue;
        if (cell.take == Take::kAmount)
            Copy(p, Tks(cell.target), {cell.form, cell.source});
        else
            StoreNumber(p, cell.target, Lng(p, {cell.form, cell.source}), cell.take == Take::kPositiveNumber);
    }
}

}  // namespace

long Calc_towtks(FormPosition& p)
{
    const auto j = [&](std::uint16_t n) { return Amt(p, {kTowjac, n}); };
    // 1. to 3.
    StoreText(p, Tks(157), "");
    DepositBoxes(p);
    CopyText(p, Tks(152), {kTowclt, 10});
    CopyLongInto(CellOn(p, Tks(153)), CellOn(p, {kTowidt, 5}));

    // 4. Northern residents.
    constexpr Copied kNorthern[] = {{166, kTownor, 32}, {167, kTownor, 67}, {122, kTownor, 37},
                                    {123, kTownor, 68}, {168, kTownor, 81}, {169, kTownor, 72}};
    // Either amount is enough to copy all six cells.
    if (Amt(p, {kTownor, 86}) > 0.0 || j(52) > 0.0)
        CopyAll(p, kNorthern);
    else
        StoreZero(p, {166, 167, 122, 123, 168, 169});

    // 5. and 6. Federal tax and the spouse's transfer.
    constexpr Copied kFederal[] = {
        {1, kTowone, 2}, {2, kTowone, 26}, {3, kTowone, 27}, {4, kTowone, 30}, {5, kTowone, 35}};
    CopyAll(p, kFederal);
    constexpr Copied kSpouse[] = {
        {170, kTowtwo, 16}, {171, kTowtwo, 17}, {172, kTowtwo, 18}, {173, kTowtwo, 19}, {174, kTowtwo, 15}};
    // Unlike the neighbouring groups, this one is emptied and not zeroed. The range 170 to 174 has
    // to match the targets of kSpouse.
    if (Amt(p, {kTowtwo, 22}) > 0.0 || j(76) > 0.0)
        CopyAll(p, kSpouse);
    else
        ClearCells(p, kTowtks, 170, 174);

    // 7. Slip balances.
    CopyAll(p, kFromTowtre);

    // 8. to 11.
    const auto sev = [&](std::uint16_t n) { return Amt(p, {kTowsev, n}); };
    constexpr Copied kSeverance[] = {{232, kTowsev, 1}, {235, kTowsev, 6}, {96, kTowsev, 2}};
    // Cells 3 and 9 open the group although they aren't copied, and cell 6 is copied without being
    // tested. With only cell 9 above zero, all three copies still run.
    if (sev(1) > 0.0 || sev(2) > 0.0 || sev(3) > 0.0 || sev(9) > 0.0)
        CopyAll(p, kSeverance);
    else
        StoreZero(p, {232, 235, 96});
    // Cell 237 is filled either way, from kTowegq or from kTowegt, while 236 drops to zero in the
    // second case. The value 6 is required; after that either amount suffices.
    if (Lng(p, {kTowidt, 31}) == 6 && (Amt(p, {kTowegq, 12}) > 0.0 || j(68) > 0.0)) {
        Copy(p, Tks(236), {kTowegq, 1});
        Copy(p, Tks(237), {kTowegq, 2});
    } else {
        StoreZero(p, {236});
        Copy(p, Tks(237), {kTowegt, 33});
    }
    constexpr Copied kMinimumTax[] = {
        {107, kTowmin, 73}, {238, kTowmin, 87}, {195, kTowmin, 63}, {196, kTowmin, 68}, {197, kTowmin, 1}};
    // All three conditions must hold; a single failure zeroes the five cells.
    if (MinimumTaxCase(p) && Lng(p, {kTowidt, 36}) == 0 && !Ticked(p, {kTowidt, 79}))
        CopyAll(p, kMinimumTax);
    else
        StoreZero(p, {107, 238, 195, 196, 197});
    constexpr Copied kChildCare[] = {{198, kTowcld, 132}, {97, kTowcld, 138}};
    // The amount in j(31) is required along with one of the other two: with 50 in cell 135 and 0
    // in j(31), both targets become zero.
    if ((Amt(p, {kTowcld, 135}) > 0.0 || Amt(p, {kTowcld, 139}) > 0.0) && j(31) > 0.0)
        CopyAll(p, kChildCare);
    else
        StoreZero(p, {198, 97});

    // 12. to 14.
    CopyAll(p, kAlwaysCopied);
    // The same source cell also goes unboxed into cell 20 below.
    StoreBoxes(p, 101, CellOn(p, {kTowrec, 1}), 19);
    CopyText(p, Tks(20), {kTowrec, 1});
    constexpr Copied kReconciliation[] = {
        {102, kTowrec, 13}, {103, kTowrec, 28}, {104, kTowrec, 46}, {106, kTowrec, 65}};
    CopyAll(p, kReconciliation);
    // Cell 36 alone decides for all three targets. Cell 218 holds a long, so it is reset apart
    // from the two amounts.
    if (Amt(p, {kTowoet, 36}) > 0.0) {
        CopyLongInto(CellOn(p, Tks(218)), CellOn(p, {kTowoet, 46}));
        Copy(p, Tks(241), {kTowoet, 13});
        Copy(p, Tks(242), {kTowoet, 36});
    } else {
        StoreLong(p, Tks(218), 0);
        StoreZero(p, {241, 242});
    }

    // 15. to 17.
    ProvincialCells(p);
    CopyAll(p, kFromTowtia);
    return 0;
}

}  // namespace quillon
