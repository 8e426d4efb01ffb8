// Speed and memory of batch printing: 1,000 client files of a 40,000-dollar
// Ontario employee (made by the program itself through the script driver),
// each opened, recalculated and printed to one PCL file on plain paper by
// Print Batch's eight passes, for 100 and for 1,000 files. The peak
// resident memory is reported with the timing; a yardstick opens and
// recalculates the same files without printing.
#include "assembly/install_program.h"
#include "core/document/return_opener.h"
#include "assembly/script_runner.h"
#include "core/cells/cell_library.h"
#include "core/document/return_document.h"
#include "printing/devices/print_job_options.h"
#include "printing/jobs/print_batch.h"
#include "printing/jobs/print_job.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace quillon {
namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 1000;

// Stands in for the window so that a batch never waits for a user: messages are dropped, each
// question is answered yes, and password prompts and file choosers come back as if cancelled.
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

// The fixture both benchmarks share: a temporary folder of client files, the settings to open them
// with, and ok, which has to be tested before the files are used.
struct Batch {
    Batch()
    {
        InstallProgram();
        // mkdtemp writes the folder's real name over the six X's, so it needs a modifiable string
        // that ends in them.
        std::string pattern = (fs::temp_directory_path() / "quillon-bench-print-XXXXXX").string();
        dir = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string(".");
        const std::string first = dir + "/r0.95";
        // The script saves to a full path, which the driver accepts because the path lies inside
        // the work folder set below. One refused entry or script error makes RunScript return
        // nonzero and leaves ok false.
        std::istringstream in(
            "new\nset towidt.9 Marie\nset towidt.8 Tremblay\nset towidt.5 130692544\n"
            "set towidt.31 5\nset towidt.89 1965-03-01\ncopy toatsc 1\nset toatsc.4 40000\n"
            "set toatsc.5 850.50\nset toatsc.6 1200\nset toatsc.9 8000\nrecalc\nsave " +
            first + "\n");
        std::ostringstream out, err;
        ScriptOptions options;
        options.runtimeDirectory = QUILLON_RUNTIME_DIR;
        options.workDirectory = dir;
        ok = RunScript(in, out, err, options) == 0;
        if (!ok) std::fprintf(stderr, "%s", err.str().c_str());
        files.push_back(first);
        // Only r0.95 goes through the script; r1.95 to r999.95 are copies of it, so every file
        // costs the same work. The first copy that fails ends the loop with ok false.
        for (int i = 1; ok && i < kFiles; ++i) {
            files.push_back(dir + "/r" + std::to_string(i) + ".95");
            ok = fs::copy_file(first, files.back(), fs::copy_options::overwrite_existing);
        }
        settings.clientsDirectory = dir;
        settings.fmtsDirectory = std::string(QUILLON_RUNTIME_DIR) + "/fmts";
        settings.formsDatabasePath = std::string(QUILLON_RUNTIME_DIR) + "/frms.db";
        settings.networkLocking = false;
        // This and the print options below are set outside the fixture's own members, so they stay
        // in force for both benchmarks.
        SetInterruptionEnabled(false);
        DefaultPrintJobOptions().override = 1;
        DefaultPrintJobOptions().overrideDate = 729130;
    }
    ~Batch()
    {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    std::string dir;
    std::vector<std::string> files;
    DocumentSettings settings;
    QuietHost host;
    bool ok = false;
};

// The files are made on the first call and kept until the program exits. Both benchmarks call this
// before their timed loops, so making the files is not in either time, and a failure makes both
// skip.
Batch& TheBatch()
{
    static Batch batch;
    return batch;
}

// Linux gives ru_maxrss in kilobytes, so 204800 becomes 200. It is a high-water mark that does not
// fall when memory is freed.
double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_YardstickOpenRecalculate(benchmark::State& state)
{
    Batch& batch = TheBatch();
    if (!batch.ok) {
        state.SkipWithError("the client files could not be made");
        return;
    }
    for (auto _ : state) {
        // Each opened return is dropped at the end of its statement, before the next file is
        // opened, so returns do not pile up in memory.
        for (const std::string& file : batch.files)
            benchmark::DoNotOptimize(OpenClientReturn(batch.host, batch.settings, file));
    }
    state.counters["files"] = static_cast<double>(batch.files.size());
}
// One iteration is already a pass over all the files. Real time is reported so that waiting for
// the disk counts as well.
BENCHMARK(BM_YardstickOpenRecalculate)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BatchPrintToPcl(benchmark::State& state)
{
    Batch& batch = TheBatch();
    if (!batch.ok) {
        state.SkipWithError("the client files could not be made");
        return;
    }
    const std::string pcl = batch.dir + "/batch.pcl";
    // PrintBatch gets its documents through this callback, which sets plain paper and the PCL file
    // on each one before handing it over. A file that does not open yields an empty result, passed
    // on untouched.
    const auto open = [&](const std::string& path) {
        auto document = OpenClientReturn(batch.host, batch.settings, path);
        if (document) {
            UsePlainPaper(*document->printFormatTable(document->currentSide()));
            FilePrinting::PointSlotsAtFile(pcl, false);
        }
        return document;
    };
    // The benchmark's argument, 100 or kFiles, picks how many files from the front of the list are
    // printed; it must not exceed the list's length.
    const std::vector<std::string> files(batch.files.begin(), batch.files.begin() + state.range(0));
    BatchResult result;
    for (auto _ : state) {
        std::error_code ignored;
        // Both batch sizes print to the same path, so the earlier output is removed first and the
        // size reported below is this run's alone. On the first run there is nothing to remove,
        // hence the ignored error.
        fs::remove(pcl, ignored);
        // Lives for one iteration around PrintBatch and is destroyed before the file's size is
        // read after the loop.
        const FilePrinting printing(pcl, false);
        result = PrintBatch(files, "", open);
    }
    std::error_code ignored;
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["jobs"] = result.printed;
    state.counters["pcl_mb"] = static_cast<double>(fs::file_size(pcl, ignored)) / (1024.0 * 1024.0);
    // In a full run the yardstick has already opened every file by now, so its peak is included
    // here too.
    state.counters["peak_rss_mb"] = PeakMegabytes();
}
// The peak resident memory is the process's so far: the smaller batch runs
// first, and a peak that does not grow with the larger one shows flat memory.
BENCHMARK(BM_BatchPrintToPcl)->Arg(100)->Arg(kFiles)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quillon
