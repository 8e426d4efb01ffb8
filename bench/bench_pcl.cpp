// Benchmark of printing one return's pages on the PCL laser device: the
// designed layout of the return's four pages drawn into an in-memory
// channel, with the soft fonts' metric tables from the built resources.
#include "core/settings/resource_files.h"
#include "printing/devices/pcl_port.h"
#include "printing/devices/printer_channel.h"
#include "printing/layout/layout_document.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const std::filesystem::path kRun = QUILLON_RUNTIME_DIR;

class MemoryChannel final : public quillon::PrinterChannel {
public:
    std::string ChannelName() const override { return "memory"; }
    void PutChannelChar(std::uint8_t character) override { PutTranslated(character); }
    void WriteChannel(const void* data, std::size_t count) override
    {
        bytes.append(static_cast<const char*>(data), count);
    }
    std::string bytes;
};

void BM_ReturnPagesToPcl(benchmark::State& state)
{
    (void)quillon::Resources().Load(kRun / "res", {"K5RMSGE", "K5RFNTE"});
    std::ifstream in(std::filesystem::path(QUILLON_SOURCE_DIR) / "data/layouts/towjac.lay", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    quillon::LayoutDocument layout;
    if (!layout.ReadLayoutText(text.str())) {
        state.SkipWithError("the return's layout cannot be read");
        return;
    }
    MemoryChannel channel;
    quillon::PrintJobOptions options;
    options.laserMode = 1;
    options.english = 1;
    options.channel = &channel;
    quillon::PclPort port(&options, 51);
    std::size_t bytes = 0;
    for (auto _ : state) {
        channel.bytes.clear();
        layout.PrintDocument(port);
        bytes = channel.bytes.size();
        benchmark::DoNotOptimize(channel.bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    quillon::Resources().Clear();
}
BENCHMARK(BM_ReturnPagesToPcl)->Unit(benchmark::kMicrosecond);

}  // namespace
