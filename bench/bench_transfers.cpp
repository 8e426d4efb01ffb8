// The coupled-return transfer of a couple with five business statements,
// two listed statements and slip copies on each side, on form sets read from
// the program's forms database: the cost of one transfer once every partner
// copy exists (the state of every recalculation after the first).
#include "assembly/install_program.h"
#include "core/cells/cell_library.h"
#include "core/document/form_position.h"
#include "core/model/form_link.h"
#include "core/model/form_model.h"
#include "core/settings/resource_files.h"
#include "engine/coupled_transfer.h"
#include "core/model/form_numbers.h"

#include "bench/bench_couple.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

using namespace quillon;

struct Couple : bench::CoupleSets {
    // A statement of column k linked from the summary worksheet, with its
    // second part.
    void AddStatement(int side, std::uint16_t summary, std::uint16_t line, std::uint16_t twinLine, std::uint16_t form,
                      std::uint16_t twin, std::uint16_t columnCell, std::int32_t k)
    {
        const auto s = static_cast<std::int16_t>(side);
        Location a = InitLocationCell(summary, 0, line, s);
        Location b = InitLocationCopy(form, 0, s);
        const auto made = CreateCopyLinkNumbered(position, a, b, form);
        Location a2 = InitLocationCell(summary, 0, twinLine, s);
        Location b2 = InitLocationCopy(twin, 0, s);
        CreateCopyLinkNumbered(position, a2, b2, twin);
        if (made)
            if (FormCell* column = CellAt(form, columnCell, made->copy, side == 1 ? spouse : taxpayer))
                StoreLong(*column, k);
    }

    void Fill()
    {
        for (std::int32_t k = 1; k <= 5; ++k)
            AddStatement(0, forms::kTowbus, static_cast<std::uint16_t>(k + 25), static_cast<std::uint16_t>(5 * k + 69),
                         forms::kToabua, forms::kToabuf, 112, k);
        AddStatement(1, forms::kTowbus, 31, 99, forms::kToatta, forms::kToattk, 84, 1);
        for (FormSet* set : {&taxpayer, &spouse}) {
            for (int i = 0; i < 4; ++i) {
                const std::uint16_t n = AddFormCopy(forms::kToatsf, *set);
                if (FormCell* amount = CellAt(forms::kToatsf, 33, n, *set)) StoreAmount(*amount, 100.0 + i);
            }
        }
    }
};

void BM_TransferCoupledDataSteadyState(benchmark::State& state)
{
    InstallCalculation();
    SetInterruptionEnabled(false);
    Resources().Load(std::filesystem::path(QUILLON_RUNTIME_DIR) / "res", {"K5RMSGE", "K5RTBLE"});
    Couple couple;
    if (!couple.ok) {
        state.SkipWithError("the built forms database could not be read");
        return;
    }
    couple.Fill();
    TransferCoupledData(couple.position);
    for (auto _ : state) benchmark::DoNotOptimize(TransferCoupledData(couple.position));
}
BENCHMARK(BM_TransferCoupledDataSteadyState);

}  // namespace
