// The yardstick of a recalculation: the cell accesses of one run of it,
// recorded through the cell-use watch (each look-up of a cell by form and
// line, each amount read or store), replayed as a tight loop that does the
// same look-ups in the same form sets and touches the same amounts, with
// nothing else of the calculation. No Qt.
#pragma once

#include "core/document/form_position.h"
#include "core/model/cell_use_audit.h"
#include "core/model/cell_use_trace.h"
#include "core/model/form_model.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace quillon::bench {

class CellAccessTrace {
public:
    // Records the cell accesses of `run` (one recalculation over `position`);
    // false when two recordings differ, so that the copies the trace points
    // into are not those of one run only.
    bool Record(FormPosition& position, const std::function<void()>& run)
    {
        sets_[0] = position.taxpayerSet;
        sets_[1] = position.spouseSet;
        std::vector<std::uint64_t> first = RecordOnce(position, run);
        accesses_ = RecordOnce(position, run);
        return !accesses_.empty() && first == accesses_;
    }

    // The replay: a look-up finds the cell through the set's slot table and
    // the current copy as the addressing does; an amount use reads the
    // amount; the cells found and the amounts read are folded into two
    // results, so that none can be left out.
    void Replay() const
    {
        double sum = 0.0;
        std::uintptr_t found = 0;
        for (const std::uint64_t each : accesses_) {
            if ((each & kLookup) != 0) {
                const FormSet& set = *sets_[(each & kSpouse) != 0 ? 1 : 0];
                const auto form = static_cast<std::uint16_t>(each >> 16);
                const auto n = static_cast<std::uint16_t>(each);
                const FormSlot* slot = FormSlotOf(form, set);
                if (slot != nullptr && slot->currentCells != nullptr && n < slot->cellsPerCopy)
                    found ^= reinterpret_cast<std::uintptr_t>(slot->currentCells + n);
            } else {
                sum += reinterpret_cast<const FormCell*>(each)->amount;
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(found);
    }

    std::size_t Lookups() const
    {
        std::size_t n = 0;
        for (const std::uint64_t each : accesses_) n += (each & kLookup) != 0 ? 1 : 0;
        return n;
    }
    std::size_t AmountUses() const { return accesses_.size() - Lookups(); }

private:
    // An access is a word: a look-up has the top bit, the side in the next,
    // the form in bits 16 to 31 and the line in bits 0 to 15; an amount use
    // is the cell's address.
    static constexpr std::uint64_t kLookup = std::uint64_t{1} << 63;
    static constexpr std::uint64_t kSpouse = std::uint64_t{1} << 62;

    static std::vector<std::uint64_t> RecordOnce(FormPosition& position, const std::function<void()>& run)
    {
        std::vector<std::uint64_t> out;
        out.reserve(std::size_t{1} << 19);
        recording_ = &out;
        position_ = &position;
        const CellUseHandler handler = SetCellUseHandler([](const CellUseReport&) {});
        const CellUseTracer tracer = SetCellUseTracer(&Note);
        run();
        SetCellUseTracer(tracer);
        SetCellUseHandler(handler);
        recording_ = nullptr;
        position_ = nullptr;
        return out;
    }

    // The set of a look-up is the one of the side being calculated.
    static void Note(const FormCell* cell, std::uint16_t form, std::uint16_t n, bool lookup)
    {
        if (lookup) {
            const bool spouse = position_->currentSet != nullptr && position_->currentSet == position_->spouseSet;
            recording_->push_back(kLookup | (spouse ? kSpouse : 0) | std::uint64_t{form} << 16 | n);
        } else {
            recording_->push_back(reinterpret_cast<std::uintptr_t>(cell));
        }
    }

    static inline std::vector<std::uint64_t>* recording_ = nullptr;
    static inline FormPosition* position_ = nullptr;
    const FormSet* sets_[2] = {nullptr, nullptr};
    std::vector<std::uint64_t> accesses_;
};

}  // namespace quillon::bench
