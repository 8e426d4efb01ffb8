// Whole-return recalculation of a couple with every request byte set: the
// transfer, the eight scheduler phases for both sides and the status cells,
// with the engine's own steps bound and the other bodies as installed.
#include "core/cell_library.h"
#include "engine/engine_install.h"
#include "engine/form_numbers.h"
#include "engine/recalc_drivers.h"
#include "tests/support/engine_fixture.h"

#include <benchmark/benchmark.h>

namespace {

using namespace quillon;

void FillCouple(testing::EngineReturn& ret)
{
    for (int side : {0, 1}) {
        ret.setLong(side, forms::kTowidt, 26, 1);
        ret.setLong(side, forms::kTowtab, 524, 5);
        ret.setAmount(side, forms::kTowtsc, 4, 42000.00 + side);
        ret.setAmount(side, forms::kTowint, 28, 1500.00);
        ret.setAmount(side, forms::kTowbus, 12, 9000.00);
        ret.setAmount(side, forms::kTowjac, 213, 450.00);
    }
}

void BM_RecalculateCoupleAllBytes(benchmark::State& state)
{
    InstallEngine();
    SetInterruptionEnabled(false);
    testing::EngineReturn ret(true);
    FillCouple(ret);
    for (auto _ : state) {
        ret.flags(0).bytes.fill(1);
        ret.flags(1).bytes.fill(1);
        benchmark::DoNotOptimize(RecalculateBothPersons(ret.position()));
    }
    SetInterruptionEnabled(true);
}
BENCHMARK(BM_RecalculateCoupleAllBytes);

}  // namespace
