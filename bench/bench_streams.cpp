// Benchmarks of the stream and text layer that every file reader stands on:
// typed little-endian reads, length-byte strings, line reading with line-end
// mapping, and the PC -> ANSI conversion of texts.
#include "core/files/data_stream.h"
#include "core/text/charset.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// The 16-bit field wraps for large counts: record 65536 of 100000 stores 0 there, while the 32-bit
// field goes up to 699993 without overflow.
std::vector<std::uint8_t> TypedRecords(int count)
{
    quillon::MemoryStream out;
    for (int i = 0; i < count; ++i) out << std::uint16_t(i) << std::int32_t(i * 7) << double(i) * 0.01;
    return out.TakeBytes();
}

void BM_TypedReads(benchmark::State& state)
{
    const auto bytes = TypedRecords(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Each iteration needs a new stream, since the loop below reads it to its end; building it
        // is part of the time measured.
        quillon::MemoryStream in(bytes);
        // These types and their reading order must match what TypedRecords writes, or the values
        // would be misread and the last read could run past the end.
        std::uint16_t s = 0;
        std::int32_t l = 0;
        double d = 0;
        while (in.Remaining() > 0) in >> s >> l >> d;
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_TypedReads)->Arg(1000)->Arg(100000);

void BM_StringReads(benchmark::State& state)
{
    quillon::MemoryStream out;
    // The text has 36 characters, well within what a length byte can hold.
    for (int i = 0; i < 10000; ++i) out.WriteString(std::string_view("Business income statement, line 8230"));
    const auto bytes = out.TakeBytes();
    for (auto _ : state) {
        quillon::MemoryStream in(bytes);
        quillon::StringObject text;
        // A false result from ReadString is the loop's only exit, so the stream must report its
        // end that way.
        while (in.ReadString(text)) {}
        benchmark::DoNotOptimize(text.length());
    }
}
BENCHMARK(BM_StringReads);

void BM_TextLines(benchmark::State& state)
{
    std::string text;
    // Each turn adds two lines ended by CR LF, so one pass reads 20000 lines.
    for (int i = 0; i < 10000; ++i) text += "[Resources]\r\n0=qlnres.rse\r\n";
    for (auto _ : state) {
        quillon::MemoryStream in(std::string_view(text), "lines", true);
        std::string line;
        int lines = 0;
        while (in.ReadLine(line, 4096) >= 0) ++lines;
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_TextLines);

void BM_OemToAnsi(benchmark::State& state)
{
    // The fill byte lies above 0x7F, so no character of the text is plain ASCII.
    std::string text(static_cast<std::size_t>(state.range(0)), '\x82');
    for (auto _ : state) {
        // The target charset comes before the source. Converting in place and then back hands the
        // next iteration PC text again.
        quillon::ConvertCharset(text, quillon::Charset::kAnsi, quillon::Charset::kPc);
        quillon::ConvertCharset(text, quillon::Charset::kPc, quillon::Charset::kAnsi);
        benchmark::DoNotOptimize(text.data());
    }
    // Doubled because each iteration converts the text twice: Arg(400) counts 800 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) * 2);
}
BENCHMARK(BM_OemToAnsi)->Arg(400)->Arg(1 << 16);

}  // namespace
