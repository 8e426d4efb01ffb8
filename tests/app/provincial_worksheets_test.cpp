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

// The Ontario tax credits of a single tenant born in 1965 with a T4 income
// of $24,000: the rent and the claim typed on Schedule 5, the OHOSP
// contributions and the political contributions on the credits form. By
// hand: occupancy cost 20% x 12,000 = 2,400, 250 of it + 10% of it = 490
// property tax credit; sales tax credit 100; family income over $4,000,
// 20,000 x 2% = 400 off: 190. OHOSP 1,000 at 25% - 1.25% x 4 = 20%: 200.
// Political 75% x 200 + 50% x 100 = 200 (Ontario tax 58% of 2,982.48 =
// 1,729.84 less 190 leaves room). To line 479: 190 + 200 + 200 = 590.00.
// The rent and property tax lines say where they are typed; F9 goes there.
TEST_F(ProvincialWorksheetsTest, OntarioCreditsOfATypedTenantReturn)
{
    Bind();
    f_->frame->resize(1000, 1100);
    FormView* identification = Open("towidt");
    ASSERT_NE(identification, nullptr);
    Enter(*identification, 26, "5");
    Enter(*identification, 31, "5");
    Enter(*identification, 89, "01031965");
    FormView* slip = Open("toatsc");
    ASSERT_NE(slip, nullptr);
    Enter(*slip, 4, "24000");
    FormView* dependants = Open("towdep");
    ASSERT_NE(dependants, nullptr);
    Enter(*dependants, 292, "12000");
    Enter(*dependants, 243, "X");
    // Schedule 5 notes that these entries are made on a single person's
    // return; the entries stay, and the credits form raises nothing.
    const std::size_t noted = f_->boxes.Boxes().size();
    document_->CloseAllViews();
    QApplication::processEvents();
    FormView* credits = Open("towcre");
    ASSERT_NE(credits, nullptr);
    Enter(*credits, 36, "1000");
    Enter(*credits, 46, "300");
    const struct {
        std::uint16_t cell;
        const char* shown;
    } lines[] = {
        {42, "12,000.00"}, {21, "2,400.00"}, {10, "490.00"}, {25, "100.00"},   {13, "400.00"}, {15, "190.00"},
        {40, "20.00"},     {39, "200.00"},   {29, "200.00"}, {30, "1,729.84"}, {16, "200.00"}, {17, "590.00"},
    };
    for (bool french : {false, true}) {
        SCOPED_TRACE(french ? "French" : "English");
        if (french) SwitchLanguage(true);
        credits = Find("towcre");
        ASSERT_NE(credits, nullptr);
        for (const auto& line : lines) EXPECT_EQ(Shown(*credits, line.cell), line.shown) << "cell " << line.cell;
        Picture(*credits, french ? "ontario_credits_fr.png" : "ontario_credits_en.png");
    }
    SwitchLanguage(false);
    EXPECT_EQ(f_->boxes.Boxes().size(), noted);

    // The rent and the property tax are typed on Schedule 5 only: F9 on
    // either line of the credits goes to the line where it is typed.
    for (const auto& [line, typedOn] : {std::pair{42, 292}, std::pair{19, 302}}) {
        SCOPED_TRACE(line);
        credits = Find("towcre");
        ASSERT_NE(credits, nullptr);
        credits->Focus();
        GoTo(*credits, static_cast<std::uint16_t>(line));
        Press(Qt::Key_F9);
        Settle();
        auto* shown = dynamic_cast<FormView*>(document_->activeView());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->location.form, FindFormNumber("towdep"));
        ASSERT_TRUE(shown->caretField().has_value());
        EXPECT_EQ(shown->fields()[*shown->caretField()].cell.cell, typedOn);
    }
    EXPECT_EQ(f_->boxes.Boxes().size(), noted);
}

}  // namespace
}  // namespace quillon
