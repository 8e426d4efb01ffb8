// A trace of the cell uses that the cell-use watch sees: each look-up of a
// cell through the form model's addressing and each amount read or store
// through the cell library, in the order they happen. The benchmarks record
// a recalculation with it and replay the same accesses as its yardstick.
// No Qt.
#pragma once

#include <cstdint>

namespace quillon {

struct FormCell;

// A look-up of cell n of form `form` that found `cell`, or an amount use of
// `cell` (lookup false, form and n 0).
using CellUseTracer = void (*)(const FormCell* cell, std::uint16_t form, std::uint16_t n, bool lookup);

// Installs the tracer (null: none) and returns the previous one. It sees the
// uses only while the watch is on, that is while a handler is installed.
CellUseTracer SetCellUseTracer(CellUseTracer tracer);

}  // namespace quillon
