// Line conditions, and cutting and opening ranges of lines in a loaded layout.
#include "printing/layout/layout_compiler.h"
#include "printing/layout/layout_expression.h"
#include "printing/layout/layout_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace quillon {
namespace {

// Checks first which line conditions hold on screen and on paper, then how a layout changes when
// rows are cut out, opened or filled. The editing tests start from MakeLayout, change the layout
// in place and compare what is left. Texts and their strings are kept apart and matched by order,
// as are cells and their slots, so an edit has to change both sides together; TextYs and Strings
// read the two sides back.
TEST(LayoutLineConditions, Table)
{
    struct Case {
        const char* text;
        std::int16_t screen;
        std::int16_t printing;
    };
    // The result is not a plain yes or no: @S gives -1 on screen where other conditions give 1.
    // Names after # are compared with case, so #abe_morl fails where #ABE_MORL holds on paper. An
    // expression in parentheses holds for any value but 0, and 0.0001 shows that the value is not
    // first cut to a whole number.
    const Case cases[] = {
        {"@P", 0, 1},       {"@S", -1, 0},       {"@X", 0, 0},
        {"#TP1_SYS", 0, 0}, {"#DOMLxyz", 0, 0},  {"#ABE_MORL", 0, 1},
        {"#ABE_", 0, 1},    {"#abe_morl", 0, 0}, {"#OTHER", 0, 0},
        {"!#TP1", 1, 1},    {"!#DOMLEVY", 1, 1}, {"!#ABE_MORL", 0, 0},
        {"!X", 0, 0},       {"x", 0, 0},         {"", 0, 0},
        {"(0.0001)", 1, 1}, {"(0)", 0, 0},       {"(@IsPrinting())", 0, 1},
        {"(1 - 1)", 0, 0},
    };
    for (const Case& c : cases) {
        PrintJobOptions screen;
        screen.flags = print_flag::kOnScreen;
        EXPECT_EQ(TestLineCondition(c.text, screen), c.screen) << c.text << " on screen";
        // Default options stand for printing. The test never sets the printing flag itself, so the
        // (@IsPrinting()) row has to get its 0 and 1 from the options passed.
        EXPECT_EQ(TestLineCondition(c.text, PrintJobOptions{}), c.printing) << c.text << " printing";
    }
}

// Texts at y 90, 100, 119, 130 with strings "a" "b" "c" "d", cells at 95
// and 125, lines, a box, an area, conditions and page breaks.
PrintLayout MakeLayout()
{
    PrintLayout layout;
    const std::int16_t ys[] = {90, 100, 119, 130};
    for (std::int16_t y : ys) {
        LayoutText t;
        t.y = y;
        layout.texts.push_back(t);
    }
    const char strings[] = "a\0b\0c\0d\0";
    layout.english = 1;
    // Leaves out the NUL the compiler adds to the literal, which gives four strings of two bytes
    // each; the next line then adds one closing NUL of its own.
    layout.textBuffer[1].assign(strings, strings + sizeof strings - 1);
    layout.textBuffer[1].push_back(0);
    layout.textBuffer[0] = layout.textBuffer[1];
    // Buffer 0 is used when english is 0. Its first string differs only in case, so a test can
    // tell which language it got.
    layout.textBuffer[0][0] = 'A';
    RecomputeTextOffsets(layout);
    for (std::int16_t y : {95, 125}) {
        LayoutCell c;
        c.y = y;
        c.width = 3;
        layout.cells.push_back(c);
    }
    // Slots are laid out from the widths of the cells, so this comes after the last cell is added.
    RecomputeCellSlots(layout);
    const auto line = [](std::int16_t y1, std::int16_t y2) {
        LayoutLine l;
        l.y1 = y1;
        l.y2 = y2;
        return l;
    };
    // One line above the usual cut, one running across it, one inside it on a single row, and one
    // below.
    layout.lines = {line(50, 60), line(90, 130), line(105, 105), line(140, 200)};
    LayoutBox box;
    box.y1 = 200;
    box.y2 = 250;
    layout.boxes.push_back(box);
    LayoutArea area;
    area.y1 = 110;
    area.y2 = 115;
    layout.areas.push_back(area);
    layout.pageBreaks = {99, 100, 200};
    layout.height = 660;
    return layout;
}

std::vector<std::int16_t> TextYs(const PrintLayout& l)
{
    std::vector<std::int16_t> ys;
    for (const auto& t : l.texts) ys.push_back(t.y);
    return ys;
}

std::vector<std::string> Strings(const PrintLayout& l)
{
    std::vector<std::string> s;
    for (std::size_t i = 0; i < l.texts.size(); ++i) s.emplace_back(l.TextString(i));
    return s;
}

TEST(LayoutLineEditing, RemovingLinesTable)
{
    struct Case {
        std::int16_t first, last;
        std::vector<std::int16_t> texts;
        std::vector<std::string> strings;
        std::vector<std::int16_t> cells;
        std::vector<std::pair<std::int16_t, std::int16_t>> lines;
        std::pair<std::int16_t, std::int16_t> box;
        std::size_t areas;
        std::vector<std::int16_t> breaks;
    };
    // Both ends of a cut are included, so [100, 119] takes out 20 rows: the text at 130 goes to
    // 110, the box from 200 to 180, and the text at 119 is lost. Page breaks are not dropped, even
    // inside the cut: those from the first cut row on move up by the full count, so 100 becomes 80
    // while 99 stays.
    const Case cases[] = {
        // The lines from 90 to 130 and at 105 overlap [100, 119] and go with it.
        {100, 119, {90, 110}, {"a", "d"}, {95, 105}, {{50, 60}, {120, 180}}, {180, 230}, 0, {99, 80, 180}},
        {0,
         9,
         {80, 90, 109, 120},
         {"a", "b", "c", "d"},
         {85, 115},
         {{40, 50}, {80, 120}, {95, 95}, {130, 190}},
         {190, 240},
         1,
         {89, 90, 190}},
        {300,
         309,
         {90, 100, 119, 130},
         {"a", "b", "c", "d"},
         {95, 125},
         {{50, 60}, {90, 130}, {105, 105}, {140, 200}},
         {200, 250},
         1,
         {99, 100, 200}},
        {90, 130, {}, {}, {}, {{50, 60}, {99, 159}}, {159, 209}, 0, {58, 59, 159}},
    };
    for (const Case& c : cases) {
        PrintLayout layout = MakeLayout();
        RemoveLayoutLines(layout, c.first, c.last);
        char where[32];
        std::snprintf(where, sizeof where, "[%d, %d]", c.first, c.last);
        EXPECT_EQ(TextYs(layout), c.texts) << where;
        EXPECT_EQ(Strings(layout), c.strings) << where;
        std::vector<std::int16_t> cells;
        for (const auto& cell : layout.cells) cells.push_back(cell.y);
        EXPECT_EQ(cells, c.cells) << where;
        std::vector<std::pair<std::int16_t, std::int16_t>> lines;
        for (const auto& l : layout.lines) lines.emplace_back(l.y1, l.y2);
        EXPECT_EQ(lines, c.lines) << where;
        EXPECT_EQ(std::make_pair(layout.boxes[0].y1, layout.boxes[0].y2), c.box) << where;
        EXPECT_EQ(layout.areas.size(), c.areas) << where;
        EXPECT_EQ(layout.pageBreaks, c.breaks) << where;
        // The height shrinks by the whole range even when nothing stood on it, as with [300, 309].
        EXPECT_EQ(layout.height, 660 - (c.last - c.first + 1)) << where;
        // The other language is cut the same way.
        if (!c.strings.empty() && c.strings[0] == "a") {
            layout.english = 0;
            // Reached only when the first text survived; the case that removes every text has no
            // index 0 to ask for.
            EXPECT_STREQ(layout.TextString(0), "A") << where;
        }
    }
}

TEST(LayoutLineEditing, ConditionsAfterRemovalAndInsertion)
{
    struct Case {
        std::uint16_t first, last;
        std::uint16_t wantFirst, wantLast, wantDone;
    };
    // Removing [180, 260].
    const Case removal[] = {
        {180, 260, 180, 260, 0},  // the condition that removed them stays
        {200, 240, 200, 240, 1},  // wholly inside: done
        {250, 300, 180, 219, 0},  // overlapping: clipped to the cut
        {100, 200, 100, 180, 0}, {300, 400, 219, 319, 0}, {10, 20, 10, 20, 0},
    };
    for (const Case& c : removal) {
        PrintLayout layout = MakeLayout();
        layout.conditions.push_back(LayoutCondition{0, c.first, c.last, "@P", 0});
        // The cut takes out 81 rows, so a condition wholly below it moves by 81: 300 to 400
        // becomes 219 to 319. One that overlaps it has the end inside the cut pulled to 180, so
        // 250 to 300 becomes 180 to 219.
        RemoveLayoutLines(layout, 180, 260);
        const LayoutCondition& got = layout.conditions[0];
        EXPECT_EQ(got.first, c.wantFirst) << c.first << "-" << c.last;
        EXPECT_EQ(got.last, c.wantLast) << c.first << "-" << c.last;
        EXPECT_EQ(got.done, c.wantDone) << c.first << "-" << c.last;
    }
    // Inserting [100, 119] moves conditions that start below 119 only.
    const Case insertion[] = {{120, 130, 140, 150, 0}, {119, 130, 119, 130, 0}, {50, 300, 50, 300, 0}};
    for (const Case& c : insertion) {
        PrintLayout layout = MakeLayout();
        layout.conditions.push_back(LayoutCondition{0, c.first, c.last, "@P", 0});
        // Opens 20 rows, so a condition at 120 to 130 moves to 140 to 150. A condition from 50 to
        // 300 runs across the gap and keeps both ends, unlike a drawn line.
        InsertLayoutLines(layout, 100, 119);
        EXPECT_EQ(layout.conditions[0].first, c.wantFirst) << c.first;
        EXPECT_EQ(layout.conditions[0].last, c.wantLast) << c.first;
        // Texts move from the first inserted row on: 100 goes to 120, while a condition starting
        // at 119 stays.
        EXPECT_EQ(TextYs(layout), (std::vector<std::int16_t>{90, 120, 139, 150}));
        EXPECT_EQ(layout.lines[1].y1, 90);
        // The line from 90 to 130 runs across the gap, so only its lower end moves and it grows by
        // 20.
        EXPECT_EQ(layout.lines[1].y2, 150);
        EXPECT_EQ(layout.cells[1].y, 145);
        EXPECT_EQ(layout.pageBreaks, (std::vector<std::int16_t>{99, 100, 200}));  // breaks stay
        EXPECT_EQ(layout.height, 680);
    }
}

TEST(LayoutLineEditing, InsertingPreparedTextsAndCells)
{
    PrintLayout layout = MakeLayout();
    // Fills the full width of 3 without a NUL; the slot's fourth byte ends the string for the
    // comparison at the end.
    std::memcpy(layout.CellSlot(1), "xyz", 3);
    LayoutText t1, t2;
    // These rows are counted from the insertion row, so inserting at 110 puts the texts at 110 and
    // 115.
    t1.y = 0;
    t2.y = 5;
    const char strings[] = "new1\0new2";
    // The size includes the literal's closing NUL, so that the second string is ended too. No room
    // is opened here: the texts at 119 and 130 stay where they are.
    InsertLayoutTexts(layout, 110, std::vector<LayoutText>{t1, t2}, std::span<const char>(strings, sizeof strings));
    EXPECT_EQ(TextYs(layout), (std::vector<std::int16_t>{90, 100, 110, 115, 119, 130}));
    EXPECT_EQ(Strings(layout), (std::vector<std::string>{"a", "b", "new1", "new2", "c", "d"}));

    LayoutText t3;
    InsertLayoutTexts(layout, 500, std::vector<LayoutText>{t3}, std::span<const char>("end", 4));
    EXPECT_EQ(Strings(layout).back(), "end");
    EXPECT_EQ(Strings(layout)[5], "d");

    LayoutCell c;
    c.width = 5;
    InsertLayoutCells(layout, 100, std::vector<LayoutCell>{c});
    ASSERT_EQ(layout.cells.size(), 3u);
    EXPECT_EQ(layout.cells[1].y, 100);
    // A slot takes the cell's width and one more byte: widths 3, 5 and 3 need 4 + 6 + 4 = 14
    // bytes, and the third slot starts at 4 + 6 = 10.
    EXPECT_EQ(layout.cellText.size(), 4u + 6u + 4u);
    EXPECT_EQ(layout.cells[2].slot, 10);
    EXPECT_STREQ(layout.CellSlot(2), "xyz");  // existing values follow their cells
}

}  // namespace
}  // namespace quillon
