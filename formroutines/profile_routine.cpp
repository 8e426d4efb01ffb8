// The routine of the preparer profile towdft: three chains of rows keyed by
// the committed cell number, each a test of that cell and the cells it then
// clears, walked by one function; then the profile's body. No Qt; cells only
// through the cell library.
#include "formroutines/profile_routine.h"

#include "core/cells/cell_library.h"
#include "engine/form_numbers.h"
#include "formroutines/routine_support.h"

#include <array>
#include <span>

namespace quillon {

namespace {

using routines::HoldsX;
using routines::Line;
using routines::RunBody;

enum class Test : std::uint8_t {
    kExactlyX,        // the cell's text is exactly "X"
    kTicked,          // "x" or "X"
    kNotEmpty,        // any text
    kLongZeroKept,    // a long of 0 that is not overridden: it becomes 1
    kAmountNotZero,   // an amount other than 0: the cleared cells get 0.00
};

struct ChainRow {
    std::uint16_t cell;
    Test test;
    std::array<std::uint16_t, 2> cleared;  // 0: none
};

constexpr ChainRow kBoxes[] = {
    {.cell = 70, .test = Test::kExactlyX, .cleared = {71, 73}},
    {.cell = 71, .test = Test::kExactlyX, .cleared = {70, 73}},
    {.cell = 73, .test = Test::kExactlyX, .cleared = {70, 71}},
    {.cell = 59, .test = Test::kExactlyX, .cleared = {60, 0}},
    {.cell = 60, .test = Test::kExactlyX, .cleared = {59, 0}},
    {.cell = 10, .test = Test::kExactlyX, .cleared = {11, 0}},
    {.cell = 11, .test = Test::kExactlyX, .cleared = {10, 0}},
    {.cell = 390, .test = Test::kExactlyX, .cleared = {383, 0}},
    {.cell = 383, .test = Test::kExactlyX, .cleared = {390, 0}},
    {.cell = 58, .test = Test::kLongZeroKept, .cleared = {0, 0}},
    {.cell = 82, .test = Test::kAmountNotZero, .cleared = {83, 0}},
    {.cell = 83, .test = Test::kAmountNotZero, .cleared = {82, 0}},
};

constexpr ChainRow kFilingBoxes[] = {
    {.cell = 391, .test = Test::kTicked, .cleared = {392, 0}},
    {.cell = 392, .test = Test::kTicked, .cleared = {391, 0}},
    {.cell = 393, .test = Test::kTicked, .cleared = {79, 80}},
    {.cell = 79, .test = Test::kNotEmpty, .cleared = {393, 80}},
    {.cell = 80, .test = Test::kNotEmpty, .cleared = {393, 79}},
};

constexpr ChainRow kLetterBoxes[] = {
    {.cell = 401, .test = Test::kTicked, .cleared = {402, 386}},
    {.cell = 402, .test = Test::kTicked, .cleared = {401, 386}},
    {.cell = 386, .test = Test::kTicked, .cleared = {401, 402}},
};

FormCell* Profile(FormPosition& position, std::uint16_t cell)
{
    return Line(position, forms::kTowdft, cell);
}

bool Holds(const FormCell* cell, Test test)
{
    if (cell == nullptr)
        return false;
    switch (test) {
    case Test::kExactlyX: return HoldsX(cell);
    case Test::kTicked: return IsTicked(*cell) != 0;
    case Test::kNotEmpty: return cell->type == CellType::kText && !TextOf(*cell).empty();
    case Test::kLongZeroKept: return cell->type == CellType::kLong && IsLongZero(*cell) && !IsOverridden(*cell);
    case Test::kAmountNotZero: return cell->type == CellType::kAmount && IsZeroAmount(*cell) == 0;
    }
    return false;
}

// The first row of the chain whose cell is the committed one and whose test
// holds acts; the rest of the chain is skipped.
void RunChain(FormPosition& position, std::span<const ChainRow> chain)
{
    for (const ChainRow& row : chain) {
        if (position.cell != row.cell)
            continue;
        FormCell* cell = Profile(position, row.cell);
        if (!Holds(cell, row.test))
            continue;
        if (row.test == Test::kLongZeroKept)
            StoreLong(*cell, 1);
        for (std::uint16_t n : row.cleared) {
            FormCell* target = n == 0 ? nullptr : Profile(position, n);
            if (target == nullptr)
                continue;
            if (row.test == Test::kAmountNotZero)
                StoreAmount(*target, 0.0);
            else
                ClearText(*target);
        }
        return;
    }
}

}  // namespace

std::int32_t Form_towdft(FormPosition& position)
{
    RunChain(position, kBoxes);
    RunChain(position, kFilingBoxes);
    RunChain(position, kLetterBoxes);
    RunBody(position, CalcEntry::Calc_towdft);
    return 0;
}

}  // namespace quillon
