// Speed of opening, saving and recalculating real client files: returns made
// by the program itself (through the script driver) with 1, 10, 100 and 1,000
// slip copies and a couple, opened through the return document on the built
// forms database, and a batch of 1,000 files. Each timing has a yardstick
// measured in the same run (reading or safely writing the same bytes, the
// recalculation's own cell accesses in a tight loop, a commit with one slip
// copy) to compare against. The files are made in the program's own scratch
// folder (under QUILLON_BENCH_DIR when it is set).
#include "assembly/install_program.h"
#include "assembly/script_runner.h"
#include "bench/bench_by_turns.h"
#include "bench/bench_cell_trace.h"
#include "bench/bench_folder.h"
#include "core/cells/cell_library.h"
#include "core/document/return_document.h"
#include "core/files/file_bytes.h"
#include "core/files/file_utils.h"
#include "core/model/form_model.h"
#include "core/model/form_numbers.h"
#include "engine/recalc_drivers.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace quillon {
namespace {

namespace fs = std::filesystem;

constexpr int kBatchFiles = 1000;

// A host that answers every question Yes and shows nothing.
class QuietHost : public DocumentHost {
public:
    void ShowMessage(int, const std::vector<std::string>&) override {}
    Answer AskQuestion(int, const std::vector<std::string>&, bool) override { return Answer::kYes; }
    std::optional<std::string> PromptPassword(int) override { return std::nullopt; }
    bool ChooseFileToOpen(FileSpec&) override { return false; }
    bool ChooseFileToSave(FileSpec&, ReturnFileHeader&) override { return false; }
    void CreateView(ReturnDocument&, const Location&, std::uint8_t) override {}
    std::string SideText(int side) override { return side == 1 ? "Spouse" : "Taxpayer"; }
    bool AutomaticCalculation() override { return false; }
};

// A form view reduced to the field being committed.
class FieldView : public DocumentView {
public:
    FieldView(ReturnDocument& document, const Location& at) : DocumentView(document, at) {}
    std::optional<Location> CurrentField() const override { return location; }
    void OnClose() override {}
};

std::string SlipScript(int copies, const std::string& path)
{
    std::ostringstream script;
    script << "new\nset towidt.31 5\nset towidt.6 1965-03-01\nset towclt.10 Bench\n";
    for (int k = 1; k <= copies; ++k) {
        script << "copy toatsc " << k << "\n"
               << "set toatsc.4 " << 20000 + 10 * k << ".25\n"
               << "set toatsc.5 850.50\nset toatsc.6 1200\nset toatsc.9 " << 3000 + k << "\n";
    }
    script << "recalc\nsave " << path << "\n";
    return script.str();
}

std::string CoupleScript(const std::string& path)
{
    return "new\nset towidt.31 5\nset towidt.26 1\nset towidt.6 1965-03-01\n"
           "copy toatsc 1\nset toatsc.4 50000\nset toatsc.5 850.50\nset toatsc.6 1271.40\nset toatsc.9 15000\n"
           "copy toatsc 2\nset toatsc.4 4000\nset toatsc.9 300\n"
           "set towdon.13 500\nset towint.32 1500\n"
           "side spouse\nset towidt.31 5\nset towidt.26 1\nset towidt.6 1962-06-01\n"
           "copy toatsc 1\nset toatsc.4 31000\nset toatsc.5 700\nset toatsc.6 900\nset toatsc.9 5200\n"
           "set towprf.17 12000\n"
           "side taxpayer\nrecalc\nsave " +
           path + "\n";
}

// The scratch folder with the client files, made once per program run.
struct Files {
    Files()
    {
        InstallProgram();
        dir = scratch.ok() ? scratch.path().string() : std::string(".");
        fs::create_directories(dir + "/batch");
        fs::create_directories(dir + "/yardstick");
        ok = Make(CoupleScript(Path("couple.95")));
        for (int copies : {1, 10, 100, 1000}) ok = ok && Make(SlipScript(copies, SlipFile(copies)));
        for (int i = 0; ok && i < kBatchFiles; ++i)
            ok = fs::copy_file(SlipFile(1), BatchFile(i), fs::copy_options::overwrite_existing) &&
                 fs::copy_file(SlipFile(1), YardstickFile(i), fs::copy_options::overwrite_existing);
        settings.clientsDirectory = dir;
        settings.fmtsDirectory = std::string(QUILLON_RUNTIME_DIR) + "/fmts";
        settings.formsDatabasePath = std::string(QUILLON_RUNTIME_DIR) + "/frms.db";
        settings.preparerProfilePath = Path("K5R.pro");
        settings.networkLocking = false;
        SetInterruptionEnabled(false);
    }
    bool Make(const std::string& script)
    {
        std::istringstream in(script);
        std::ostringstream out, err;
        ScriptOptions options;
        options.runtimeDirectory = QUILLON_RUNTIME_DIR;
        options.workDirectory = dir;
        const bool made = RunScript(in, out, err, options) == 0;
        if (!made) std::fprintf(stderr, "%s", err.str().c_str());
        return made;
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    std::string SlipFile(int copies) const { return Path("slips" + std::to_string(copies) + ".95"); }
    std::string BatchFile(int i) const { return Path("batch/r" + std::to_string(i) + ".95"); }
    std::string YardstickFile(int i) const { return Path("yardstick/r" + std::to_string(i) + ".95"); }

    bench::ScratchFolder scratch{"client-files"};
    std::string dir;
    DocumentSettings settings;
    bool ok = false;
};

Files& TheFiles()
{
    static Files files;
    return files;
}

FileSpec SpecOf(const std::string& path)
{
    const fs::path p(path);
    return FileSpec{p.parent_path().string(), p.filename().string()};
}

bool Ready(benchmark::State& state)
{
    if (TheFiles().ok) return true;
    state.SkipWithError("the client files could not be made from the runtime folder");
    return false;
}

void RecalculateEverything(ReturnDocument& document)
{
    FormPosition& position = document.position();
    position.taxpayerFlags.bytes.fill(1);
    position.spouseFlags.bytes.fill(1);
    RecalculateBothPersons(position);
}

// ---------------------------------------------------------------------------
// Opening and saving one return

void BM_YardstickReadFile(benchmark::State& state)
{
    if (!Ready(state)) return;
    const std::string path = TheFiles().SlipFile(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ReadFileBytes(path, kMaxClientFileBytes).bytes.data());
    state.counters["bytes"] = static_cast<double>(fs::file_size(path));
}
BENCHMARK(BM_YardstickReadFile)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Opens the return of `path` again and again, each open timed from a new
// document (the document's closing is left out).
void OpenAgainAndAgain(benchmark::State& state, const std::string& path)
{
    if (!Ready(state)) return;
    QuietHost host;
    const FileSpec spec = SpecOf(path);
    for (auto _ : state) {
        auto document = std::make_unique<ReturnDocument>(host, TheFiles().settings);
        if (!document->OpenFile(spec)) {
            state.SkipWithError("the return does not open");
            break;
        }
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
}

void BM_OpenReturn(benchmark::State& state)
{
    OpenAgainAndAgain(state, TheFiles().SlipFile(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_OpenReturn)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The return with one slip opened from the batch's folder of 1,000 client
// files: beside BM_OpenReturn/1, what a crowded folder adds to an open.
void BM_OpenReturnFromAFolderOf1000(benchmark::State& state)
{
    OpenAgainAndAgain(state, TheFiles().BatchFile(0));
}
BENCHMARK(BM_OpenReturnFromAFolderOf1000)->Unit(benchmark::kMicrosecond);

using bench::RunByTurns;

// One safe write (write, fsync, rename, folder fsync) of the bytes the
// return's save writes, beside it on the same filesystem.
std::function<void()> SafeWriteOf(const std::string& path)
{
    const FileBytes file = ReadFileBytes(path, kMaxClientFileBytes);
    const std::string target = TheFiles().Path("yardstick.95");
    return [bytes = file.bytes, target] { benchmark::DoNotOptimize(WriteFileAtomically(target, bytes)); };
}

void BM_SaveReturn(benchmark::State& state)
{
    if (!Ready(state)) return;
    const std::string path = TheFiles().Path("saved.95");
    fs::copy_file(TheFiles().SlipFile(static_cast<int>(state.range(0))), path, fs::copy_options::overwrite_existing);
    QuietHost host;
    ReturnDocument document(host, TheFiles().settings);
    if (!document.OpenFile(SpecOf(path)) || !document.Save()) {
        state.SkipWithError("the return does not open and save");
        return;
    }
    RunByTurns(
        state, [&] { return document.Save(); }, SafeWriteOf(path));
}
BENCHMARK(BM_SaveReturn)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_OpenRecalculateSave(benchmark::State& state)
{
    if (!Ready(state)) return;
    const std::string path = TheFiles().Path("cycled.95");
    fs::copy_file(TheFiles().SlipFile(static_cast<int>(state.range(0))), path, fs::copy_options::overwrite_existing);
    QuietHost host;
    const auto cycle = [&] {
        ReturnDocument document(host, TheFiles().settings);
        if (!document.OpenFile(SpecOf(path))) return false;
        RecalculateEverything(document);
        return document.Save();
    };
    if (!cycle()) {
        state.SkipWithError("the return does not open and save");
        return;
    }
    RunByTurns(state, cycle, SafeWriteOf(path));
}
BENCHMARK(BM_OpenRecalculateSave)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseManualTime();

// ---------------------------------------------------------------------------
// Recalculation of a couple

// The couple recalculated with every request byte set, and by turns its
// yardstick: the same recalculation's amount reads and rounded stores over
// the body runs it needs, recorded once (bench/bench_cell_trace.h), with the
// old yardstick (every look-up and amount use read) beside it.
void BM_RecalculateCouple(benchmark::State& state)
{
    if (!Ready(state)) return;
    QuietHost host;
    ReturnDocument document(host, TheFiles().settings);
    if (!document.OpenFile(SpecOf(TheFiles().Path("couple.95"))) || !document.HasSpouse()) {
        state.SkipWithError("the couple does not open");
        return;
    }
    RecalculateEverything(document);
    bench::CellAccessTrace trace;
    if (!trace.Record(document.position(), [&] { RecalculateEverything(document); })) {
        state.SkipWithError("the recalculation's cell uses differ from one run to the next or from its replay's");
        return;
    }
    RunByTurns(
        state,
        [&] {
            RecalculateEverything(document);
            return true;
        },
        [&] { trace.Replay(); }, [&] { trace.ReplayAccesses(); });
    bench::CountTraceUses(state, trace);
}
BENCHMARK(BM_RecalculateCouple)->Unit(benchmark::kMicrosecond)->UseManualTime();

// ---------------------------------------------------------------------------
// The batch of 1,000 files

// Each file opened, recalculated and saved by the program, and by turns a
// copy of it in another folder read and safely rewritten (the yardstick).
void BM_BatchOpenRecalculateSave(benchmark::State& state)
{
    if (!Ready(state)) return;
    QuietHost host;
    int opened = 0;
    int rewritten = 0;
    const auto cycle = [&] {
        ReturnDocument document(host, TheFiles().settings);
        if (!document.OpenFile(SpecOf(TheFiles().BatchFile(opened++ % kBatchFiles)))) return false;
        RecalculateEverything(document);
        return document.Save();
    };
    const auto rewrite = [&] {
        const std::string path = TheFiles().YardstickFile(rewritten++ % kBatchFiles);
        const FileBytes file = ReadFileBytes(path, kMaxClientFileBytes);
        benchmark::DoNotOptimize(WriteFileAtomically(path, file.bytes));
    };
    RunByTurns(state, cycle, rewrite);
    state.counters["files"] = static_cast<double>(state.iterations());
}
BENCHMARK(BM_BatchOpenRecalculateSave)->Iterations(kBatchFiles)->Unit(benchmark::kMicrosecond)->UseManualTime();

// ---------------------------------------------------------------------------
// Committing one slip cell: the slip's routine re-totals every copy into its
// summary. The run with one copy is the yardstick of the others.

void BM_CommitSlipCell(benchmark::State& state)
{
    if (!Ready(state)) return;
    const int copies = static_cast<int>(state.range(0));
    QuietHost host;
    ReturnDocument document(host, TheFiles().settings);
    if (!document.OpenFile(SpecOf(TheFiles().SlipFile(copies)))) {
        state.SkipWithError("the return does not open");
        return;
    }
    const auto copy = static_cast<std::uint16_t>((copies + 1) / 2);
    FormSet& set = *document.formSet(0);
    SelectFormCopy(forms::kToatsc, copy, set);
    FieldView view(document, InitLocationCell(forms::kToatsc, copy, 4, 0));
    FormCell* cell = CellAt(forms::kToatsc, 4, copy, set);
    double amount = 30000.00;
    for (auto _ : state) {
        amount = amount == 30000.00 ? 30100.00 : 30000.00;
        StoreAmountAlways(*cell, amount);
        benchmark::DoNotOptimize(document.DocumentMessage(kMsgCommitField, nullptr, &view));
    }
}
BENCHMARK(BM_CommitSlipCell)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillon
