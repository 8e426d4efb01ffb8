// Speed of the cell library's hot paths: rounding stores, sums over a range
// of a form's current copy, and the display and parsing of an amount field.
#include "core/cells/cell_library.h"
#include "core/cells/field_formats.h"
#include "core/document/form_position.h"
#include "core/model/form_model.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace quillon {
namespace {

void BM_StoreAmount(benchmark::State& state)
{
    FormCell cell = MakeAmountCell(0.0);
    double x = 0.125;
    for (auto _ : state) {
        StoreAmount(cell, x);
        x += 1.337;
        benchmark::DoNotOptimize(cell.amount);
    }
}
BENCHMARK(BM_StoreAmount);

// A set with one single-copy form of `cells` amount cells, current.
struct SumFixture {
    explicit SumFixture(std::uint16_t cells)
    {
        set.slots.resize(2);
        for (auto& slot : set.slots) slot = std::make_shared<FormSlot>();
        const std::vector<CellType> types(cells, CellType::kAmount);
        SetupFormSlot(1, FormAttributes{}, types, cells, *set.slots[1]);
        for (std::uint16_t n = 0; n < cells; ++n) CellOf(1, n, set)->amount = n * 1.01;
        position.taxpayerSet = &set;
        SetPositionTaxpayer(position);
    }
    FormSet set;
    FormPosition position;
};

void BM_SumCells(benchmark::State& state)
{
    const auto cells = static_cast<std::uint16_t>(state.range(0));
    SumFixture fixture(cells);
    for (auto _ : state) {
        FormCell sum = SumCells(fixture.position, 1, 0, cells - 1);
        benchmark::DoNotOptimize(sum.amount);
    }
    state.SetItemsProcessed(state.iterations() * cells);
}
BENCHMARK(BM_SumCells)->Arg(10)->Arg(100)->Arg(1000);

void BM_FormatDollar(benchmark::State& state)
{
    const FormCell cell = MakeAmountCell(1234567.5);
    for (auto _ : state) {
        std::string shown = FormatFieldValue(cell, field_format::kDollar, 13);
        benchmark::DoNotOptimize(shown.data());
    }
}
BENCHMARK(BM_FormatDollar);

void BM_ParseDollar(benchmark::State& state)
{
    FormCell cell = MakeAmountCell(0.0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseFieldValue(cell, "$1,234,567.50", field_format::kDollar));
        benchmark::DoNotOptimize(cell.amount);
    }
}
BENCHMARK(BM_ParseDollar);

}  // namespace
}  // namespace quillon
