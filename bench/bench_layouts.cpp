// Benchmarks of compiled layouts as a form view or a print job meets them:
// loading the return's first laser page from the built resource file and
// preparing it (conditions tested, removed lines cut, the cell buffer
// cleared), and compiling a generated layout.
#include "core/settings/resource_files.h"
#include "printing/devices/print_job_options.h"
#include "printing/layout/layout_compiler.h"
#include "printing/layout/layout_lines.h"
#include "printing/layout/print_layout.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>

namespace {

const std::filesystem::path kRun = QUILLON_RUNTIME_DIR;

void BM_LoadAndPrepareReturnFirstPage(benchmark::State& state)
{
    quillon::ResourceFileTable& table = quillon::Resources();
    (void)table.Load(kRun / "res", {"K5RMSGE", "K5RTBLE", "K5RLAYE"});
    const quillon::Location where{quillon::LaserPageForm(242, 1, true), 0, 0, 0};
    quillon::PrintJobOptions options;
    options.laserMode = 1;
    options.english = 1;
    for (auto _ : state) {
        quillon::PrintLayout layout;
        quillon::LoadPrintLayout(layout, &where, 1, 1, 0);
        for (std::size_t i = 0; i < layout.conditions.size(); ++i) {
            quillon::LayoutCondition& c = layout.conditions[i];
            if (c.kind != 0 || c.done) continue;
            if (!quillon::TestLineCondition(c.text, options)) {
                quillon::RemoveLayoutLines(layout, static_cast<std::int16_t>(c.first),
                                           static_cast<std::int16_t>(c.last));
            }
        }
        std::fill(layout.cellText.begin(), layout.cellText.end(), 0);
        benchmark::DoNotOptimize(layout.texts.data());
    }
}
BENCHMARK(BM_LoadAndPrepareReturnFirstPage);

}  // namespace
