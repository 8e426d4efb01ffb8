// The electronic-filing form routines: the filing form filled by the engine,
// the status form's check, the name and number layouts of toaefr and the
// line transfer from towjac into toaefp.
#include "formroutines/efile_routines.h"

#include "core/cells/cell_library.h"
#include "core/model/form_numbers.h"
#include "core/settings/message_box.h"
#include "formroutines/routine_support.h"

#include <iterator>
#include <string>

namespace quillon {

using namespace forms;

namespace {

using namespace routines;

// The first `count` characters of a text, each after one blank.
void SpacedCharacters(FormCell* target, std::string_view text, std::size_t count)
{
    if (!target) return;
    StoreText(*target, "");
    for (std::size_t i = 0; i < count && i < text.size(); ++i) AppendWord(*target, text.substr(i, 1));
}

// One step of the toaefp transfer: toaefp cells from towjac cells, or a sum
// or difference stored to cents.
struct EfileCopy {
    std::uint16_t target;
    std::uint16_t source;
};

constexpr EfileCopy kPlainCopies[] = {
    {1, 1},    {2, 2},   {3, 4},    {4, 5},    {5, 6},    {7, 8},     {75, 9},   {8, 10},   {76, 11},  {77, 12},
    {78, 13},  {9, 14},  {73, 15},  {10, 16},  {70, 268}, {71, 269},  {72, 283}, {12, 104}, {14, 274}, {15, 275},
    {11, 28},  {17, 31}, {79, 326}, {80, 32},  {82, 34},  {18, 35},   {74, 36},  {84, 39},  {20, 106}, {22, 108},
    {23, 107}, {85, 44}, {19, 41},  {88, 429}, {89, 45},  {90, 51},   {24, 52},  {25, 330}, {27, 110}, {29, 55},
    {30, 56},  {31, 57}, {33, 66},  {32, 3},   {34, 67},  {91, 68},   {35, 69},  {36, 70},  {37, 71},  {38, 72},
    {101, 75}, {41, 76}, {40, 77},  {42, 78},  {43, 113}, {44, 209},  {45, 210}, {46, 114}, {47, 211}, {48, 115},
    {51, 122}, {53, 84}, {92, 85},  {94, 86},  {54, 87},  {102, 124}, {55, 125}, {56, 126}, {95, 128},
};
constexpr EfileCopy kLaterCopies[] = {
    {57, 129}, {59, 88},  {60, 132}, {61, 229}, {96, 100}, {63, 92},  {64, 93},   {67, 94},
    {93, 95},  {97, 214}, {65, 101}, {98, 102}, {66, 97},  {126, 98}, {100, 133},
};

}  // namespace

std::int32_t Form_toaefa(FormPosition& position)
{
    RunBody(position, CalcEntry::Fill_toaefa);
    return 0;
}

std::int32_t Form_toaefs(FormPosition& position)
{
    if (IsCommitted(position, kToaefs, 229)) {
        const std::int32_t value = Lng(position, {kToaefs, 229});
        if (value != 1 && value != 2) return ShowEditCheck(90);
    } else if (IsCommittedAny(position, kToaefs, {15, 16, 17})) {
        RequestUnit(position, 97);
    }
    RunBody(position, CalcEntry::Calc_towefl);
    RunBody(position, CalcEntry::Calc_toaefsMain);
    return 0;
}

std::int32_t Form_toaefr(FormPosition& position)
{
    const auto line = [&](std::uint16_t n) { return Line(position, kToaefr, n); };
    // 1. Names and address.
    if (FormCell* name = line(1)) {
        StoreText(*name, TextIn(CellOn(position, {kTowidt, 9})));
        AppendTextAfterBlanks(*name, TextIn(CellOn(position, {kTowidt, 8})), 1);
    }
    CopyTextInto(line(17), CellOn(position, {kTowidt, 9}));
    CopyTextInto(line(18), CellOn(position, {kTowidt, 8}));
    for (std::uint16_t i = 0; i < 4; ++i)
        CopyTextInto(line(static_cast<std::uint16_t>(2 + i)),
                     CellOn(position, {kTowidt, static_cast<std::uint16_t>(68 + i)}));
    // 2. The filer's code, and its first five characters spaced out.
    CopyTextInto(line(7), CellOn(position, {kTowefl, 8}));
    CopyTextInto(line(6), line(7));
    SpacedCharacters(line(6), std::string(TextIn(line(7))), 5);
    // 3. The refund when it is at least 2.00.
    if (Amt(position, {kTowjac, 134}) >= 2.00)
        Copy(position, {kToaefr, 8}, {kTowjac, 134});
    else
        Store(position, {kToaefr, 8}, 0.0);
    // 4. The insurance number, its nine digits spaced out.
    CopyLongInto(line(15), CellOn(position, {kTowidt, 5}));
    SpacedCharacters(line(16), std::to_string(LongIn(line(15))), 9);
    return 0;
}

std::int32_t Form_toaefp(FormPosition& position)
{
    const auto jac = [&](std::uint16_t n) { return Amt(position, {kTowjac, n}); };
    const auto efp = [&](std::uint16_t n) { return Amt(position, {kToaefp, n}); };
    const auto store = [&](std::uint16_t n, double amount) { Store(position, {kToaefp, n}, amount); };
    const auto copy = [&](const EfileCopy& c) { Copy(position, {kToaefp, c.target}, {kTowjac, c.source}); };
    // The table's rows in order; the sums between the plain copies.
    std::size_t next = 0;
    const auto copyUntil = [&](std::uint16_t target) {
        while (next < std::size(kPlainCopies)) {
            copy(kPlainCopies[next]);
            if (kPlainCopies[next++].target == target) break;
        }
    };
    copyUntil(10);
    store(69, Sum(position, kTowjac, 20, 23) + jac(17));
    copyUntil(11);
    store(16, jac(30) + jac(29));
    copyUntil(80);
    store(81, jac(365) + jac(33));
    copyUntil(74);
    Copy(position, {kToaefp, 83}, {kTowoex, 9});
    copyUntil(19);
    store(87, jac(43) + jac(42));
    copyUntil(89);
    store(26, jac(48) + jac(47) + jac(46));
    store(50, jac(50) + RoundToCents(jac(112) + jac(49) + jac(27)));
    copyUntil(27);
    Copy(position, {kToaefp, 28}, {kTowjac, 111});
    Floor(position, {kToaefp, 28});
    copyUntil(38);
    store(39, jac(73) + jac(74));
    copyUntil(48);
    store(49, efp(48) + efp(46) + efp(43));
    copyUntil(95);
    for (const EfileCopy& c : kLaterCopies) copy(c);
    store(68, efp(60) - efp(100));
    store(99, 0.0);
    if (efp(68) < 0.0) {
        store(99, -efp(68));
        store(68, 0.0);
    }
    Copy(position, {kToaefp, 128}, {kTowgst, 33});
    return 0;
}

}  // namespace quillon
