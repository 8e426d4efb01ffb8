// Tests of the date and social insurance number layouts.
#include "calc/text_formats.h"

#include "core/cells/cell_library.h"
#include "tests/support/main_road_fixture.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using testing::Day;

// Builds a text cell outside any return, since the formatters work directly on the cells they are
// given.
FormCell TextCell(std::string_view text)
{
    FormCell cell;
    cell.type = CellType::kText;
    cell.text = StringObject(text);
    return cell;
}

TEST(TextFormats, DateLayouts)
{
    FormPosition p;
    struct Case {
        std::int32_t date;
        std::int32_t option;
        const char* text;
    };
    // Options 1 to 4 put two spaces between the parts, options 5 to 8 only one. A date of 0
    // empties the target, while an option outside the range, such as 9, leaves it alone.
    const Case cases[] = {
        {Day(1995, 3, 27), 1, "95  03  27"},
        {Day(1995, 3, 27), 2, "95  03"},
        {Day(1995, 3, 27), 3, "1995  03  27"},
        {Day(1995, 3, 27), 4, "03  27"},
        {Day(1995, 3, 27), 5, "03 27"},
        {Day(1995, 3, 27), 6, "1995 03 27"},
        {Day(1995, 3, 27), 7, "95 03 27"},
        {Day(1995, 3, 27), 8, "95 03"},
        {Day(1900, 6, 1), 3, "1900  06  01"},
        // Years after 1999 keep two digits and their own century.
        {Day(2001, 1, 5), 1, "01  01  05"},
        {Day(2001, 1, 5), 3, "2001  01  05"},
        {Day(2001, 1, 5), 6, "2001 01 05"},
        {0, 1, ""},
        {Day(1995, 3, 27), 9, "kept"},
    };
    for (const Case& c : cases) {
        // Starting from a text that no layout produces tells an untouched target from an emptied
        // one.
        FormCell target = TextCell("kept");
        const FormCell date = MakeLongCell(c.date);
        const FormCell option = MakeLongCell(c.option);
        FormatDateByOption(p, target, date, option);
        EXPECT_EQ(TextOf(target), c.text) << c.date << " option " << c.option;
    }
}

TEST(TextFormats, SinLayout)
{
    FormPosition p;
    struct Case {
        std::int32_t number;
        const char* text;
    };
    // Short numbers are padded with zeros to nine digits. Of a longer number only the last nine
    // are kept, so 1234567890 loses its leading 1. Zero gives the dashes with blanks between them,
    // not zeros.
    const Case cases[] = {
        {12345, "000-012-345"}, {123456789, "123-456-789"}, {1234567890, "234-567-890"}, {0, "   -   -   "}};
    for (const Case& c : cases) {
        FormCell target = TextCell("");
        FormatSin(p, target, MakeLongCell(c.number));
        EXPECT_EQ(TextOf(target), c.text) << c.number;
    }
    // An overridden target keeps its text.
    FormCell locked = TextCell("typed");
    // The override must be set before the call, because the formatter checks it on the target cell
    // itself.
    SetOverride(locked);
    FormatSin(p, locked, MakeLongCell(12345));
    EXPECT_EQ(TextOf(locked), "typed");
}

}  // namespace
}  // namespace quillon
