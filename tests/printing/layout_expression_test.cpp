// The expression language: values, precedence, cells, functions and errors.
#include "printing/layout/layout_expression.h"
#include "tests/support/cell_use_watch.h"
#include "tests/support/form_fixtures.h"
#include "tests/support/scripted_message_host.h"

#include "core/cells/cell_library.h"
#include "core/model/form_registry.h"

#include <gtest/gtest.h>

#include <optional>

namespace quillon {
namespace {

// Runs text expressions through the evaluator against a small return and checks the value, whether
// there was a value, and the message shown. Cell names are looked up in the return given to
// SetExpressionReturn, which therefore has to be set before the table runs. A second test covers
// what outlives one evaluation, the last value and the printing flag, and then looks at the
// tokenizer alone.
TEST(ExpressionLanguage, CasesAndErrors)
{
    const testing::CellUseWatchPause deliberate;  // a template naming a cell past the form's end, on purpose
    const std::uint16_t towidt = FindFormNumber("towidt");
    testing::ReturnFixture fixture({testing::FormShape(towidt, 0, 100, {CellType::kAmount, CellType::kText})}, false);
    FormSet& set = fixture.taxpayer();
    CellAt(towidt, 89, 0, set)->amount = 12.5;
    CellAt(towidt, 1, 0, set)->text.Assign("abc");
    CellAt(towidt, 27, 0, set)->type = CellType::kNone;
    SetExpressionReturn(&set);
    // The printing flag is kept outside the expression, so it is set here for the @IsPrinting()
    // row to give 0.
    SetIsPrinting(0);

    struct Case {
        const char* text;
        std::optional<double> value;  // nullopt: no value
        const char* error;            // the one message shown, or ""
    };
    // Precedence differs from C: 8 - 2 + 1 is 8 - (2 + 1) = 5, 8 / 2 * 2 is 8 / 4 = 2, and 1 || 0
    // && 0 is (1 || 0) && 0 = 0. A bad cell inside a sum shows its message and counts as 0, so
    // zzzzzz9 + 1 still gives 1. A failed call gives no value when it stands alone, but counts as
    // 0 in @empty() + 2.
    const Case cases[] = {
        {"8 - 2 + 1", 5.0, ""},    // addition before subtraction
        {"8 / 2 * 2", 2.0, ""},    // multiplication before division
        {"1 || 0 && 0", 0.0, ""},  // or before and
        {"-3 * 2", -6.0, ""},
        {"2 * -3", -6.0, ""},
        {"+4", 4.0, ""},
        {"!0", 1.0, ""},
        {"(1 + 2) * 3", 9.0, ""},
        {"((2))", 2.0, ""},
        {"3 <= 3", 1.0, ""},
        {"3 < 3", 0.0, ""},
        {"4 >= 5", 0.0, ""},
        {"4 > 3", 1.0, ""},
        {"2 == 2", 1.0, ""},
        {"2 = 3", 0.0, ""},
        {"2 <> 3", 1.0, ""},
        {"2 != 2", 0.0, ""},
        {"1 | 0", 1.0, ""},
        {"1 & 0", 0.0, ""},
        {".5", 5.0, ""},  // the point is passed over
        {"1.25 + 1", 2.25, ""},
        {"towidt89 > 0", 1.0, ""},
        {"TOWIDT89 * 2", 25.0, ""},
        {"towidt89", 1.0, ""},  // a lone cell: 1 when not blank
        {"towidt88", 0.0, ""},
        {"@empty(towidt26) = 1", 1.0, ""},
        {"@empty(towidt89)", 0.0, ""},
        {"@rempty(towidt80, towidt88)", 1.0, ""},
        {"@rempty(towidt80 towidt89)", 0.0, ""},
        {"@IsPrinting()", 0.0, ""},
        {"@unknown(1)", 0.0, ""},
        {"\"ABC\" = \"abc\"", 1.0, ""},
        {"towidt1 = \"ABC\"", 1.0, ""},
        {"towidt1 != \"abd\"", 1.0, ""},
        {"\"abc\" = 1", 0.0, ""},
        {"abc", std::nullopt, ""},  // a name without digits gives nothing
        {"", std::nullopt, ""},
        {"# $", std::nullopt, ""},
        {"zzzzzz9 + 1", 1.0, "Bad cell name zzzzzz9"},
        {"towidt150 + 1", 1.0, "Bad cell number towidt150"},
        {"towidt1 + 1", 1.0, "Bad cell type towidt1"},
        {"@empty()", std::nullopt, "No enough params to function call"},
        {"@empty(7)", std::nullopt, "bad cell name for function call"},
        {"@empty() + 2", 2.0, "No enough params to function call"},
    };
    for (const Case& c : cases) {
        // A new host for each case, so that messages of one expression are not counted for the
        // next.
        testing::ScriptedMessageHost host;
        // A value no case yields: if it is still there afterwards, a failed evaluation left the
        // caller's result untouched.
        double result = -99.0;
        const bool got = ExprEvaluate(c.text, &result);
        if (c.value) {
            EXPECT_TRUE(got) << c.text;
            EXPECT_DOUBLE_EQ(result, *c.value) << c.text;
        } else {
            EXPECT_FALSE(got) << c.text;
            EXPECT_EQ(result, -99.0) << c.text;
        }
        std::vector<std::string> expected;
        if (*c.error) expected.push_back(c.error);
        EXPECT_EQ(host.PlainMessages(), expected) << c.text;
    }
    // The fixture dies with this test, so the evaluator must not keep pointing at its set.
    SetExpressionReturn(nullptr);
}

TEST(ExpressionLanguage, LastAndPrintingValues)
{
    // The last value survives between evaluations, so it is cleared for @last() to start at 0
    // whatever ran before.
    ResetExpressionState();
    double r = 0;
    ASSERT_TRUE(ExprEvaluate("@last()", &r));
    EXPECT_EQ(r, 0.0);
    ASSERT_TRUE(ExprEvaluate("6 * 7", &r));
    // Reads 42 from the line before, and its own result of 43 then becomes the last value.
    ASSERT_TRUE(ExprEvaluate("@last() + 1", &r));
    EXPECT_EQ(r, 43.0);
    ASSERT_FALSE(ExprEvaluate("abc", &r));  // leaves @last as it was
    ASSERT_TRUE(ExprEvaluate("@LAST()", &r));
    EXPECT_EQ(r, 43.0);
    SetIsPrinting(5);
    // The flag was set to 5 but reads as 1: the function answers yes or no, not the stored number.
    ASSERT_TRUE(ExprEvaluate("@isprinting()", &r));
    EXPECT_EQ(r, 1.0);
    SetIsPrinting(0);

    ExprTokens tokens = ExprTokenize("a(1, \"s\") <> 2");
    EXPECT_EQ(ExprDumpTokens(tokens),
              "function call : a\nopened parenthesis\nreal :     1.00\ncomma\nstring : s\nclosed parenthesis\n"
              "operator : 12\nreal :     2.00\n");
    EXPECT_EQ(ExprTokenize(std::string(3000, '1') + "+").size(), 3u);  // a number, the operator, the end
    // Input with too many tokens is cut at the limit, not refused.
    EXPECT_EQ(ExprTokenize(std::string(2000, '(')).size(), kMaxExprTokens);
}

}  // namespace
}  // namespace quillon
