// Speed of one applicability run for the taxpayer over a return built from
// the forms database the build made, with 30 statement copies hanging under
// the lines of their summary worksheets and a capital-cost schedule for the
// farming statements.
#include "core/cells/cell_library.h"
#include "core/document/form_position.h"
#include "core/document/print_format.h"
#include "core/model/form_link.h"
#include "core/model/form_model.h"
#include "core/model/form_numbers.h"
#include "engine/applicability.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace quillon;

// The folder is fixed at build time by QUILLON_RUNTIME_DIR, so the benchmark reads that folder
// wherever it is started from.
const std::string kDatabase = std::string(QUILLON_RUNTIME_DIR) + "/frms.db";

struct Summary {
    std::uint16_t summary;
    std::uint16_t statement;
    std::uint16_t firstLine;
    std::uint16_t copies;
};

// 5 business, 5 farming, 5 fishing, 5 professional and 10 rental copies.
constexpr Summary kSummaries[] = {
    {.summary = forms::kTowbus, .statement = forms::kToabua, .firstLine = 26, .copies = 5},
    {.summary = forms::kTowfrm, .statement = forms::kToafra, .firstLine = 26, .copies = 5},
    {.summary = forms::kTowfis, .statement = forms::kToafia, .firstLine = 26, .copies = 5},
    {.summary = forms::kTowprf, .statement = forms::kToapra, .firstLine = 26, .copies = 5},
    {.summary = forms::kTowrnt, .statement = forms::kToasra, .firstLine = 2, .copies = 10},
};

// Everything before the loop is untimed setup, and a failed step skips the benchmark instead of
// timing a smaller return.
void BM_ApplicabilityWith30StatementCopies(benchmark::State& state)
{
    SharedFormTable shared;
    FormSet set;
    if (!ReadFormsDatabase(kDatabase, set, shared)) {
        state.SkipWithError("frms.db cannot be read");
        return;
    }
    // The position only points at the local set, which therefore has to outlive it.
    FormPosition position;
    position.taxpayerSet = &set;
    SetPositionTaxpayer(position);
    for (const Summary& s : kSummaries) {
        for (std::uint16_t i = 0; i < s.copies; ++i) {
            const std::uint16_t line = static_cast<std::uint16_t>(s.firstLine + i);
            LinkCopyValuesNumbered(position, 0, s.summary, 0, line, 0, s.statement, 0, 0, s.statement);
            // Each copy gets its own amount, 100 for the first, 200 for the second and so on; a
            // line without a cell is passed over.
            if (FormCell* cell = CellOf(s.summary, static_cast<std::uint16_t>(line + 10), set))
                StoreAmount(*cell, 100.0 * (i + 1));
        }
    }
    // This has to follow the loop above, which links the farming statements whose copies 1 to 5
    // are the parents here.
    for (std::uint16_t copy = 1; copy <= 5; ++copy)
        LinkCopyValuesNumbered(position, 0, forms::kToafra, copy, 323, 0, forms::kToacaa, 1, 0, forms::kToacaa);
    // The link calls' results are not used, so the rental and business counts are what shows that
    // linking worked.
    if (CountFormCopies(forms::kToasra, set) != 10 || CountFormCopies(forms::kToabua, set) != 5) {
        state.SkipWithError("statement copies were not made");
        return;
    }
    PrintFormatTable table{};
    for (auto _ : state) {
        ComputeDefaultApplicability(position, table, nullptr);
        benchmark::DoNotOptimize(table.data());
    }
}
BENCHMARK(BM_ApplicabilityWith30StatementCopies);

}  // namespace
