// Speed of the return data model: building a form set from the forms
// database the build made, and cell addressing on the current copy and on
// another copy of a multi-copy form.
#include "core/model/form_model.h"
#include "core/model/form_registry.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace quillon;

const std::string kDatabase = std::string(QUILLON_RUNTIME_DIR) + "/frms.db";

// A file that cannot be opened yields an empty vector, not an error, so a failure shows only in
// what the caller does with the bytes.
std::vector<std::uint8_t> DatabaseBytes()
{
    std::ifstream in(kDatabase, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_BuildFormSetFromFile(benchmark::State& state)
{
    // One table serves every iteration while the set is built anew, so the set's construction and
    // destruction are timed and the table's are not.
    SharedFormTable table;
    for (auto _ : state) {
        FormSet set;
        if (!ReadFormsDatabase(kDatabase, set, table)) {
            state.SkipWithError("frms.db cannot be read");
            return;
        }
        benchmark::DoNotOptimize(set.slots.data());
    }
}
BENCHMARK(BM_BuildFormSetFromFile);

void BM_BuildFormSetFromBytes(benchmark::State& state)
{
    // The file is read once, before timing starts, so this run leaves out the file access that
    // BM_BuildFormSetFromFile pays in each iteration.
    const std::vector<std::uint8_t> bytes = DatabaseBytes();
    SharedFormTable table;
    for (auto _ : state) {
        FormSet set;
        if (!ReadFormsDatabaseBytes(bytes, "frms.db", set, table)) {
            state.SkipWithError("frms.db cannot be read");
            return;
        }
        benchmark::DoNotOptimize(set.slots.data());
    }
}
BENCHMARK(BM_BuildFormSetFromBytes);

// A set whose business statement (form 24) has state.range(0) copies, the
// first of them current.
struct StatementSet {
    explicit StatementSet(int copies)
    {
        ok = ReadFormsDatabase(kDatabase, set, table).ok();
        form = FindFormNumber("toabua");
        // A zero from AddFormCopy counts as failure and ends the loop, so ok stays true only if
        // the database was read and every requested copy was made.
        for (int i = 0; ok && i < copies; ++i) ok = AddFormCopy(form, set) != 0;
        SelectFormCopy(form, 1, set);
    }
    // Declared before set, so it is destroyed after it; keep this order as long as a set may refer
    // to its table.
    SharedFormTable table;
    FormSet set;
    std::uint16_t form = 0;
    bool ok = false;
};

void BM_CellAtCurrentCopy(benchmark::State& state)
{
    StatementSet s(static_cast<int>(state.range(0)));
    if (!s.ok) {
        state.SkipWithError("no statement copies");
        return;
    }
    // Copy number 0 asks for the current copy, which the constructor set to copy 1.
    for (auto _ : state) benchmark::DoNotOptimize(CellAt(s.form, 1, 0, s.set));
}
BENCHMARK(BM_CellAtCurrentCopy)->Arg(1)->Arg(10);

void BM_CellAtOtherCopy(benchmark::State& state)
{
    StatementSet s(static_cast<int>(state.range(0)));
    if (!s.ok) {
        state.SkipWithError("no statement copies");
        return;
    }
    // Copies count from 1, so the number of copies is also the last copy's number: Arg(10) looks
    // up copy 10 while copy 1 is current. The arguments start at 2 because with a single copy the
    // last would be the current one.
    const auto last = static_cast<std::uint16_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(CellAt(s.form, 1, last, s.set));
}
BENCHMARK(BM_CellAtOtherCopy)->Arg(2)->Arg(10)->Arg(50);

}  // namespace
