// The full review diagnostics of a couple, each side with ten employment
// slips, a partnership statement and an overridden worksheet line: the
// five check bodies of both sides run through the report runner into
// memory, with the lines read from the built resource files. No Qt.
#include "bench/bench_couple.h"

#include "core/cells/cell_library.h"
#include "core/files/data_stream.h"
#include "core/model/form_link.h"
#include "core/model/form_numbers.h"
#include "core/settings/resource_files.h"
#include "diagnostics/diagnostics_install.h"
#include "diagnostics/report_stream.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using namespace quillon;

using namespace quillon::forms;

void FillSide(FormPosition& position, int side)
{
    SetPositionSide(side, position);
    FormSet& set = *position.currentSet;
    for (int i = 0; i < 10; ++i) {
        const std::uint16_t copy = AddFormCopy(kToatsc, set);
        SelectFormCopy(kToatsc, copy, set);
        if (FormCell* income = CellOf(kToatsc, 4, set)) StoreAmount(*income, 4000.0 * (i + 1));
    }
    Location line{kTowidt, 1, 12, static_cast<std::int16_t>(side)};
    Location statement{kToapra, 0, 0, static_cast<std::int16_t>(side)};
    CreateCopyLinkNumbered(position, line, statement, kTowidt);
    if (FormCell* net = CellOf(kTowjac, 215, set)) SetOverride(*net);
}

void BM_ReviewOfACouple(benchmark::State& state)
{
    bench::CoupleSets couple;
    if (!couple.ok) {
        state.SkipWithError("the built forms database cannot be read");
        return;
    }
    std::error_code error;
    const std::filesystem::path previous = std::filesystem::current_path(error);
    std::filesystem::current_path(QUILLON_RUNTIME_DIR, error);
    const bool loaded = !Resources().Load().has_value();
    std::filesystem::current_path(previous, error);
    if (!loaded) {
        state.SkipWithError("the built resource files cannot be read");
        return;
    }
    InstallDiagnostics();
    FillSide(couple.position, 0);
    FillSide(couple.position, 1);
    std::size_t lines = 0;
    for (auto _ : state) {
        for (const int side : {0, 1}) {
            SetPositionSide(side, couple.position);
            MemoryStream out("review");
            std::string title;
            RunReport(out, kReviewReportForm, title, couple.position);
            lines += out.bytes().size();
        }
        benchmark::DoNotOptimize(lines);
    }
    Resources().Clear();
}
BENCHMARK(BM_ReviewOfACouple)->Unit(benchmark::kMicrosecond);

}  // namespace
