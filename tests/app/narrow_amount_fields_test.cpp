// Amounts typed by keys into the narrow amount fields of the real form
// views (11 and 12 places, whose editor keeps the tail of the amount mask):
// the line holds what was typed, whole dollars until a point is typed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <string>

#include "core/cells/cell_library.h"
#include "core/model/form_registry.h"
#include "tests/app/form_view_fixture.h"

namespace quillon {
namespace {

class NarrowAmountFieldsTest : public testing::FormViewFixture {};

TEST_F(NarrowAmountFieldsTest, TypedDigitsAreWholeDollarsUntilThePoint)
{
    Bind();
    const struct Case {
        const char* code;
        std::uint16_t cell;
        int width;  // of the field, as the layout gives it
        const char* typed;
        double held;
    } cases[] = {
        // The farm property acquired before 1972: 11 places.
        {"toacaa", 1, 11, "25", 25.0},
        {"toacaa", 4, 11, "125000", 125000.0},
        {"toacaa", 2, 11, "31250.5", 31250.50},
        {"toacaa", 5, 11, "46,250", 46250.0},
        {"toacaa", 20, 11, "7.05", 7.05},
        // The medical expense receipts: 12 places.
        {"toamed", 203, 12, "25", 25.0},
        {"toamed", 204, 12, "1200", 1200.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + "." + std::to_string(c.cell) + " typed " + c.typed);
        FormView* view = Open(c.code);
        ASSERT_NE(view, nullptr);
        const auto field = view->FieldOfCell(c.cell);
        ASSERT_TRUE(field.has_value());
        EXPECT_EQ(view->fields()[*field].width, c.width);
        Enter(*view, c.cell, c.typed);
        EXPECT_TRUE(f_->boxes.Boxes().empty());
        const FormCell* cell = CellOf(FindFormNumber(c.code), c.cell, *document_->formSet(0));
        ASSERT_NE(cell, nullptr);
        EXPECT_DOUBLE_EQ(cell->amount, c.held);
    }
}

}  // namespace
}  // namespace quillon
