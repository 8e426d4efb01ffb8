// The cell-use watch: amount stores, copies and reads on cells that are not
// amounts, long and text stores checked against their cell's type, and
// look-ups of cells past a form's last cell, are reported with the form and
// line; proper uses and scratch amount cells are not.
#include "core/model/cell_use_audit.h"

#include "core/cells/cell_library.h"
#include "core/model/cell_use_trace.h"
#include "tests/support/cell_use_watch.h"
#include "tests/support/form_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quillon {
namespace {

std::vector<std::string> g_reports;

void Record(const CellUseReport& report)
{
    g_reports.push_back(DescribeCellUse(report));
}

TEST(CellUseWatch, NamesTheFormAndLineOfEachWrongUse)
{
    using testing::FormShape;
    testing::ReturnFixture f(
        {FormShape(10, 0, 4, {CellType::kText, CellType::kAmount, CellType::kLong, CellType::kNone})});
    FormSet& set = f.taxpayer();
    struct Case {
        const char* name;
        std::function<void()> use;
        std::vector<std::string> reports;
    };
    const Case cases[] = {
        {"amount into an amount", [&] { StoreAmount(*CellOf(10, 1, set), 2.5); }, {}},
        {"amount into a text",
         [&] { StoreAmount(*CellOf(10, 0, set), 2.5); },
         {"form 10 cell 0: amount use of a text cell"}},
        {"amount read from a long",
         [&] { (void)AmountOf(*CellOf(10, 2, set)); },
         {"form 10 cell 2: amount use of a long cell"}},
        {"copy into a typeless cell",
         [&] { CopyAmount(*CellOf(10, 1, set), *CellOf(10, 3, set)); },
         {"form 10 cell 3: amount use of a typeless cell"}},
        {"sum over a range with a text",
         [&] { (void)SumCells(f.position(), 10, 0, 1); },
         {"a cell reached without a form look-up: amount use of a text cell"}},
        {"long check on a long", [&] { CheckLongUse(*CellOf(10, 2, set)); }, {}},
        {"long check on an amount",
         [&] { CheckLongUse(*CellOf(10, 1, set)); },
         {"form 10 cell 1: long store into an amount cell"}},
        {"text check on a text", [&] { CheckTextUse(*CellOf(10, 0, set)); }, {}},
        {"text check on a long",
         [&] { CheckTextUse(*CellOf(10, 2, set)); },
         {"form 10 cell 2: text store into a long cell"}},
        {"a cell the form does not have",
         [&] { EXPECT_EQ(CellOf(10, 4, set), nullptr); },
         {"form 10 cell 4: the form has 4 cells"}},
        {"a form the return does not hold", [&] { EXPECT_EQ(CellOf(99, 4, set), nullptr); }, {}},
        {"scratch amount cells",
         [&] {
             FormCell a = MakeAmountCell(1.0);
             AddAmount(a, a);
         },
         {}},
    };
    const testing::CellUseWatchPause outerWatch;  // the test program's handler is put back after
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_reports.clear();
        SetCellUseHandler(&Record);
        c.use();
        SetCellUseHandler(nullptr);
        EXPECT_EQ(g_reports, c.reports);
    }
}

// The tracer the benchmarks' yardstick is made from: it tells a read from a
// store and a rounded store from a plain one, and gives the amount a store
// was handed (unrounded), seen before the store is made.
struct TracedUse {
    const FormCell* cell;
    CellUse use;
    double value;
    bool operator==(const TracedUse&) const = default;
};
std::vector<TracedUse> g_traced;

void Trace(const FormCell* cell, std::uint16_t, std::uint16_t, CellUse use, double value)
{
    if (use != CellUse::kLookup) g_traced.push_back({cell, use, value});
}

TEST(CellUseTracer, TellsReadsFromRoundedAndPlainStores)
{
    using testing::FormShape;
    testing::ReturnFixture f({FormShape(10, 0, 2, {CellType::kAmount, CellType::kAmount})});
    FormCell& a = *CellOf(10, 0, f.taxpayer());
    FormCell& b = *CellOf(10, 1, f.taxpayer());
    struct Case {
        const char* name;
        std::function<void()> use;
        std::vector<TracedUse> traced;
    };
    // Before each case a holds 1.25 and b 0.5.
    const Case cases[] = {
        // The store is handed 2.345; it stores 2.35 (rounded), the trace
        // keeps the amount handed.
        {"a store", [&] { StoreAmount(a, 2.345); }, {{&a, CellUse::kRoundedStore, 2.345}}},
        {"the user's entry", [&] { StoreAmountAlways(b, -0.005); }, {{&b, CellUse::kRoundedStore, -0.005}}},
        {"a read", [&] { (void)AmountOf(b); }, {{&b, CellUse::kRead, 0.0}}},
        // A copy reads a and stores its 1.25 as it is.
        {"a copy", [&] { CopyAmount(a, b); }, {{&a, CellUse::kRead, 0.0}, {&b, CellUse::kExactStore, 1.25}}},
        // A sum reads a and stores 0.5 + 1.25 = 1.75 into b, unrounded.
        {"a sum", [&] { AddAmount(a, b); }, {{&a, CellUse::kRead, 0.0}, {&b, CellUse::kExactStore, 1.75}}},
    };
    const testing::CellUseWatchPause outerWatch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a.amount = 1.25;
        b.amount = 0.5;
        g_traced.clear();
        SetCellUseHandler(&Record);
        const CellUseTracer before = SetCellUseTracer(&Trace);
        c.use();
        SetCellUseTracer(before);
        SetCellUseHandler(nullptr);
        EXPECT_EQ(g_traced, c.traced);
    }
}

}  // namespace
}  // namespace quillon
