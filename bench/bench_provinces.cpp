// Whole-return recalculation of a couple living in each province and
// territory (the argument is the province code; Quebec is left out): the
// transfer, the scheduler phases for both sides with every request byte set
// and the provincial selection with every provincial worksheet, on form
// sets read from the program's forms database.
#include "assembly/install_program.h"
#include "core/cells/cell_library.h"
#include "core/model/form_model.h"
#include "core/document/form_position.h"
#include "core/model/form_numbers.h"
#include "engine/recalc_drivers.h"
#include "engine/year_parameters.h"

#include "bench/bench_couple.h"

#include <benchmark/benchmark.h>

namespace {

using namespace quillon;

struct Couple : bench::CoupleSets {
    void Fill(std::int32_t province)
    {
        for (FormSet* set : {&taxpayer, &spouse}) {
            const auto amount = [&](std::uint16_t form, std::uint16_t cell, double value) {
                if (FormCell* c = CellOf(form, cell, *set)) StoreAmount(*c, value);
            };
            const auto whole = [&](std::uint16_t form, std::uint16_t cell, std::int32_t value) {
                if (FormCell* c = CellOf(form, cell, *set)) StoreLong(*c, value);
            };
            whole(forms::kTowidt, 26, 1);
            whole(forms::kTowidt, 31, province);
            whole(forms::kTowtab, 524, province);
            amount(forms::kTowtsc, 4, set == &taxpayer ? 60000.00 : 24000.00);
            amount(forms::kTowint, 28, 1500.00);
        }
    }
};

void BM_RecalculateCoupleOfProvince(benchmark::State& state)
{
    InstallProgram();
    SetInterruptionEnabled(false);
    Couple couple;
    if (!couple.ok) {
        state.SkipWithError("frms.db cannot be read from the runtime folder");
        return;
    }
    couple.Fill(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        couple.position.taxpayerFlags.bytes.fill(1);
        couple.position.spouseFlags.bytes.fill(1);
        benchmark::DoNotOptimize(RecalculateBothPersons(couple.position));
    }
    SetInterruptionEnabled(true);
}

// The provincial selection alone (every provincial worksheet and the
// province's own), for the taxpayer of a recalculated couple.
void BM_ProvincialSelection(benchmark::State& state)
{
    InstallCalculation();
    SetInterruptionEnabled(false);
    Couple couple;
    if (!couple.ok) {
        state.SkipWithError("frms.db cannot be read from the runtime folder");
        return;
    }
    couple.Fill(static_cast<std::int32_t>(state.range(0)));
    couple.position.taxpayerFlags.bytes.fill(1);
    couple.position.spouseFlags.bytes.fill(1);
    RecalculateBothPersons(couple.position);
    SetPositionTaxpayer(couple.position);
    for (auto _ : state) benchmark::DoNotOptimize(SelectProvincialTax(couple.position));
    SetInterruptionEnabled(true);
}

#define QUILLON_PROVINCES Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->Arg(7)->Arg(8)->Arg(9)->Arg(10)->Arg(11)->Arg(12)
BENCHMARK(BM_RecalculateCoupleOfProvince)->QUILLON_PROVINCES;
BENCHMARK(BM_ProvincialSelection)->QUILLON_PROVINCES;
#undef QUILLON_PROVINCES

}  // namespace
