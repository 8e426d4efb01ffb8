// Whole-return recalculation of a couple with every request byte set: the
// transfer, the eight scheduler phases for both sides and the status cells,
// on form sets read from the program's forms database, with the engine's own
// steps bound and every other body as installed; beside it, by turns, its
// yardstick: the same run's amount reads and rounded stores over the body
// runs it needs (bench/bench_cell_trace.h), and the old yardstick that
// replays every look-up and amount use as a read.
#include "assembly/install_program.h"
#include "core/cells/cell_library.h"
#include "core/document/form_position.h"
#include "core/model/form_model.h"
#include "core/model/form_numbers.h"
#include "engine/recalc_drivers.h"

#include "bench/bench_by_turns.h"
#include "bench/bench_cell_trace.h"
#include "bench/bench_couple.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace quillon;

struct Couple : bench::CoupleSets {
    void Fill()
    {
        for (FormSet* set : {&taxpayer, &spouse}) {
            const auto amount = [&](std::uint16_t form, std::uint16_t cell, double value) {
                if (FormCell* c = CellOf(form, cell, *set)) StoreAmount(*c, value);
            };
            const auto whole = [&](std::uint16_t form, std::uint16_t cell, std::int32_t value) {
                if (FormCell* c = CellOf(form, cell, *set)) StoreLong(*c, value);
            };
            whole(forms::kTowidt, 26, 1);
            whole(forms::kTowtab, 524, 5);
            amount(forms::kTowtsc, 4, 42000.00);
            amount(forms::kTowint, 28, 1500.00);
            amount(forms::kTowbus, 12, 9000.00);
            amount(forms::kTowjac, 213, 450.00);
        }
    }
};

void BM_RecalculateCoupleAllBytes(benchmark::State& state)
{
    InstallCalculation();
    SetInterruptionEnabled(false);
    Couple couple;
    if (!couple.ok) {
        state.SkipWithError("frms.db cannot be read from the runtime folder");
        return;
    }
    couple.Fill();
    const auto recalculate = [&] {
        couple.position.taxpayerFlags.bytes.fill(1);
        couple.position.spouseFlags.bytes.fill(1);
        benchmark::DoNotOptimize(RecalculateBothPersons(couple.position));
    };
    recalculate();
    bench::CellAccessTrace trace;
    if (!trace.Record(couple.position, recalculate)) {
        state.SkipWithError("the recalculation's cell uses differ from one run to the next or from its replay's");
        return;
    }
    bench::RunByTurns(
        state,
        [&] {
            recalculate();
            return true;
        },
        [&] { trace.Replay(); }, [&] { trace.ReplayAccesses(); });
    bench::CountTraceUses(state, trace);
    SetInterruptionEnabled(true);
}
BENCHMARK(BM_RecalculateCoupleAllBytes)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace
