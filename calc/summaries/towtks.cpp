// The transcript's groups in order: conditional blocks as code, the plain
// copies and the provincial cells as tables of {target, form, source}. No
// Qt; cells only through the cell library and the engine's shared rules.
#include "calc/summaries/towtks.h"

#include "calc/road_rules.h"
#include "core/cells/cell_library.h"
#include "engine/amount_helpers.h"
#include "core/model/form_numbers.h"
#include "engine/form_cells.h"

#include <initializer_list>

namespace quillon {

namespace {

using namespace road;

using namespace forms;

// towtks cell := a cell of another form.
struct Copied {
    // Cell number in towtks; the source number below belongs to the other form, and the two
    // numberings are unrelated.
    std::uint16_t target;
    // Given for each row, so one table can draw on several forms, as kAlwaysCopied does.
    std::uint16_t form;
    std::uint16_t source;
};

// The length N is deduced from the array, so a table grows without a count. No table takes towtks
// itself as a source, so the rows do not depend on each other. There is no condition in here:
// where a group applies only in some cases, the caller tests first and empties the same targets
// otherwise.
template <std::size_t N>
void CopyAll(FormPosition& p, const Copied (&rows)[N])
{
    for (const Copied& row : rows) Copy(p, Towtks(row.target), {row.form, row.source});
}

// clang-format off
constexpr Copied kFromTowtre[] = {
    {.target = 67, .form = kTowtre, .source = 104},
    {.target = 68, .form = kTowtre, .source = 142},
    {.target = 69, .form = kTowtre, .source = 53},
    {.target = 70, .form = kTowtre, .source = 55},
    {.target = 58, .form = kTowtre, .source = 13},
    {.target = 71, .form = kTowtre, .source = 80},
    {.target = 72, .form = kTowtre, .source = 82},
    {.target = 59, .form = kTowtre, .source = 15},
    {.target = 73, .form = kTowtre, .source = 206},
    {.target = 74, .form = kTowtre, .source = 212},
    {.target = 75, .form = kTowtre, .source = 217},
    {.target = 60, .form = kTowtre, .source = 83},
    {.target = 76, .form = kTowtre, .source = 218},
    {.target = 77, .form = kTowtre, .source = 222},
    {.target = 78, .form = kTowtre, .source = 16},
    {.target = 79, .form = kTowtre, .source = 17},
    {.target = 80, .form = kTowtre, .source = 24},
    {.target = 81, .form = kTowtre, .source = 25},
    {.target = 61, .form = kTowtre, .source = 11},
    {.target = 62, .form = kTowtre, .source = 9},
    {.target = 225, .form = kTowtre, .source = 111},
    {.target = 228, .form = kTowtre, .source = 118},
    {.target = 229, .form = kTowtre, .source = 74},
    {.target = 231, .form = kTowtre, .source = 77},
};
// clang-format on

// clang-format off
constexpr Copied kAlwaysCopied[] = {
    {.target = 28, .form = kTowcil, .source = 23},
    {.target = 130, .form = kTowcil, .source = 4},
    {.target = 36, .form = kTowcil, .source = 47},
    {.target = 85, .form = kTowdis, .source = 10},
    {.target = 98, .form = kTowdis, .source = 6},
    {.target = 86, .form = kTowdis, .source = 16},
    {.target = 87, .form = kTowdis, .source = 18},
    {.target = 88, .form = kTowdis, .source = 21},
    {.target = 90, .form = kTowdis, .source = 37},
    {.target = 84, .form = kTowdis, .source = 13},
    {.target = 91, .form = kTowdis, .source = 23},
    {.target = 92, .form = kTowdis, .source = 29},
    {.target = 105, .form = kTowdis, .source = 9},
    {.target = 93, .form = kTowdis, .source = 31},
    {.target = 94, .form = kTowdis, .source = 32},
    {.target = 240, .form = kTowdis, .source = 8},
    {.target = 13, .form = kTowitc, .source = 24},
    {.target = 14, .form = kTowitc, .source = 25},
    {.target = 63, .form = kTowitc, .source = 9},
    {.target = 22, .form = kTowitc, .source = 33},
    {.target = 200, .form = kTowitc, .source = 67},
    {.target = 201, .form = kTowitc, .source = 68},
    {.target = 202, .form = kTowitc, .source = 69},
    {.target = 124, .form = kTowpip, .source = 10},
};
// clang-format on

// clang-format off
constexpr Copied kFromTowtia[] = {
    {.target = 244, .form = kTowtia, .source = 56},
    {.target = 245, .form = kTowtia, .source = 57},
    {.target = 246, .form = kTowtia, .source = 58},
    {.target = 247, .form = kTowtia, .source = 74},
    {.target = 248, .form = kTowtia, .source = 75},
    {.target = 249, .form = kTowtia, .source = 76},
    {.target = 250, .form = kTowtia, .source = 71},
    {.target = 251, .form = kTowtia, .source = 72},
    {.target = 252, .form = kTowtia, .source = 73},
    {.target = 253, .form = kTowtia, .source = 65},
    {.target = 254, .form = kTowtia, .source = 66},
    {.target = 255, .form = kTowtia, .source = 67},
    {.target = 256, .form = kTowtia, .source = 68},
    {.target = 257, .form = kTowtia, .source = 70},
    {.target = 258, .form = kTowtia, .source = 69},
};
// clang-format on

// How a provincial cell takes its source.
enum class Take : std::uint8_t {
    // The default of a row that names no take.
    kAmount,         // the amount, copied
    // Zero and negative values are written too, unlike with the next choice.
    kNumber,         // the digits of the long
    // A value of 25 gives the text 25, while 0 or -3 leaves the box empty.
    kPositiveNumber  // the digits of the long when above 0, else the empty text
};

// One copy that applies to a single province code. A code has as many rows as it fills cells, and
// a target may return under other codes with another source: cell 12 is filled for every code in
// the table.
struct ProvincialCell {
    // Rows are picked by comparing this with ProvinceCode; 6 has no rows, so for that code the
    // provincial cells are only emptied.
    std::int32_t code;
    // Must lie in one of the ranges of kClearedBeforeProvince or be cell 213 or 243; otherwise its
    // value would survive a change of province.
    std::uint16_t target;
    std::uint16_t form;
    std::uint16_t source;
    // Decides what kind of cell the target has to be, since the two number choices write text.
    // Cells such as 16 and 19 therefore take a number choice under each code that fills them.
    Take take = Take::kAmount;
};

// Short names that keep the table below to one line a row.
constexpr Take kPos = Take::kPositiveNumber;
constexpr Take kNum = Take::kNumber;

// Within one code no target occurs twice, so the order of the rows does not affect the result.
constexpr ProvincialCell kProvincialCells[] = {
    {.code = 1, .target = 25, .form = kTowcra, .source = 22},
    {.code = 1, .target = 26, .form = kTowcra, .source = 2},
    {.code = 1, .target = 35, .form = kTowcra, .source = 8},
    {.code = 1, .target = 38, .form = kTowcra, .source = 23},
    {.code = 1, .target = 12, .form = kTowcra, .source = 33},
    {.code = 1, .target = 16, .form = kTowcra, .source = 31, .take = kPos},
    {.code = 1, .target = 46, .form = kTowcra, .source = 12},
    {.code = 1, .target = 47, .form = kTowcra, .source = 13},
    {.code = 1, .target = 65, .form = kTowbct, .source = 9, .take = kPos},
    {.code = 1, .target = 15, .form = kTowbct, .source = 12},
    {.code = 2, .target = 12, .form = kTowcrb, .source = 20},
    {.code = 3, .target = 15, .form = kTowcrc, .source = 14},
    {.code = 3, .target = 16, .form = kTowcrc, .source = 25, .take = kPos},
    {.code = 3, .target = 44, .form = kTowcrc, .source = 23},
    {.code = 3, .target = 243, .form = kTowcrc, .source = 22},
    {.code = 4, .target = 203, .form = kTowcrd, .source = 61},
    {.code = 4, .target = 204, .form = kTowcrd, .source = 70},
    {.code = 4, .target = 205, .form = kTowcrd, .source = 62},
    {.code = 4, .target = 26, .form = kTowcrd, .source = 45},
    {.code = 4, .target = 27, .form = kTowcrd, .source = 4},
    {.code = 4, .target = 213, .form = kTowcrd, .source = 25},
    {.code = 4, .target = 29, .form = kTowcrd, .source = 40},
    {.code = 4, .target = 30, .form = kTowcrd, .source = 10},
    {.code = 4, .target = 32, .form = kTowcrd, .source = 11},
    {.code = 4, .target = 33, .form = kTowcrd, .source = 64},
    {.code = 4, .target = 11, .form = kTowcrd, .source = 42},
    {.code = 4, .target = 12, .form = kTowcrd, .source = 43},
    {.code = 4, .target = 16, .form = kTowcrd, .source = 38, .take = kNum},
    {.code = 4, .target = 176, .form = kTowcrd, .source = 36, .take = kNum},
    {.code = 4, .target = 19, .form = kTowcrd, .source = 37, .take = kNum},
    {.code = 4, .target = 44, .form = kTowtcm, .source = 37},
    {.code = 4, .target = 206, .form = kTowcrd, .source = 58},
    {.code = 4, .target = 207, .form = kTowtcm, .source = 27},
    {.code = 4, .target = 177, .form = kTowtcm, .source = 34, .take = kNum},
    {.code = 4, .target = 178, .form = kTowtcm, .source = 35, .take = kNum},
    {.code = 4, .target = 179, .form = kTowtcm, .source = 36, .take = kNum},
    {.code = 4, .target = 210, .form = kTowtcm, .source = 17},
    {.code = 4, .target = 180, .form = kTowtcm, .source = 31, .take = kNum},
    {.code = 4, .target = 211, .form = kTowtcm, .source = 32, .take = kNum},
    {.code = 4, .target = 194, .form = kTowtcm, .source = 33, .take = kNum},
    {.code = 4, .target = 243, .form = kTowtcm, .source = 51},
    {.code = 5, .target = 120, .form = kTowont, .source = 17},
    {.code = 5, .target = 26, .form = kTowcre, .source = 4},
    {.code = 5, .target = 29, .form = kTowcre, .source = 42},
    {.code = 5, .target = 30, .form = kTowcre, .source = 19},
    {.code = 5, .target = 32, .form = kTowcre, .source = 20},
    {.code = 5, .target = 33, .form = kTowcre, .source = 21},
    {.code = 5, .target = 12, .form = kTowcre, .source = 46},
    {.code = 5, .target = 16, .form = kTowcre, .source = 45, .take = kPos},
    {.code = 5, .target = 39, .form = kTowont, .source = 14, .take = kPos},
    {.code = 5, .target = 19, .form = kTowont, .source = 15, .take = kPos},
    {.code = 5, .target = 64, .form = kTowont, .source = 18},
    {.code = 5, .target = 46, .form = kTowcre, .source = 22},
    {.code = 5, .target = 47, .form = kTowcre, .source = 23},
    {.code = 5, .target = 48, .form = kTowcre, .source = 35},
    {.code = 5, .target = 49, .form = kTowcre, .source = 36},
    {.code = 5, .target = 50, .form = kTowcre, .source = 37},
    {.code = 7, .target = 24, .form = kTowcrg, .source = 10},
    {.code = 7, .target = 12, .form = kTowcrg, .source = 2},
    {.code = 7, .target = 126, .form = kTowcrg, .source = 17},
    {.code = 8, .target = 26, .form = kTowcrh, .source = 16},
    {.code = 8, .target = 12, .form = kTowcrh, .source = 2},
    {.code = 8, .target = 126, .form = kTowcrh, .source = 4},
    {.code = 8, .target = 37, .form = kTowcrh, .source = 3},
    {.code = 8, .target = 209, .form = kTowcrh, .source = 35},
    {.code = 8, .target = 208, .form = kTowcrh, .source = 37},
    {.code = 8, .target = 49, .form = kTowcrh, .source = 20},
    {.code = 8, .target = 50, .form = kTowcrh, .source = 21},
    {.code = 8, .target = 217, .form = kTowtcn, .source = 9},
    {.code = 8, .target = 215, .form = kTowtcn, .source = 10},
    {.code = 8, .target = 216, .form = kTowtcn, .source = 11},
    {.code = 8, .target = 16, .form = kTowtcn, .source = 12, .take = kPos},
    {.code = 8, .target = 127, .form = kTowtcn, .source = 16},
    {.code = 9, .target = 12, .form = kTowcri, .source = 2},
    {.code = 9, .target = 126, .form = kTowcri, .source = 10},
    {.code = 10, .target = 38, .form = kTowcrj, .source = 3},
    {.code = 10, .target = 12, .form = kTowcrj, .source = 13},
    {.code = 10, .target = 51, .form = kTowcrj, .source = 2},
    {.code = 11, .target = 12, .form = kTowcrk, .source = 2},
    {.code = 12, .target = 31, .form = kTowcrl, .source = 20},
    {.code = 12, .target = 12, .form = kTowcrl, .source = 2},
    {.code = 12, .target = 243, .form = kTowcrl, .source = 12},
};

// A run of towtks cells with both ends included; a single cell has the same number twice, as in
// {15, 15}.
struct Range {
    // The ranges are split around cells that other groups have filled by the time the clearing
    // runs. Cell 28 lies between 24 to 27 and 29 to 33, cell 36 between 35 and 37, and cell 218
    // just after 215 to 217. Joining neighbouring ranges would wipe those values.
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
    // Stands in for a null source, so the boxes are still built, from an empty text, and replace
    // what the target held before.
    const FormCell empty{};
    // The layout routine takes its length as a cell, so the width is wrapped in a temporary long
    // cell.
    FormCell length = LongCell(width);
    BuildBarSeparatedText(p, CellOn(p, Towtks(target)), &length, source ? source : &empty);
}

void StoreZero(FormPosition& p, std::initializer_list<std::uint16_t> cells)
{
    // Stores an amount of 0, where ClearCells is used for cells that are to be emptied. The
    // callers list the targets by hand, so a row added to a conditional table needs its target
    // added to the matching list as well.
    for (std::uint16_t n : cells) Store(p, Towtks(n), 0.0);
}

// The number text of a long cell into a text cell.
void StoreNumber(FormPosition& p, std::uint16_t target, std::int32_t value, bool positiveOnly)
{
    FormCell* cell = CellOn(p, Towtks(target));
    // StoreLongAsText takes a reference, so the pointer has to be tested before it is
    // dereferenced.
    if (cell == nullptr) return;
    // The empty text is stored and not skipped, so an earlier number does not remain when the
    // value falls to 0.
    if (positiveOnly && value <= 0)
        StoreTextInto(cell, "");
    else
        StoreLongAsText(*cell, value);
}

// Writes six towddr texts twice: laid out in boxes in cells 160 to 165, and as plain text in cells
// 52 to 57. One tick governs both forms of the text, so they are filled or emptied together.
void DepositBoxes(FormPosition& p)
{
    struct Box {
        std::uint16_t target;
        std::uint16_t source;
        // Equal within each pair of sources: 11 for cells 7 and 24, 7 for cells 8 and 25, 24 for
        // cells 9 and 26.
        std::int32_t width;
    };
    // clang-format off
    constexpr Box kBoxes[] = {
        {.target = 160, .source = 7, .width = 11},
        {.target = 163, .source = 24, .width = 11},
        {.target = 161, .source = 8, .width = 7},
        {.target = 164, .source = 25, .width = 7},
        {.target = 162, .source = 9, .width = 24},
        {.target = 165, .source = 26, .width = 24},
    };
    // clang-format on
    constexpr std::uint16_t kTexts[] = {7, 24, 8, 25, 9, 26};
    // Without the tick in towddr cell 47, the texts entered there are left out of the transcript
    // even if they are filled in.
    const bool deposit = Ticked(p, {kTowddr, 47});
    // The null pointer makes StoreBoxes lay out an empty text at the same width.
    for (const Box& box : kBoxes)
        StoreBoxes(p, box.target, deposit ? CellOn(p, {kTowddr, box.source}) : nullptr, box.width);
    // The position in kTexts fixes the target: index 0 puts source 7 in cell 52, index 1 puts
    // source 24 in cell 53, and index 5 puts source 26 in cell 57. Reordering kTexts would move
    // texts to other cells. The bound 6 is the length of that array.
    for (std::uint16_t i = 0; i < 6; ++i) {
        if (deposit)
            CopyText(p, Towtks(static_cast<std::uint16_t>(52 + i)), {kTowddr, kTexts[i]});
        else
            StoreText(p, Towtks(static_cast<std::uint16_t>(52 + i)), "");
    }
}

// Works in two passes, first emptying the targets of all provinces and then filling those of the
// current one. It must follow the groups that fill the cells between the cleared ranges only in so
// far as the ranges keep leaving those cells out.
void ProvincialCells(FormPosition& p)
{
    for (const Range& range : kClearedBeforeProvince) ClearCells(p, kTowtks, range.first, range.last);
    // These two targets get an amount of 0 instead of being cleared; code 4 then overwrites both,
    // and codes 3 and 12 overwrite cell 243.
    StoreZero(p, {213, 243});
    const std::int32_t code = ProvinceCode(p);
    for (const ProvincialCell& cell : kProvincialCells) {
        // The scan goes on after a match because a code has several rows.
        if (cell.code != code) continue;
        // Amounts go through Copy, while both number choices read the source as a long and write
        // its digits as text.
        if (cell.take == Take::kAmount)
            Copy(p, Towtks(cell.target), {cell.form, cell.source});
        else
            StoreNumber(p, cell.target, Lng(p, {cell.form, cell.source}), cell.take == Take::kPositiveNumber);
    }
}

}  // namespace

// Each conditional group has a second branch that resets its targets, so a run leaves no values
// from a case that has ceased to apply. The tests often read cells that are not themselves copied,
// some of them in towjac. Returns 0 in every case.
long Calc_towtks(FormPosition& p)
{
    // Used only for the tests that decide whether a group applies; no towjac amount is copied to
    // the transcript here.
    const auto j = [&](std::uint16_t n) { return Amt(p, {kTowjac, n}); };
    // 1. to 3.
    StoreText(p, Towtks(157), "");
    // Independent of the groups below, which neither read nor write its cells.
    DepositBoxes(p);
    CopyText(p, Towtks(152), {kTowclt, 10});
    CopyLongInto(CellOn(p, Towtks(153)), CellOn(p, {kTowidt, 5}));

    // 4. Northern residents.
    // clang-format off
    constexpr Copied kNorthern[] = {
        {.target = 166, .form = kTownor, .source = 32},
        {.target = 167, .form = kTownor, .source = 67},
        {.target = 122, .form = kTownor, .source = 37},
        {.target = 123, .form = kTownor, .source = 68},
        {.target = 168, .form = kTownor, .source = 81},
        {.target = 169, .form = kTownor, .source = 72},
    };
    // clang-format on
    if (Amt(p, {kTownor, 86}) > 0.0 || j(52) > 0.0)
        CopyAll(p, kNorthern);
    else
        StoreZero(p, {166, 167, 122, 123, 168, 169});

    // 5. and 6. Federal tax and the spouse's transfer.
    // clang-format off
    constexpr Copied kFederal[] = {
        {.target = 1, .form = kTowone, .source = 2},
        {.target = 2, .form = kTowone, .source = 26},
        {.target = 3, .form = kTowone, .source = 27},
        {.target = 4, .form = kTowone, .source = 30},
        {.target = 5, .form = kTowone, .source = 35},
    };
    // clang-format on
    CopyAll(p, kFederal);
    // clang-format off
    constexpr Copied kSpouse[] = {
        {.target = 170, .form = kTowtwo, .source = 16},
        {.target = 171, .form = kTowtwo, .source = 17},
        {.target = 172, .form = kTowtwo, .source = 18},
        {.target = 173, .form = kTowtwo, .source = 19},
        {.target = 174, .form = kTowtwo, .source = 15},
    };
    // clang-format on
    if (Amt(p, {kTowtwo, 22}) > 0.0 || j(76) > 0.0)
        CopyAll(p, kSpouse);
    else
        ClearCells(p, kTowtks, 170, 174);

    // 7. Slip balances.
    CopyAll(p, kFromTowtre);

    // 8. to 11.
    const auto sev = [&](std::uint16_t n) { return Amt(p, {kTowsev, n}); };
    // The three targets here are the ones zeroed when the test below fails.
    constexpr Copied kSeverance[] = {
        {.target = 232, .form = kTowsev, .source = 1},
        {.target = 235, .form = kTowsev, .source = 6},
        {.target = 96, .form = kTowsev, .source = 2},
    };
    // An amount in any one of the four cells is enough. Cells 3 and 9 only take part in the test,
    // so the group can be copied with all three of its amounts at 0.
    if (sev(1) > 0.0 || sev(2) > 0.0 || sev(3) > 0.0 || sev(9) > 0.0)
        CopyAll(p, kSeverance);
    else
        StoreZero(p, {232, 235, 96});
    // Both parts are needed: the value 6 in towidt cell 31, and an amount above 0 in either towegq
    // cell 12 or towjac cell 68.
    if (Lng(p, {kTowidt, 31}) == 6 && (Amt(p, {kTowegq, 12}) > 0.0 || j(68) > 0.0)) {
        Copy(p, Towtks(236), {kTowegq, 1});
        Copy(p, Towtks(237), {kTowegq, 2});
    } else {
        // Only cell 236 is zeroed, because cell 237 gets a value in both branches, here from a
        // different form.
        StoreZero(p, {236});
        Copy(p, Towtks(237), {kTowegt, 33});
    }
    // clang-format off
    constexpr Copied kMinimumTax[] = {
        {.target = 107, .form = kTowmin, .source = 73},
        {.target = 238, .form = kTowmin, .source = 87},
        {.target = 195, .form = kTowmin, .source = 63},
        {.target = 196, .form = kTowmin, .source = 68},
        {.target = 197, .form = kTowmin, .source = 1},
    };
    // clang-format on
    if (MinimumTaxCase(p) && Lng(p, {kTowidt, 36}) == 0 && !Ticked(p, {kTowidt, 79}))
        CopyAll(p, kMinimumTax);
    else
        StoreZero(p, {107, 238, 195, 196, 197});
    constexpr Copied kChildCare[] = {
        {.target = 198, .form = kTowcld, .source = 132},
        {.target = 97, .form = kTowcld, .source = 138},
    };
    // The parentheses matter: towjac cell 31 must be above 0 in addition to one of the two towcld
    // amounts. With 500 in towcld cell 135 and 0 in towjac cell 31, both targets become 0.
    if ((Amt(p, {kTowcld, 135}) > 0.0 || Amt(p, {kTowcld, 139}) > 0.0) && j(31) > 0.0)
        CopyAll(p, kChildCare);
    else
        StoreZero(p, {198, 97});

    // 12. to 14.
    CopyAll(p, kAlwaysCopied);
    // The same towrec text is stored twice, in boxes at least 19 characters long here and as plain
    // text in cell 20 below.
    StoreBoxes(p, 101, CellOn(p, {kTowrec, 1}), 19);
    CopyText(p, Towtks(20), {kTowrec, 1});
    constexpr Copied kReconciliation[] = {
        {.target = 102, .form = kTowrec, .source = 13},
        {.target = 103, .form = kTowrec, .source = 28},
        {.target = 104, .form = kTowrec, .source = 46},
        {.target = 106, .form = kTowrec, .source = 65},
    };
    // Copied without a condition, so amounts of 0 in towrec simply carry over.
    CopyAll(p, kReconciliation);
    // One amount decides for all three cells, and it is itself copied, to cell 242.
    if (Amt(p, {kTowoet, 36}) > 0.0) {
        // Cell 218 holds an integer, so it is copied and reset with the long functions, while its
        // two neighbours in this group are amounts.
        CopyLongInto(CellOn(p, Towtks(218)), CellOn(p, {kTowoet, 46}));
        Copy(p, Towtks(241), {kTowoet, 13});
        Copy(p, Towtks(242), {kTowoet, 36});
    } else {
        StoreLong(p, Towtks(218), 0);
        StoreZero(p, {241, 242});
    }

    // 15. to 17.
    ProvincialCells(p);
    // Fills cells 244 to 258, which lie beyond all the ranges the provincial step clears.
    CopyAll(p, kFromTowtia);
    return 0;
}

}  // namespace quillon
