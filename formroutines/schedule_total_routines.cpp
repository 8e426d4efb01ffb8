// The schedule totals: every copy of the attached schedule totalled and its
// total pushed to the cells it is attached to; the current copy of the
// three other schedules totalled.
#include "formroutines/schedule_total_routines.h"

#include "core/cells/cell_library.h"
#include "core/model/form_link.h"
#include "core/model/form_numbers.h"
#include "engine/calc_table.h"
#include "formroutines/routine_support.h"

namespace quillon {

using namespace forms;

namespace {

using namespace routines;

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
    if (!slot) return 0;
    for (FormCopy* copy = FirstCopy(*slot); copy; copy = NextCopy(*copy, *slot)) {
        double total = 0.0;
        for (std::uint16_t line = kFirstLine; line <= kLastLine; ++line) total += AmountIn(CopyCellOf(line, *copy));
        StoreInto(CopyCellOf(kTotalLine, *copy), total);
        FormCell amount = MakeAmountCell(total);
        RunBody(position, CalcEntry::PushAttachmentTotal, {&amount}, {copy->link.get()});
    }
    return 0;
}

long PushAttachmentTotal(FormPosition& position, FormLink* schedule, double amount)
{
    if (!schedule) return 0;
    for (const FormLink* parent : schedule->parents) {
        // A parent is the line node {form, copy, cell, side} of a cell the
        // schedule is attached to.
        const Location& at = parent->key;
        FormSet* set = PositionFormSet(at.side, position);
        FormCell* cell = set && at.cell != 0 ? CellAt(at.form, at.cell, at.copy, *set) : nullptr;
        if (cell && cell->type == CellType::kAmount) StoreAmount(*cell, amount);
    }
    return 0;
}

void InstallScheduleTotalBodies()
{
    BindCalcBody(CalcEntry::PushAttachmentTotal, [](FormPosition& position, const CalcArgs& args) -> long {
        if (args.cells.empty() || !args.cells[0] || args.links.empty()) return 0;
        return PushAttachmentTotal(position, args.links[0], AmountOf(*args.cells[0]));
    });
}

std::int32_t Form_toausa(FormPosition& position)
{
    return TotalCurrentCopy(position, kToausa);
}
std::int32_t Form_toausb(FormPosition& position)
{
    return TotalCurrentCopy(position, kToausb);
}
std::int32_t Form_toausc(FormPosition& position)
{
    return TotalCurrentCopy(position, kToausc);
}

}  // namespace quillon
