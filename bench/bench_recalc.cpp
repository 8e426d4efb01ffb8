// Whole-return recalculation of a couple with every request byte set: the
// transfer, the eight scheduler phases for both sides and the status cells,
// on form sets read from the program's forms database, with the engine's own
// steps bound and every other body as installed.
#include "assembly/install_program.h"
#include "core/cells/cell_library.h"
#include "core/document/form_position.h"
#include "core/model/form_model.h"
#include "engine/form_numbers.h"
#include "engine/recalc_drivers.h"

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
                if (FormCell* c = CellOf(form, cell, *set))
                    StoreAmount(*c, value);
            };
            const auto whole = [&](std::uint16_t form, std::uint16_t cell, std::int32_t value) {
                if (FormCell* c = CellOf(form, cell, *set))
                    StoreLong(*c, value);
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
    for (auto _ : state) {
        couple.position.taxpayerFlags.bytes.fill(1);
        couple.position.spouseFlags.bytes.fill(1);
        benchmark::DoNotOptimize(RecalculateBothPersons(couple.position));
    }
    SetInterruptionEnabled(true);
}
BENCHMARK(BM_RecalculateCoupleAllBytes);

}  // namespace
