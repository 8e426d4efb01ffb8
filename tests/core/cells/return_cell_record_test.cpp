// The record of a return's cells and request bytes: a return left alone, or
// stored into with the values it holds, still matches; any change to a
// value's bits, a flag, a type, a text's characters, a request byte of
// either side, the current copy or the list of copies does not.
#include "core/cells/return_cell_record.h"

#include "core/cells/cell_library.h"
#include "tests/support/form_fixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace quillon {
namespace {

using testing::FormShape;
using testing::ReturnFixture;

// Form 10: one copy, cells 0 text, 1 amount, 2 long, 3 amount. Form 20:
// copies on demand, amounts; two copies, the first current. Both sides.
struct FilledReturn {
    FilledReturn()
    {
        for (FormSet* set : {&f.taxpayer(), &f.spouse()}) {
            StoreText(*CellOf(10, 0, *set), "Tremblay");
            StoreAmount(*CellOf(10, 1, *set), 1234.56);
            StoreLong(*CellOf(10, 2, *set), 7);
            AddFormCopy(20, *set);
            AddFormCopy(20, *set);
            SelectFormCopy(20, 1, *set);
        }
    }
    ReturnFixture f{{FormShape(10, 0, 4, {CellType::kText, CellType::kAmount, CellType::kLong}), FormShape(20, 1, 3)}};
};

TEST(ReturnCellRecord, MatchesUntilAnythingCalculationCanReadChanges)
{
    struct Case {
        const char* what;
        std::function<void(ReturnFixture&)> change;
        bool matches;
    };
    const auto cell = [](ReturnFixture& f, std::uint16_t form, std::uint16_t n) -> FormCell& {
        return *CellOf(form, n, f.taxpayer());
    };
    const Case cases[] = {
        {"nothing done", [](ReturnFixture&) {}, true},
        {"the values it holds stored again",
         [&](ReturnFixture& f) {
             StoreText(cell(f, 10, 0), "Tremblay");
             StoreAmount(cell(f, 10, 1), 1234.56);
             StoreLong(cell(f, 10, 2), 7);
         },
         true},
        {"an amount one cent more", [&](ReturnFixture& f) { StoreAmount(cell(f, 10, 1), 1234.57); }, false},
        {"zero stored as minus zero", [&](ReturnFixture& f) { cell(f, 10, 3).amount = -0.0; }, false},
        {"a long", [&](ReturnFixture& f) { StoreLong(cell(f, 10, 2), 8); }, false},
        {"the override bit", [&](ReturnFixture& f) { SetOverride(cell(f, 10, 3)); }, false},
        {"a cell's type", [&](ReturnFixture& f) { cell(f, 10, 3).type = CellType::kLong; }, false},
        {"a text's letter in place (same length)", [&](ReturnFixture& f) { cell(f, 10, 0).text.data()[0] = 't'; },
         false},
        {"a cell of the spouse's side", [](ReturnFixture& f) { StoreAmount(*CellOf(10, 1, f.spouse()), 1.0); }, false},
        {"a cell of a copy that is not current",
         [](ReturnFixture& f) { StoreAmount(*CellAt(20, 0, 2, f.taxpayer()), 5.0); }, false},
        {"a request byte of the taxpayer", [](ReturnFixture& f) { f.position().taxpayerFlags.bytes[40] = 1; }, false},
        {"a request byte of the spouse", [](ReturnFixture& f) { f.position().spouseFlags.bytes[99] = 1; }, false},
        {"another copy made current", [](ReturnFixture& f) { SelectFormCopy(20, 2, f.taxpayer()); }, false},
        {"a copy added", [](ReturnFixture& f) { AddFormCopy(20, f.spouse()); }, false},
        {"a copy removed", [](ReturnFixture& f) { RemoveFormCopy(20, 2, f.taxpayer()); }, false},
        {"the position's side", [](ReturnFixture& f) { SetPositionSpouse(f.position()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FilledReturn filled;
        ReturnFixture& f = filled.f;
        ReturnCellRecord record;
        record.Take(f.position());
        ASSERT_TRUE(record.Matches(f.position()));
        c.change(f);
        EXPECT_EQ(record.Matches(f.position()), c.matches);
    }
}

TEST(ReturnCellRecord, ATakenRecordReplacesTheOneBefore)
{
    FilledReturn filled;
    ReturnFixture& f = filled.f;
    ReturnCellRecord record;
    record.Take(f.position());
    StoreAmount(*CellOf(10, 1, f.taxpayer()), 99.0);
    record.Take(f.position());
    EXPECT_TRUE(record.Matches(f.position()));
}

}  // namespace
}  // namespace quillon
