// Benchmarks of numbered texts and settings as the program reads them: a
// text from the cached directory, texts alternating between two files (each
// lookup reloads a directory), and one INI key read from the system INI.
#include "core/settings/ini_settings.h"
#include "core/settings/resource_files.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

const std::filesystem::path kRun = QUILLON_RUNTIME_DIR;

void LoadBuiltResources(quillon::ResourceFileTable& table)
{
    (void)table.Load(kRun / "res", {"K5RMSGE", "K5RTBLE"});
}

void BM_GetTextCached(benchmark::State& state)
{
    quillon::ResourceFileTable table;
    LoadBuiltResources(table);
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.GetText(900, 23));
    }
}
BENCHMARK(BM_GetTextCached);

void BM_GetTextAlternatingFiles(benchmark::State& state)
{
    quillon::ResourceFileTable table;
    LoadBuiltResources(table);
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.GetText(900, 23));
        benchmark::DoNotOptimize(table.Read(2000, 13));
    }
}
BENCHMARK(BM_GetTextAlternatingFiles);

void BM_IniReadKey(benchmark::State& state)
{
    const auto file = kRun / quillon::kSystemIniName;
    for (auto _ : state) {
        benchmark::DoNotOptimize(quillon::IniReadKey(file, "DefaultColors", "Key_Control_Sbar_Fg"));
    }
}
BENCHMARK(BM_IniReadKey);

}  // namespace
