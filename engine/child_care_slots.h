// The ten child slots of the child-care worksheet towcld: which cells each
// slot holds, and the copy of a slot from the dependant row its selector
// names. Shared by the child-care routine (slots 1 to 6) and the body that
// completes it (slots 7 to 10). Cells only through the cell library.
#pragma once

#include "core/document/form_position.h"

#include <array>
#include <cstdint>

namespace quillon {

struct ChildSlot {
    std::uint16_t selector;  // long: the towdep row (1 to 10) the slot names
    std::uint16_t name;      // text, row field 0
    std::uint16_t birth;     // long, row field 6
    std::uint16_t weeks;     // long, entered
    std::uint16_t field3;    // text, row field 3
    std::uint16_t field5;    // text, row field 5
    std::uint16_t code;      // text, row field 2
    std::uint16_t amount;    // the slot's child-care amount
};

inline constexpr std::array<ChildSlot, 10> kChildSlots{{
    {.selector = 178, .name = 11, .birth = 12, .weeks = 13, .field3 = 14, .field5 = 163, .code = 168, .amount = 60},
    {.selector = 179, .name = 15, .birth = 16, .weeks = 17, .field3 = 18, .field5 = 164, .code = 169, .amount = 66},
    {.selector = 180, .name = 19, .birth = 20, .weeks = 21, .field3 = 22, .field5 = 165, .code = 170, .amount = 72},
    {.selector = 181, .name = 23, .birth = 24, .weeks = 25, .field3 = 26, .field5 = 166, .code = 171, .amount = 78},
    {.selector = 182, .name = 27, .birth = 28, .weeks = 29, .field3 = 30, .field5 = 167, .code = 172, .amount = 84},
    {.selector = 183, .name = 31, .birth = 32, .weeks = 34, .field3 = 35, .field5 = 33, .code = 173, .amount = 91},
    {.selector = 184, .name = 36, .birth = 37, .weeks = 39, .field3 = 40, .field5 = 38, .code = 174, .amount = 97},
    {.selector = 185, .name = 41, .birth = 42, .weeks = 44, .field3 = 45, .field5 = 43, .code = 175, .amount = 103},
    {.selector = 186, .name = 46, .birth = 47, .weeks = 49, .field3 = 50, .field5 = 48, .code = 176, .amount = 109},
    {.selector = 187, .name = 51, .birth = 52, .weeks = 54, .field3 = 55, .field5 = 53, .code = 177, .amount = 115},
}};

// A dependant whose income is above this is counted in towcld cell 86.
inline constexpr double kChildIncomeThreshold = 6456.00;

// Fills the slot from the towdep row its selector names (1 to 10): the four
// texts and the date of birth, cell 86 + 1 when the row's income is above
// the threshold, and the row's mark "Y"/"N" by the slot's amount unless the
// mark is overridden. Any other selector empties the texts and the date.
void CopyChildSlot(FormPosition& position, const ChildSlot& slot);

}  // namespace quillon
