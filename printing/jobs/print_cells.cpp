// Type-checked reads and stores of the print-time preparations, each a
// call into the cell library (which keeps an overridden cell as it is).
#include "printing/jobs/print_cells.h"

namespace quillon {

namespace {

// Every read and store goes through one lookup that gives null for a missing copy or cell, then
// through this type test, which also takes null. Callers can therefore name any form and cell
// without checking first: a read falls back to zero, empty or false, and a store does nothing. The
// object holds only a reference to the form set, so the set must outlive it, and its const methods
// still change the set's cells.
bool Is(const FormCell* cell, CellType type)
{
    return cell != nullptr && cell->type == type;
}

}  // namespace

FormCell* PrintCells::At(std::uint16_t form, std::uint16_t cell) const
{
    const FormSlot* slot = FormSlotOf(form, set_);
    // The bound is the number of cells in one copy, so with 40 cells the last valid number is 39.
    if (slot == nullptr || cell >= slot->cellsPerCopy) return nullptr;
    return CellOf(form, cell, set_);
}

double PrintCells::Amount(std::uint16_t form, std::uint16_t cell) const
{
    const FormCell* c = At(form, cell);
    return Is(c, CellType::kAmount) ? AmountOf(*c) : 0.0;
}

std::int32_t PrintCells::Long(std::uint16_t form, std::uint16_t cell) const
{
    const FormCell* c = At(form, cell);
    return Is(c, CellType::kLong) ? LongOf(*c) : 0;
}

std::string_view PrintCells::TextAt(std::uint16_t form, std::uint16_t cell) const
{
    const FormCell* c = At(form, cell);
    return Is(c, CellType::kText) ? TextOf(*c) : std::string_view();
}

bool PrintCells::Ticked(std::uint16_t form, std::uint16_t cell) const
{
    const FormCell* c = At(form, cell);
    return Is(c, CellType::kText) && IsTicked(*c) != 0;
}

bool PrintCells::Yes(std::uint16_t form, std::uint16_t cell) const
{
    const FormCell* c = At(form, cell);
    return Is(c, CellType::kText) && IsYes(*c) != 0;
}

// This is not the opposite of Yes: a missing cell or one of another type answers false to both.
bool PrintCells::No(std::uint16_t form, std::uint16_t cell) const
{
    const FormCell* c = At(form, cell);
    return Is(c, CellType::kText) && IsNo(*c) != 0;
}

bool PrintCells::Overridden(std::uint16_t form, std::uint16_t cell) const
{
    const FormCell* c = At(form, cell);
    return c != nullptr && IsOverridden(*c) != 0;
}

bool PrintCells::Blank(std::uint16_t form, std::uint16_t cell) const
{
    const FormCell* c = At(form, cell);
    // A missing cell counts as blank. No type is asked for, as the test follows the cell's own
    // type.
    return c == nullptr || IsBlankCell(*c) != 0;
}

void PrintCells::SetAmount(std::uint16_t form, std::uint16_t cell, double value) const
{
    if (FormCell* c = At(form, cell); Is(c, CellType::kAmount)) StoreAmount(*c, value);
}

void PrintCells::SetLong(std::uint16_t form, std::uint16_t cell, std::int32_t value) const
{
    if (FormCell* c = At(form, cell); Is(c, CellType::kLong)) StoreLong(*c, value);
}

void PrintCells::SetText(std::uint16_t form, std::uint16_t cell, std::string_view text) const
{
    if (FormCell* c = At(form, cell); Is(c, CellType::kText)) StoreText(*c, text);
}

void PrintCells::AppendText(std::uint16_t form, std::uint16_t cell, std::string_view text) const
{
    if (FormCell* c = At(form, cell); Is(c, CellType::kText)) AppendWord(*c, std::string(text));
}

void PrintCells::Clear(std::uint16_t form, std::uint16_t first, std::uint16_t last) const
{
    // The counter is wider than the cell numbers: with last at 65535 a 16-bit counter would wrap
    // to 0 and the loop would not end.
    for (std::uint32_t n = first; n <= last; ++n) {
        FormCell* c = At(form, static_cast<std::uint16_t>(n));
        if (Is(c, CellType::kText))
            ClearText(*c);
        else if (Is(c, CellType::kAmount))
            StoreAmount(*c, 0.0);
        else if (Is(c, CellType::kLong))
            StoreLong(*c, 0);
    }
}

}  // namespace quillon
