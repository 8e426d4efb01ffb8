// The provincial and territorial tax worksheets on the real frame: a
// preparer types the province and a T4 income, opens the jurisdiction's
// tax worksheet and reads the tax that flows to line 428, in English and
// in French. Leaves a picture of each worksheet in both languages.
#include "tests/app/form_view_fixture.h"

namespace quillon {
namespace {

using ProvincialWorksheetsTest = testing::FormViewFixture;

// A separated taxpayer born in 1965 with $40,000 of employment income and
// nothing else: taxable income 40,000.00; federal tax by the 1995 table
// 5,030 on the first 29,590 plus 26% of 10,410 = 2,706.60, total 7,736.60;
// less 17% of the basic personal amount 6,456 = 1,097.52: basic federal
// tax 6,639.08.
// Each row works the jurisdiction's 1995 tax on that basic federal tax.
TEST_F(ProvincialWorksheetsTest, EachJurisdictionsWorksheetShowsItsTaxOnATypedT4Income)
{
    const struct {
        const char* province;
        const char* worksheet;
        std::uint16_t taxCell;
        const char* tax;
    } cases[] = {
        // 52.5% = 3,485.52; under $5,300 no surtax; no reductions.
        {"1", "towbct", 5, "3,485.52"},
        // 45.5% = 3,020.78, no surtax under $3,500; flat tax 0.5% of 40,000
        // = 200.00; 3,220.78; selective reduction 430 - 1,610.39 is nil.
        {"2", "towcrb", 10, "3,220.78"},
        // 50% = 3,319.54; flat tax 2% of 40,000 = 800.00: 4,119.54; surtax
        // 10% = 411.95 - 75 = 336.95; 15% of 119.54 = 17.93: 4,474.42; the
        // reduction 200 - 5% of 30,000 is nil.
        {"3", "towcrc", 11, "4,474.42"},
        // 52% = 3,452.32; flat tax 800.00 less the basic reduction 600
        // adds 200.00: 4,452.32; the credit 430 - 800 is nil.
        {"4", "towtcm", 38, "4,452.32"},
        // 58% = 3,850.67, no surtax under $5,500; the reduction
        // 3 x 205 - 2 x 3,850.67 is nil.
        {"5", "towont", 7, "3,850.67"},
        // 64% = 4,249.01, no surtax under $13,500.
        {"7", "towcrg", 40, "4,249.01"},
        // 59.5% = 3,950.25, no surtax under $10,000, no reduction claimed.
        {"8", "towtcn", 22, "3,950.25"},
        // 59.5% = 3,950.25, no surtax under $12,500.
        {"9", "towcri", 20, "3,950.25"},
        // 69% = 4,580.97.
        {"10", "towcrj", 26, "4,580.97"},
        // 50% = 3,319.54, no surtax under $6,000.
        {"11", "towcrk", 20, "3,319.54"},
        // 45% = 2,987.59.
        {"12", "towcrl", 25, "2,987.59"},
    };
    Bind();
    f_->frame->resize(1000, 1100);  // a whole worksheet in each picture
    FormView* identification = Open("towidt");
    ASSERT_NE(identification, nullptr);
    Enter(*identification, 26, "5");
    Enter(*identification, 89, "01031965");
    FormView* slip = Open("toatsc");
    ASSERT_NE(slip, nullptr);
    Enter(*slip, 4, "40000");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.worksheet);
        identification = Open("towidt");
        ASSERT_NE(identification, nullptr);
        Enter(*identification, 31, c.province);
        FormView* worksheet = Open(c.worksheet);
        ASSERT_NE(worksheet, nullptr);
        EXPECT_EQ(Shown(*worksheet, c.taxCell), c.tax);
        Picture(*worksheet, std::string("provincial_tax_") + c.worksheet + "_en.png");
        SwitchLanguage(true);
        worksheet = Find(c.worksheet);
        ASSERT_NE(worksheet, nullptr);
        EXPECT_EQ(Shown(*worksheet, c.taxCell), c.tax) << "in French";
        Picture(*worksheet, std::string("provincial_tax_") + c.worksheet + "_fr.png");
        SwitchLanguage(false);
        document_->CloseAllViews();
        QApplication::processEvents();
    }
    EXPECT_TRUE(f_->boxes.Boxes().empty());
}

}  // namespace
}  // namespace quillon
