// A trace of the cell uses that the cell-use watch sees: each look-up of a
// cell through the form model's addressing and each amount read or store
// through the cell library, in the order they happen. The benchmarks record
// a recalculation with it and replay the same accesses as its yardstick.
#pragma once

#include <cstdint>

namespace quillon {

struct FormCell;

enum class CellUse : std::uint8_t {
    kLookup,        // cell n of form `form` looked up and found
    kRead,          // the cell's amount read
    kRoundedStore,  // `value` stored into the cell rounded to cents (StoreAmount)
    kExactStore,    // `value` stored as it is (a copy, a sum)
};

// A use of `cell`; form and n are those of a look-up (0 otherwise) and
// `value` the amount given to a store (0 otherwise). A store is seen before
// it is made, whether or not the cell is overridden.
using CellUseTracer = void (*)(const FormCell* cell, std::uint16_t form, std::uint16_t n, CellUse use, double value);

// Installs the tracer (null: none) and returns the previous one. It sees the
// uses only while the watch is on, that is while a handler is installed.
CellUseTracer SetCellUseTracer(CellUseTracer tracer);

}  // namespace quillon
