// The yardsticks of a recalculation, made from the cell uses of one run of
// it as the cell-use watch sees them (each look-up of a cell by form and
// line, each amount read and each amount store with the amount given), cut
// into body runs where the calculation table starts an entry. No Qt.
//
// The honest yardstick (Replay) is the limit of the same work: the amount
// reads and stores of the run, each rounded store rounded to cents half
// away from zero as the cell library rounds (RoundToCents) and stored into
// the same cell, each plain store (a copy, a sum) stored as it is, at the
// cells' recorded addresses (a sum reads its source and stores the total),
// in one pass over the body runs the return needs:
//   - a body run (from an entry's start to the next entry's start, so that a
//     body that runs another is cut in two) is left out when it repeats the
//     previous run of the same entry on the same side in this recalculation
//     use for use (the same look-ups, the same amounts read, the same
//     amounts given to the stores) and leaves every cell it stores into with
//     the amount the cell had when the run started: its work was done
//     already, and between body runs the cells stay as the program leaves
//     them;
//   - a store into an overridden cell counts as a read (the program tests
//     the cell and stores nothing);
//   - a cell whose last write the watch does not see (a write past the
//     cell library, a whole cell copied) gets a store of the amount the
//     program leaves in it at the end, so that a replay leaves the cells as
//     the program does (Record checks that it does);
//   - look-ups are not in it: a cell's address is known, as it would be to
//     a calculation written for these forms; nor are the uses of scratch
//     cells (operands made on the way), which such a calculation keeps in
//     registers: only the cells of the sets' copies are read and stored.
// The arithmetic that makes the amounts stored is not in it either: a store
// stores the amount the program gave it. The reads' amounts are summed so
// that none can be left out.
//
// The old yardstick (ReplayAccesses) replays every look-up and every amount
// use of the run as a read, repeated runs included, and stores nothing (a
// scratch cell's read is made from a cell of the trace's own).
#pragma once

#include "core/cells/cell_library.h"
#include "core/document/form_position.h"
#include "core/model/cell_use_audit.h"
#include "core/model/cell_use_trace.h"
#include "core/model/form_model.h"
#include "engine/calc_table.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <iterator>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace quillon::bench {

class CellAccessTrace {
public:
    // Records the cell uses of `run` (one recalculation over `position`);
    // false when two recordings differ, so that the cells the trace points
    // into are not those of one run only, or when a replay would leave a
    // cell other than the program leaves it.
    bool Record(FormPosition& position, const std::function<void()>& run)
    {
        sets_[0] = position.taxpayerSet;
        sets_[1] = position.spouseSet;
        Recording first = RecordOnce(position, run);
        Recording second = RecordOnce(position, run);
        if (second.all.empty() || first.all != second.all || first.kept != second.kept) return false;
        const CellRanges ranges = CellRangesOf(position);
        // A scratch cell of the old yardstick is read from a cell of the
        // trace's own instead, the stack it was on being gone.
        all_.clear();
        for (const Use& use : second.all)
            all_.push_back((use.word & kLookup) != 0 || ranges.Holds(CellAt(use.word))
                               ? use.word
                               : reinterpret_cast<std::uintptr_t>(&scratch_));
        kept_.clear();
        storeValues_.clear();
        for (const Use& use : second.kept) {
            if ((use.word & kLookup) != 0 || !ranges.Holds(CellAt(use.word))) continue;
            kept_.push_back(use.word);
            if ((use.word & (kRoundedStore | kExactStore)) != 0) storeValues_.push_back(use.value);
        }
        runs_ = second.runs;
        keptRuns_ = second.keptRuns;
        AddFinalStores();
        return ReplayLeavesCellsAsTheProgram();
    }

    // Where the cells of the sets' copies are, so that the uses of scratch
    // cells (operands made on the way, on the stack) are left out.
    struct CellRanges {
        std::vector<std::pair<const FormCell*, const FormCell*>> ranges;  // sorted by start
        bool Holds(const FormCell* cell) const
        {
            auto after = std::upper_bound(ranges.begin(), ranges.end(), cell,
                                          [](const FormCell* c, const auto& range) { return c < range.first; });
            return after != ranges.begin() && cell < std::prev(after)->second;
        }
    };
    static CellRanges CellRangesOf(const FormPosition& position)
    {
        CellRanges out;
        for (const FormSet* set : {position.taxpayerSet, position.spouseSet}) {
            if (set == nullptr) continue;
            for (const auto& slot : set->slots) {
                if (slot == nullptr) continue;
                for (const auto& copy : slot->copies)
                    if (copy != nullptr && !copy->cells.empty())
                        out.ranges.emplace_back(copy->cells.data(), copy->cells.data() + copy->cells.size());
            }
        }
        std::sort(out.ranges.begin(), out.ranges.end());
        return out;
    }

