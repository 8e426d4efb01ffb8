// The summary record toaefs filled from worksheets of a return from the
// built forms database: whole-dollar conversions, the telephone split, the
// ceilings, the companion and presence rules, the child-care counts and
// one branch per province or territory.
#include "diagnostics/efile_record.h"

#include "core/cells/cell_library.h"
#include "engine/rule_cells.h"
#include "tests/support/review_fixture.h"

#include <gtest/gtest.h>

namespace quillon::testing {
namespace {

// Types worksheet cells into a fresh return, runs Calc_toaefsMain on it and compares cells of form
// 6 with values worked out by hand. Numeric rules go through one table and ExpectRecord; the text
// cells and the provinces have tables and loops of their own. No return is shared between rows, so
// a row depends only on its own entries and the order of rows doesn't matter.
constexpr std::uint16_t kToaefs = 6;

struct Expect {
    std::uint16_t cell;
    std::int32_t value;
};

struct RecordCase {
    const char* name;
    // Each entry is "form.cell=value"; a trailing "!" instead of a value marks the cell as
    // overridden, so it follows the entry that gives the cell its amount.
    std::vector<std::string> entries;
    std::vector<Expect> expected;
};

void ExpectRecord(const std::vector<RecordCase>& cases)
{
    // The checks are EXPECT, not ASSERT: a wrong cell is reported and the remaining cells and
    // cases still run.
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReviewReturn r(false);
        EnterAll(r, c.entries);
        // The entries have to be in place before this call, since it fills the record from them.
        Calc_toaefsMain(r.position());
        for (const Expect& e : c.expected)
            EXPECT_EQ(LongOf(r.cell(0, kToaefs, e.cell)), e.value) << "toaefs." << e.cell;
    }
}

// Cents are cut toward zero, not rounded: 1234.99 gives 1234 and -1234.99 gives -1234. The
// insurable ceiling is 815 a week: 52 weeks give 42380, 53 give 43195 and 54 give 44010. The
// second amount gets only the room left under it: with 42000 entered, 42380 - 42000 = 380 of the
// 900 is kept, and at the ceiling nothing is.
TEST(EfileRecord, WholeDollarsCeilingsAndPairs)
{
    // In a companion pair, a filled cell puts 1 in its empty partner, in either direction. The
    // overridden 7000 survives the run although the entries give 100, and cell 153 follows it. In
    // the child care case only the 1500.75 beside the 1990 date reaches cell 278; the 900 beside
    // the 1985 date stays out.
    ExpectRecord({
        {"truncation",
         {"towjac.1=1234.99", "towjac.11=-1234.99", "towjac.12=-0.004"},
         {{21, 1234}, {30, -1234}, {31, 0}}},
        {"negative under W", {"towjac.2=-1234.99"}, {{22, -1234}}},
        {"pensionable ceiling", {"towefl.82=40000"}, {{199, 34900}}},
        {"below the pensionable ceiling", {"towefl.82=34899.99"}, {{199, 34899}}},
        {"insurable ceiling", {"towovr.11=45000", "towovr.12=900"}, {{312, 42380}, {197, 0}}},
        {"insurable ceiling 53", {"towovr.15=53", "towovr.11=45000"}, {{312, 43195}}},
        {"insurable ceiling 54", {"towovr.15=54", "towovr.11=45000", "towovr.12=10"}, {{312, 44010}, {197, 0}}},
        {"room left", {"towovr.11=42000", "towovr.12=900"}, {{312, 42000}, {197, 380}}},
        {"companion count", {"towjac.12=500"}, {{31, 500}, {58, 1}}},
        {"companion amount", {"towjac.143=3"}, {{31, 1}, {58, 3}}},
        {"presence", {"towtre.142=250"}, {{125, 1}, {127, 250}}},
        {"presence both zero", {}, {{125, 0}, {127, 0}}},
        {"overridden total", {"towjac.1=100", "toaefs.41=7000", "toaefs.41!"}, {{41, 7000}, {416, 0}, {153, 7000}}},
        {"total", {"towjac.1=100", "towjac.6=50"}, {{41, 150}, {416, 0}}},
        {"no income", {}, {{41, 0}, {416, 7}}},
        {"child care",
         {"towjac.31=4000", "towtab.1=" + std::to_string(*DayNumberOfDate(1995, 12, 31)),
          "towcld.12=" + std::to_string(*DayNumberOfDate(1990, 6, 1)), "towcld.60=1500.75",
          "towcld.16=" + std::to_string(*DayNumberOfDate(1985, 6, 1)), "towcld.66=900",
          "towcld.20=" + std::to_string(*DayNumberOfDate(1991, 6, 1))},
         {{252, 1}, {278, 1500}, {284, 1}}},
        {"child care without the deduction",
         {"towcld.12=" + std::to_string(*DayNumberOfDate(1990, 6, 1)), "towcld.60=1500"},
         {{252, 0}, {278, 0}}},
    });
}

TEST(EfileRecord, IdentificationTexts)
{
    // The area code is the three characters in the brackets, and the number is the rest without
    // its dash. A blank mask and an empty line both become zeros, at full width.
    const struct {
        const char* phone;
        const char* area;
        const char* number;
    } phones[] = {{"(613)555-1234", "613", "5551234"}, {"(   )   -    ", "000", "0000000"}, {"", "000", "0000000"}};
    for (const auto& c : phones) {
        ReviewReturn r(false);
        EnterAll(r, {std::string("towidt.74=") + c.phone});
        Calc_toaefsMain(r.position());
        EXPECT_EQ(TextOf(r.cell(0, kToaefs, 52)), c.area) << c.phone;
        EXPECT_EQ(TextOf(r.cell(0, kToaefs, 26)), c.number) << c.phone;
    }
    // The status code is mapped, not copied: 2 becomes 3 and 5 becomes 6. An unanswered status of
    // 0 gets the same "2" as status 6.
    const struct {
        std::int32_t status;
        const char* code;
    } statuses[] = {{1, "1"}, {2, "3"}, {5, "6"}, {6, "2"}, {0, "2"}};
    for (const auto& c : statuses) {
        ReviewReturn r(false);
        EnterAll(r, {"towidt.26=" + std::to_string(c.status)});
        Calc_toaefsMain(r.position());
        EXPECT_EQ(TextOf(r.cell(0, kToaefs, 9)), c.code) << c.status;
    }
}

// The letters of the province code and one field of each branch; Quebec
// and a code outside the provinces run none.
TEST(EfileRecord, OneBranchPerProvince)
{
    // The last two expectations of 0 have meaning because Quebec and code 13 borrow Alberta's
    // entry, which gives 12 under code 2. The cell is part of the row because Saskatchewan's
    // amount is read from 344, not 346.
    const struct {
        std::int32_t code;
        const char* letters;
        const char* entry;
        std::uint16_t cell;
        std::int32_t value;
    } cases[] = {
        {1, "BC", "towcra.33=11.5", 346, 11}, {2, "AB", "towcrb.20=12", 346, 12}, {3, "SK", "towcrc.14=13", 344, 13},
        {4, "MB", "towcrd.43=14", 346, 14},   {5, "ON", "towcre.46=15", 346, 15}, {6, "QC", "towcrb.20=12", 346, 0},
        {7, "NB", "towcrg.2=17", 346, 17},    {8, "NS", "towcrh.2=18", 346, 18},  {9, "PE", "towcri.2=19", 346, 19},
        {10, "NF", "towcrj.13=20", 346, 20},  {11, "YT", "towcrk.2=21", 346, 21}, {12, "NT", "towcrl.2=22", 346, 22},
        {13, "", "towcrb.20=12", 346, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letters);
        ReviewReturn r(false);
        EnterAll(r, {"towidt.31=" + std::to_string(c.code), c.entry});
        Calc_toaefsMain(r.position());
        // The letters land in two cells, and both follow the single code typed in towidt.31.
        EXPECT_EQ(TextOf(r.cell(0, kToaefs, 7)), c.letters);
        EXPECT_EQ(TextOf(r.cell(0, kToaefs, 8)), c.letters);
        EXPECT_EQ(LongOf(r.cell(0, kToaefs, c.cell)), c.value);
    }
}

}  // namespace
}  // namespace quillon::testing
