// The schedule totals: every copy of the attached schedule totalled and its
// total pushed to the cells it is attached to; the current copy of the
// three other schedules totalled. No Qt.
#include "formroutines/schedule_total_routines.h"

#include "core/cells/cell_library.h"
#include "formroutines/routine_support.h"

namespace quillon {

namespace {

using namespace routines;

constexpr std::uint16_t kToaudf = 115;
constexpr std::uint16_t kFirstLine = 24;
constexpr std::uint16_t kLastLine = 44;
constexpr std::uint16_t kTotalLine = 45;

std::int32_t TotalCurrentCopy(FormPosition& position, std::uint16_t form)
{
    const FormCell total = SumCells(position, form, kFirstLine, kLastLine);
    CopyInto(Line(position, form, kTotalLine), &total);
    return 0;
}

}  // namespace

std::int32_t Form_toaudf(FormPosition& position)
{
    FormSlot* slot = position.currentSet ? FormSlotOf(kToaudf, *position.currentSet) : nullptr;
    if (!slot)
        return 0;
    for (FormCopy* copy = FirstCopy(*slot); copy; copy = NextCopy(*copy, *slot)) {
        double total = 0.0;
        for (std::uint16_t line = kFirstLine; line <= kLastLine; ++line)
            total += AmountIn(CopyCellOf(line, *copy));
        StoreInto(CopyCellOf(kTotalLine, *copy), total);
        FormCell amount = MakeAmountCell(total);
        RunBody(position, CalcEntry::PushAttachmentTotal, {&amount}, {copy->link.get()});
    }
    return 0;
}

std::int32_t Form_toausa(FormPosition& position) { return TotalCurrentCopy(position, 117); }
std::int32_t Form_toausb(FormPosition& position) { return TotalCurrentCopy(position, 419); }
std::int32_t Form_toausc(FormPosition& position) { return TotalCurrentCopy(position, 420); }

}  // namespace quillon
