// The watch on how calculation code uses cells: an amount stored into, copied
// into or read from a cell that is not an amount, and a look-up of a cell that
// the form's copy does not have. Nothing is reported until a handler is
// installed (the test programs install one that fails the running test); the
// program itself goes on as before, skipping the missing cell.
#pragma once

#include "core/model/form_model.h"

#include <cstdint>
#include <string>

namespace quillon {

enum class CellUseFault : std::uint8_t {
    kAmountUseOfOtherType,  // an amount store, copy or read on a text, long or typeless cell
    kLongUseOfOtherType,    // a long store into a text, amount or typeless cell (where checked)
    kTextUseOfOtherType,    // a text store into an amount, long or typeless cell (where checked)
    kMissingCell,           // the form's copy exists but has no such cell
};

struct CellUseReport {
    CellUseFault fault = CellUseFault::kMissingCell;
    std::uint16_t form = 0;  // 0 when the cell was not reached through a form look-up
    std::uint16_t cell = 0;
    CellType type = CellType::kNone;
    std::uint16_t cellCount = 0;  // the copy's cells, for a missing cell
};

using CellUseHandler = void (*)(const CellUseReport& report);

// Installs the handler (null: nothing is reported). Returns the previous one.
CellUseHandler SetCellUseHandler(CellUseHandler handler);

// "form 229 cell 43: amount use of a text cell" and the like.
[[nodiscard]] std::string DescribeCellUse(const CellUseReport& report);

// Called by the cell library and the form model. Look-ups are remembered
// (a few at a time) so that a later fault on the cell names its form and line.
void NoteCellLookup(const FormCell* cell, std::uint16_t form, std::uint16_t n);
void ReportMissingCell(std::uint16_t form, std::uint16_t n, std::size_t cellCount);
// Reports when the cell is not an amount cell: an amount read, and a store
// of `value` (rounded to cents or not) about to be made.
void CheckAmountUse(const FormCell& cell);
void CheckAmountStore(const FormCell& cell, double value, bool rounded);
// Report when the cell is not a long, or not a text, cell. Writers whose
// every target has a known type (the e-file summary record) call them, so
// that a value stored where it cannot be read back fails the running test.
void CheckLongUse(const FormCell& cell);
void CheckTextUse(const FormCell& cell);

}  // namespace quillon
