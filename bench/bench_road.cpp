// Recalculation of three Ontario returns from their slips to the balance
// through the script driver: a single employee, an employee with a spouse of
// pension age and donations, and a self-employed person. Each run builds the
// return from its entries; the runs without "recalc" measure that set-up
// alone, so the difference is the recalculation. No Qt.
#include "assembly/install_program.h"
#include "assembly/script_runner.h"
#include "bench/bench_folder.h"
#include "core/model/form_registry.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace {

using namespace quillon;

const char* const kReturns[] = {
    "new\nset towidt.31 5\nset towidt.6 1965-03-01\ncopy toatsc 1\n"
    "set toatsc.4 40000\nset toatsc.5 850.50\nset toatsc.6 1200\n",
    "new\nset towidt.31 5\nset towidt.26 1\nset towidt.6 1965-03-01\ncopy toatsc 1\n"
    "set toatsc.4 50000\nset toatsc.5 850.50\nset toatsc.6 1271.40\nset towdon.13 500\n"
    "side spouse\nset towidt.31 5\nset towidt.26 1\nset towidt.6 1929-06-01\nside taxpayer\n",
    "new\nset towidt.31 5\nset towidt.6 1965-03-01\nset towprf.17 30000\n",
};

void RunReturn(benchmark::State& state, int recalculations)
{
    InstallProgram();
    ScriptOptions options;
    options.runtimeDirectory = QUILLON_RUNTIME_DIR;
    // Untitled returns leave their locks in the work folder: one of its own.
    static const bench::ScratchFolder folder("road");
    options.workDirectory = folder.path().string();
    options.allowFiles = false;
    std::string script = kReturns[state.range(0)];
    for (int i = 0; i < recalculations; ++i) script += "recalc\n";
    for (auto _ : state) {
        std::istringstream in(script);
        std::ostringstream out;
        std::ostringstream err;
        if (RunScript(in, out, err, options) != 0) {
            state.SkipWithError(err.str().c_str());
            break;
        }
    }
}

void BM_RoadSetUpOnly(benchmark::State& state)
{
    RunReturn(state, 0);
}
void BM_RoadOneRecalculation(benchmark::State& state)
{
    RunReturn(state, 1);
}
void BM_RoadTenRecalculations(benchmark::State& state)
{
    RunReturn(state, 10);
}

BENCHMARK(BM_RoadSetUpOnly)->DenseRange(0, 2);
BENCHMARK(BM_RoadOneRecalculation)->DenseRange(0, 2);
BENCHMARK(BM_RoadTenRecalculations)->DenseRange(0, 2);

}  // namespace
