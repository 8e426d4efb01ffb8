// The ten child slots of the child-care worksheet towcld: which cells each
// slot holds, and the copy of a slot from the dependant row its selector
// names. Shared by the child-care routine (slots 1 to 6) and the body that
// completes it (slots 7 to 10). No Qt; cells only through the cell library.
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
    {178, 11, 12, 13, 14, 163, 168, 60},
    {179, 15, 16, 17, 18, 164, 169, 66},
    {180, 19, 20, 21, 22, 165, 170, 72},
    {181, 23, 24, 25, 26, 166, 171, 78},
    {182, 27, 28, 29, 30, 167, 172, 84},
    {183, 31, 32, 34, 35, 33, 173, 91},
    {184, 36, 37, 39, 40, 38, 174, 97},
    {185, 41, 42, 44, 45, 43, 175, 103},
    {186, 46, 47, 49, 50, 48, 176, 109},
    {187, 51, 52, 54, 55, 53, 177, 115},
}};

// A dependant whose income is above this is counted in towcld cell 86.
inline constexpr double kChildIncomeThreshold = 6456.00;

// Fills the slot from the towdep row its selector names (1 to 10): the four
// texts and the date of birth, cell 86 + 1 when the row's income is above
// the threshold, and the row's mark "Y"/"N" by the slot's amount unless the
// mark is overridden. Any other selector empties the texts and the date.
void CopyChildSlot(FormPosition& position, const ChildSlot& slot);

}  // namespace quillon