    // A cell whose last store the watch saw is not the program's last write
    // (a write past the cell library, a whole cell copied) gets one more
    // store of the amount the program left in it, at the end.
    void AddFinalStores()
    {
        std::map<FormCell*, double> last;
        const double* value = storeValues_.data();
        for (const std::uint64_t word : kept_)
            if ((word & (kRoundedStore | kExactStore)) != 0) {
                last[CellAt(word)] = (word & kRoundedStore) != 0 ? RoundToCents(*value) : *value;
                ++value;
            }
        finalStores_ = 0;
        for (const auto& [cell, amount] : last) {
            if (std::bit_cast<std::uint64_t>(amount) == std::bit_cast<std::uint64_t>(cell->amount)) continue;
            kept_.push_back(reinterpret_cast<std::uintptr_t>(cell) | kExactStore);
            storeValues_.push_back(cell->amount);
            ++finalStores_;
        }
    }

    // Whether a replay leaves the amounts it stores as the program left them,
    // so that the program's next run starts from its own cells.
    bool ReplayLeavesCellsAsTheProgram() const
    {
        std::vector<std::uint64_t> amounts;
        for (const std::uint64_t word : kept_) amounts.push_back(std::bit_cast<std::uint64_t>(CellAt(word)->amount));
        Replay();
        for (std::size_t k = 0; k < kept_.size(); ++k)
            if (std::bit_cast<std::uint64_t>(CellAt(kept_[k])->amount) != amounts[k]) return false;
        return true;
    }

    // The honest yardstick (see the top of the file).
    void Replay() const
    {
        double sum = 0.0;
        const double* value = storeValues_.data();
        for (const std::uint64_t word : kept_) {
            if ((word & kRoundedStore) != 0)
                CellAt(word)->amount = RoundToCents(*value++);
            else if ((word & kExactStore) != 0)
                CellAt(word)->amount = *value++;
            else
                sum += CellAt(word)->amount;
        }
        benchmark::DoNotOptimize(sum);
    }

