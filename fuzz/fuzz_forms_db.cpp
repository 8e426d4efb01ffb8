// Fuzz target of the forms database reader: any bytes either build a form
// set or are refused with a ReadError; a built set is then walked and given
// a copy, so that the slots it made are used as the program uses them.
#include "core/model/form_model.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillon;
    SharedFormTable table;  // a fresh table per input: shared slots do not accumulate
    FormSet first;
    FormSet second;
    const std::span<const std::uint8_t> bytes(data, size);
    if (!ReadFormsDatabaseBytes(bytes, "fuzz frms.db", first, table)) return 0;
    if (!ReadFormsDatabaseBytes(bytes, "fuzz frms.db", second, table))
        __builtin_trap();  // the same bytes must read twice
    for (std::uint16_t form = 0; form < first.slotCount(); ++form) {
        FormSlot* slot = FormSlotOf(form, first);
        if (slot->cellsPerCopy == 0) continue;
        const std::uint16_t copy = AddFormCopy(form, first);
        if (FormCell* cell = CellAt(form, static_cast<std::uint16_t>(slot->cellsPerCopy - 1), copy, first))
            cell->amount = 1.0;
        RemoveFormCopy(form, copy, first);
    }
    return 0;
}
