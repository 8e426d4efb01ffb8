// The business statement in its form view on the real frame: opened as the
// forms manager opens it, amounts typed where a preparer types them, the
// statement's totals, its column of the business income summary and line
// 135 of the return follow, in English and in French. Leaves pictures of
// the statement's income, its net income and the summary.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "core/model/form_registry.h"
#include "core/settings/ini_settings.h"
#include "tests/app/form_view_fixture.h"
#include "views/form_view.h"
#include "views/navigation_tables.h"

namespace quillon {
namespace {

class StatementViewTest : public testing::FormViewFixture {
protected:
    // The first business statement, opened like its forms-manager row.
    FormView* OpenFirstBusinessStatement()
    {
        Location at{0, 0, 0, -1};
        if (FormOpenLocation(at, document_->position(), 0, FindFormNumber("toabua")) != 1) return nullptr;
        document_->DocumentMessage(kMsgOpenFormView, &at);
        QApplication::processEvents();
        return Find("toabua");
    }
    void Pictures(const char* language)
    {
        FormView* statement = Find("toabua");
        ASSERT_NE(statement, nullptr);
        GoTo(*statement, 46);
        Picture(*statement, std::string("business_statement_income_") + language + ".png");
        GoTo(*statement, 22);
        Picture(*statement, std::string("business_statement_net_income_") + language + ".png");
        GoTo(*statement, 112);
        Picture(*statement, std::string("business_statement_number_") + language + ".png");
        Picture(*Find("towbus"), std::string("business_income_summary_") + language + ".png");
    }
};

TEST_F(StatementViewTest, TypedSalesAndExpensesGiveTheNetIncomeAndLine135)
{
    Bind();
    ASSERT_NE(Open("towjac"), nullptr);
    FormView* statement = OpenFirstBusinessStatement();
    ASSERT_NE(statement, nullptr);
    ASSERT_EQ(statement->layout().problem, "");
    EXPECT_EQ(std::string(statement->layout().TextString(0)), "T2124 - Statement of Business Activities (1995)");

    Enter(*statement, 2, "Atelier Tremblay");
    Enter(*statement, 46, "52000");  // gross sales
    Enter(*statement, 49, "2000");   // returns, allowances and discounts
    Enter(*statement, 60, "1200");   // advertising
    Enter(*statement, 63, "800");    // insurance
    Enter(*statement, 240, "1000");  // meals and entertainment, half of it allowed
    Enter(*statement, 112, "1");     // the statement's column on the summary, kept as typed
    QApplication::processEvents();

    // Net sales 52,000 - 2,000 = 50,000 is the gross income; expenses
    // 1,200 + 800 + 1,000 x 50% = 2,500; net income 50,000 - 2,500 = 47,500,
    // with no partnership share, home or vehicle amounts to take off.
    EXPECT_EQ(Shown(*statement, 373), "50,000.00");
    EXPECT_EQ(Shown(*statement, 12), "50,000.00");
    EXPECT_EQ(Shown(*statement, 51), "500.00");
    EXPECT_EQ(Shown(*statement, 14), "2,500.00");
    EXPECT_EQ(Shown(*statement, 15), "47,500.00");
    EXPECT_EQ(Shown(*statement, 22), "47,500.00");
    EXPECT_EQ(Shown(*statement, 112), "1");
    EXPECT_EQ(Shown(*Find("towjac"), 17), "47,500.00");  // line 135
    // The business income summary lists the statement in its first column.
    FormView* summary = Open("towbus");
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(Shown(*summary, 1), "Atelier Tremblay");
    EXPECT_EQ(Shown(*summary, 6), "50,000.00");
    EXPECT_EQ(Shown(*summary, 12), "47,500.00");
    EXPECT_EQ(Shown(*summary, 17), "47,500.00");
    for (const auto& box : f_->boxes.Boxes()) ADD_FAILURE() << box.group << "/" << box.index << " " << box.text;

    SwitchLanguage(true);
    statement = Find("toabua");
    ASSERT_NE(statement, nullptr);
    EXPECT_EQ(std::string(statement->layout().TextString(0)),
              "T2124 - \xC9tat des r\xE9sultats des activit\xE9s d'une entreprise (1995)");
    EXPECT_EQ(Shown(*statement, 22), "47,500.00");  // amounts are shown alike in both languages
    Pictures("fr");

    SwitchLanguage(false);
    EXPECT_EQ(Shown(*Find("toabua"), 22), "47,500.00");
    Pictures("en");
    for (const auto& box : f_->boxes.Boxes()) ADD_FAILURE() << box.group << "/" << box.index << " " << box.text;
}

}  // namespace
}  // namespace quillon