    // The old yardstick: every look-up and amount use as a read.
    void ReplayAccesses() const
    {
        double sum = 0.0;
        std::uintptr_t found = 0;
        for (const std::uint64_t word : all_) {
            if ((word & kLookup) != 0)
                found ^= Lookup(word);
            else
                sum += CellAt(word)->amount;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(found);
    }

    // Of the whole run (the old yardstick's).
    std::size_t Lookups() const { return CountLookups(all_); }
    std::size_t AmountUses() const { return all_.size() - Lookups(); }
    // Of the honest yardstick.
    std::size_t KeptStores() const { return storeValues_.size(); }
    std::size_t KeptReads() const { return kept_.size() - KeptStores(); }
    std::size_t FinalStores() const { return finalStores_; }
    std::size_t BodyRuns() const { return runs_; }
    std::size_t KeptBodyRuns() const { return keptRuns_; }

private:
    // A use is a word and an amount. A look-up has the top bit, the side in
    // the next, the form in bits 16 to 31 and the line in bits 0 to 15, and
    // the cell found as its amount's bits; a read or a store is the cell's
    // address with the store's kind in bit 61 or 60 and the amount given.
    static constexpr std::uint64_t kLookup = std::uint64_t{1} << 63;
    static constexpr std::uint64_t kSpouse = std::uint64_t{1} << 62;
    static constexpr std::uint64_t kRoundedStore = std::uint64_t{1} << 61;
    static constexpr std::uint64_t kExactStore = std::uint64_t{1} << 60;
    static constexpr std::uint64_t kAddress = (std::uint64_t{1} << 60) - 1;

    struct Use {
        std::uint64_t word = 0;
        double value = 0.0;
        bool operator==(const Use& other) const
        {
            return word == other.word &&
                   std::bit_cast<std::uint64_t>(value) == std::bit_cast<std::uint64_t>(other.value);
        }
    };

    // One body run being recorded.
    struct BodyRun {
        std::uint32_t key = ~std::uint32_t{0};  // the entry and the side; none before the first entry
        std::vector<Use> uses;
        std::map<const FormCell*, std::uint64_t> before;  // each stored cell's amount at the run's start
    };

    struct Recording {
        std::vector<Use> all;
        std::vector<Use> kept;
        std::size_t runs = 0;
        std::size_t keptRuns = 0;
        BodyRun current;
        std::map<std::uint32_t, std::vector<Use>> last;  // the last run of each entry and side
        CellRanges ranges;                               // of the sets' copies when the recording starts
    };

    static std::size_t CountLookups(const std::vector<std::uint64_t>& words)
    {
        std::size_t n = 0;
        for (const std::uint64_t word : words) n += (word & kLookup) != 0 ? 1 : 0;
        return n;
    }

    static FormCell* CellAt(std::uint64_t word) { return reinterpret_cast<FormCell*>(word & kAddress); }

    // A look-up finds the cell through the set's slot table and the current
    // copy as the addressing does.
    std::uintptr_t Lookup(std::uint64_t word) const
    {
        const FormSet& set = *sets_[(word & kSpouse) != 0 ? 1 : 0];
        const auto form = static_cast<std::uint16_t>(word >> 16);
        const auto n = static_cast<std::uint16_t>(word);
        const FormSlot* slot = FormSlotOf(form, set);
        if (slot != nullptr && slot->currentCells != nullptr && n < slot->cellsPerCopy)
            return reinterpret_cast<std::uintptr_t>(slot->currentCells + n);
        return 0;
    }

    static bool OnSpouseSide()
    {
        return position_->currentSet != nullptr && position_->currentSet == position_->spouseSet;
    }

    // Ends the run being recorded: kept unless it repeats the entry's last
    // run on its side and leaves its cells as it found them.
    static bool LeavesCellsAsFound(const BodyRun& run)
    {
        for (const auto& [cell, amount] : run.before)
            if (std::bit_cast<std::uint64_t>(cell->amount) != amount) return false;
        return true;
    }

    static void EndRun(Recording& r)
    {
        BodyRun& run = r.current;
        if (!run.uses.empty()) {
            ++r.runs;
            auto last = r.last.find(run.key);
            const bool repeat = last != r.last.end() && last->second == run.uses && LeavesCellsAsFound(run);
            if (!repeat) {
                ++r.keptRuns;
                r.kept.insert(r.kept.end(), run.uses.begin(), run.uses.end());
            }
            r.last[run.key] = std::move(run.uses);
        }
        run = BodyRun{};
    }

    static Recording RecordOnce(FormPosition& position, const std::function<void()>& run)
    {
        Recording r;
        r.ranges = CellRangesOf(position);
        r.all.reserve(std::size_t{1} << 19);
        recording_ = &r;
        position_ = &position;
        const CellUseHandler handler = SetCellUseHandler([](const CellUseReport&) {});
        const CellUseTracer tracer = SetCellUseTracer(&Note);
        SetCalcObserver(&StartRun, nullptr);
        run();
        SetCalcObserver(nullptr, nullptr);
        SetCellUseTracer(tracer);
        SetCellUseHandler(handler);
        EndRun(r);
        recording_ = nullptr;
        position_ = nullptr;
        return r;
    }

    static void StartRun(void*, CalcEntry entry, const FormPosition&)
    {
        EndRun(*recording_);
        recording_->current.key = static_cast<std::uint32_t>(entry) << 1 | (OnSpouseSide() ? 1u : 0u);
    }

    // The set of a look-up is the one of the side being calculated.
    static void Note(const FormCell* cell, std::uint16_t form, std::uint16_t n, CellUse use, double value)
    {
        Use noted;
        const auto address = reinterpret_cast<std::uintptr_t>(cell);
        const bool overridden = (cell->flags & kCellOverridden) != 0;
        switch (use) {
            case CellUse::kLookup:
                noted = {kLookup | (OnSpouseSide() ? kSpouse : 0) | std::uint64_t{form} << 16 | n,
                         std::bit_cast<double>(std::uint64_t{address})};
                break;
            case CellUse::kRead:
                noted = {address, cell->amount};
                break;
            case CellUse::kRoundedStore:
            case CellUse::kExactStore: {
                if (overridden) {
                    noted = {address, cell->amount};
                    break;
                }
                if (recording_->ranges.Holds(cell))
                    recording_->current.before.emplace(cell, std::bit_cast<std::uint64_t>(cell->amount));
                noted = {address | (use == CellUse::kRoundedStore ? kRoundedStore : kExactStore), value};
                break;
            }
        }
        recording_->all.push_back(noted);
        recording_->current.uses.push_back(noted);
    }

    static inline Recording* recording_ = nullptr;
    static inline FormPosition* position_ = nullptr;
    const FormSet* sets_[2] = {nullptr, nullptr};
    std::vector<std::uint64_t> all_;   // the old yardstick's words
    std::vector<std::uint64_t> kept_;  // the honest one's reads and stores
    std::vector<double> storeValues_;  // the amounts of its stores, in order
    std::size_t runs_ = 0;
    std::size_t keptRuns_ = 0;
    std::size_t finalStores_ = 0;
    FormCell scratch_ = MakeAmountCell(0.0);
};

// The trace's counts as counters: the old yardstick's look-ups and amount
// uses, the honest one's reads and stores, and the body runs kept
// of all recorded.
inline void CountTraceUses(benchmark::State& state, const CellAccessTrace& trace)
{
    state.counters["lookups"] = static_cast<double>(trace.Lookups());
    state.counters["amount_uses"] = static_cast<double>(trace.AmountUses());
    state.counters["kept_reads"] = static_cast<double>(trace.KeptReads());
    state.counters["kept_stores"] = static_cast<double>(trace.KeptStores());
    state.counters["final_stores"] = static_cast<double>(trace.FinalStores());
    state.counters["body_runs"] = static_cast<double>(trace.BodyRuns());
    state.counters["kept_runs"] = static_cast<double>(trace.KeptBodyRuns());
}

}  // namespace quillon::bench
