// The compiled-layout loader on hand-made entries: sound ones, damaged ones
// and the rules of modes, defaults and later records.
#include "printing/layout/layout_compiler.h"
#include "printing/layout/print_layout.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using namespace layout_section;

// Two texts, one cell, one line and one box.
struct Fixture {
    CompiledLayoutHeader header;
    std::vector<std::uint8_t> sections[kLayoutSectionCount];

    Fixture()
    {
        sections[kTextCount] = SectionBytes().U16(2).bytes();
        sections[kFrenchTexts] = SectionBytes().Bytes("Revenu").U8(0).Bytes("Total").U8(0).bytes();
        sections[kEnglishTexts] = SectionBytes().Bytes("Income").U8(0).Bytes("Total").U8(0).bytes();
        sections[kCells] = SectionBytes().U8(5).U8(12).U16(2).U16(1).U16(242).U16(150).bytes();
        sections[kLineCount] = SectionBytes().U16(1).bytes();
        sections[kBoxes] = SectionBytes().U8(1).U8(0).U8(2).U32(0xC0C0C0).bytes();
        // One x, y pair for each of the items 0 to 2, in item order.
        sections[kPositions] = SectionBytes().I16(12).I16(30).I16(12).I16(40).I16(300).I16(38).bytes();
        // Four coordinates for the line, then four for the box; both line ends have y 45, and the
        // box ends at y 50.
        sections[kRectangles] = SectionBytes().I16(0).I16(45).I16(480).I16(45).I16(10).I16(20).I16(400).I16(50).bytes();
        // A laser record starts with its item number, so only the items that move need one.
        sections[kLaserPositions] = SectionBytes().I16(1).U16(100).U16(41).bytes();
        sections[kLaserRectangles] = SectionBytes().I16(3).U16(0).U16(46).U16(470).U16(46).bytes();
        sections[kTextFonts] = SectionBytes().I16(1).U8(1).U8(11).bytes();
        sections[kTextAligns] = SectionBytes().I16(1).U8('R').U8('C').bytes();
        sections[kExpandLinks] = SectionBytes().I16(242).I16(150).I16(374).I16(4).bytes();
        // The byte 14 is the length of the condition text, which has no closing zero, so it must
        // change together with the string.
        sections[kConditions] = SectionBytes().U16(1).U16(41).U16(50).U8(0).U8(14).Bytes("(towidt26 = 1)").bytes();
        sections[kPageBreaks] = SectionBytes().I16(330).bytes();
        sections[kInterlinks] = SectionBytes().I16(2).I16(0).U8(0).U8(1).bytes();
    }
    std::vector<std::uint8_t> Encode() const { return EncodeLayoutSections(header, sections); }
};

// The outcome is read from the layout itself, whose problem string is empty after a sound load and
// gives the reason after a damaged one.
PrintLayout Load(const std::vector<std::uint8_t>& bytes, int english, int laser)
{
    PrintLayout layout;
    ReadLayoutSections(layout, bytes, english, laser, 0);
    return layout;
}

TEST(PrintLayoutLoader, ReadsEveryTableInTheChosenLanguageAndMode)
{
    Fixture f;
    PrintLayout layout;
    ReadLayoutSections(layout, f.Encode(), 1, 1, 0);
    EXPECT_EQ(layout.problem, "");
    // These sizes are asserted rather than expected because the checks below index into the
    // tables.
    ASSERT_EQ(layout.texts.size(), 2u);
    ASSERT_EQ(layout.cells.size(), 1u);
    ASSERT_EQ(layout.lines.size(), 1u);
    ASSERT_EQ(layout.boxes.size(), 1u);
    EXPECT_EQ(layout.textsAndCells, 3);
    EXPECT_STREQ(layout.TextString(0), "Income");
    EXPECT_STREQ(layout.TextString(1), "Total");
    // Laser mode: section 17 moves text 1, section 18 the line (item 3).
    EXPECT_EQ(layout.texts[1].x, 100);
    EXPECT_EQ(layout.texts[1].y, 41);
    EXPECT_EQ(layout.lines[0].y1, 46);
    // The box has no laser record, so it keeps the y2 of the base rectangles even in laser mode.
    EXPECT_EQ(layout.boxes[0].y2, 50);
    EXPECT_EQ(layout.boxes[0].fillColour, 0xC0C0C0u);
    // Texts without a font record keep the defaults 0 and 10.
    EXPECT_EQ(layout.texts[0].font[0], 0);
    EXPECT_EQ(layout.texts[0].font[1], 10);
    EXPECT_EQ(layout.texts[1].font[1], 11);
    EXPECT_EQ(layout.texts[1].align[1], 'C');
    const LayoutCell& cell = layout.cells[0];
    EXPECT_EQ(cell.address, (CellAddress{242, 0, 150}));
    EXPECT_EQ(cell.width, 12);
    EXPECT_EQ(cell.number, 2);
    EXPECT_EQ(layout.cellText.size(), 13u);
    ASSERT_EQ(layout.conditions.size(), 1u);
    EXPECT_EQ(layout.conditions[0].text, "(towidt26 = 1)");
    EXPECT_EQ(layout.pageBreaks, std::vector<std::int16_t>{330});
    ASSERT_EQ(layout.interlinks.size(), 1u);
    EXPECT_EQ(layout.interlinks[0].mode, 1);
    EXPECT_EQ(LayoutItemKindOf(layout, 2), LayoutItemKind::kCell);
    // A number beyond the last item still gets a kind, kArea, whereas the lookup of an item below
    // answers with a null pointer.
    EXPECT_EQ(LayoutItemKindOf(layout, 99), LayoutItemKind::kArea);
    // The lookup returns the address of the element inside the layout's own vector, so the pointer
    // lasts only as long as that vector is left alone.
    EXPECT_EQ(FindLayoutItem(layout, 4), &layout.boxes[0]);
    EXPECT_EQ(FindLayoutItem(layout, 5), nullptr);

    CellAddress target{9, 9, 9};
    // The stored link holds only 242/150 and 374/4. The middle part of the address, 3, is carried
    // over from the source to the target.
    EXPECT_EQ(FindExpandLink(layout, CellAddress{242, 3, 150}, target), 1);
    EXPECT_EQ(target, (CellAddress{374, 3, 4}));
    CellAddress untouched{9, 9, 9};
    EXPECT_EQ(FindExpandLink(layout, CellAddress{242, 3, 151}, untouched), 0);
    // A failed search must leave the caller's target as it was; 9, 9, 9 is a value no link here
    // could produce.
    EXPECT_EQ(untouched, (CellAddress{9, 9, 9}));
    // The address is the source end of the link, so a search from the target end finds nothing.
    EXPECT_EQ(FindReverseExpandLink(layout, CellAddress{242, 3, 150}, untouched), 0);

    const PrintLayout french = Load(f.Encode(), 0, 0);
    EXPECT_STREQ(french.TextString(0), "Revenu");
    EXPECT_EQ(french.texts[1].x, 12);  // mode 0 keeps section 7
}

TEST(PrintLayoutLoader, NoLaserByteForcesModeZero)
{
    Fixture f;
    f.header.noLaser = 1;
    // Laser mode is asked for, but the header overrules it, so the laser records for text 1 (100,
    // 41) and for the line (46) are not applied.
    const PrintLayout layout = Load(f.Encode(), 1, 1);
    EXPECT_EQ(layout.laser, 0);
    EXPECT_EQ(layout.Mode(), 0);
    EXPECT_EQ(layout.texts[1].x, 12);
    EXPECT_EQ(layout.texts[1].y, 40);
    EXPECT_EQ(layout.lines[0].y1, 45);
}

TEST(PrintLayoutLoader, LaterRecordsForOneItemWin)
{
    Fixture f;
    // Item 0 is coloured twice and ends with the second value. Item 77 does not exist, and its
    // record must not disturb the ones before it.
    f.sections[kColours] = SectionBytes().I16(0).U32(0xFF).I16(0).U32(0xFF00).I16(77).U32(1).bytes();
    f.sections[kVisibility] = SectionBytes().I16(3).U8(1).I16(3).U8(2).bytes();
    // The number -1 names no item either; text 1 still ends with the pair 4 and 14 from its second
    // record.
    f.sections[kTextFonts] = SectionBytes().I16(1).U8(1).U8(11).I16(1).U8(4).U8(14).I16(-1).U8(1).U8(1).bytes();
    f.sections[kPenWidths] = SectionBytes().I16(3).U8(1).I16(3).U8(3).bytes();
    const PrintLayout layout = Load(f.Encode(), 1, 1);
    EXPECT_EQ(layout.texts[0].colour, 0xFF00u);
    EXPECT_EQ(layout.lines[0].visibility, 2);
    EXPECT_EQ(layout.texts[1].font[0], 4);
    EXPECT_EQ(layout.texts[1].font[1], 14);
    EXPECT_EQ(layout.lines[0].penWidth, 3);
}

TEST(PrintLayoutLoader, DamagedEntriesDegradeWithAReason)
{
    struct Case {
        const char* name;
        void (*damage)(std::vector<std::uint8_t>&);
        // True when the damage leaves no texts, cells or lines. Damage to the header or directory
        // loses everything, while damage to one section leaves other tables readable.
        bool empty;
        const char* problem;
    };
    const Case cases[] = {
        {"bad magic", [](std::vector<std::uint8_t>& b) { b[1] = 'X'; }, true, "does not start with FF"},
        {"short header", [](std::vector<std::uint8_t>& b) { b.resize(20); }, true, "shorter than its header"},
        {"directory past the end",
         [](std::vector<std::uint8_t>& b) {
             // With both bytes at 0xFF the directory would reach far beyond the end of the entry,
             // so no section can be located.
             b[2] = 0xFF;
             b[3] = 0xFF;
         },
         true, "directory runs past"},
        {"section cut short", [](std::vector<std::uint8_t>& b) { b.resize(b.size() - 1); }, false, "runs past the end"},
        {"section offset outside",
         [](std::vector<std::uint8_t>& b) {
             // These bytes lie in the directory and push one section's offset outside the entry.
             b[30] = 0xFF;
             b[31] = 0xFF;
             b[32] = 0xFF;
         },
         false, "lies outside"},
    };
    for (const Case& c : cases) {
        // Each case encodes a new entry, so one kind of damage never carries over into the next.
        std::vector<std::uint8_t> bytes = Fixture().Encode();
        c.damage(bytes);
        const PrintLayout layout = Load(bytes, 1, 1);
        // A false value in the table asks only that at least one of the three tables has content,
        // not that all of them survived.
        EXPECT_EQ(layout.texts.empty() && layout.cells.empty() && layout.lines.empty(), c.empty) << c.name;
        EXPECT_NE(layout.problem.find(c.problem), std::string::npos) << c.name << ": " << layout.problem;
    }
}

TEST(PrintLayoutLoader, MissingSectionsCountAsEmpty)
{
    Fixture f;
    // The text count section stays in place, so two texts still exist, but without strings or
    // positions.
    f.sections[kEnglishTexts].clear();
    f.sections[kPositions].clear();
    f.sections[kCells].clear();
    // The length byte promises 60 characters and only one follows, so the condition is dropped and
    // a problem is noted.
    f.sections[kConditions] = SectionBytes().U16(3).U16(1).U16(2).U8(0).U8(60).Bytes("x").bytes();
    const PrintLayout layout = Load(f.Encode(), 1, 0);
    ASSERT_EQ(layout.texts.size(), 2u);
    EXPECT_STREQ(layout.TextString(0), "");  // no English strings: empty texts
    EXPECT_STREQ(layout.TextString(1), "");
    EXPECT_EQ(layout.texts[1].y, 0);
    EXPECT_TRUE(layout.cells.empty());
    // With no cells the line moves up from item 3 to item 2, directly after the two texts.
    EXPECT_EQ(layout.lines[0].number, 2);  // numbering follows the tables that exist
    EXPECT_TRUE(layout.conditions.empty());
    EXPECT_NE(layout.problem.find("conditions are cut short"), std::string::npos);
}

TEST(PrintLayoutLoader, PageFormNumbers)
{
    // The first French page is 242 + 1500 and the fourth English page is 242 + 5500. A number that
    // is not a page form, such as 237, comes back unchanged.
    EXPECT_EQ(LaserPageForm(242, 1, false), 1742);
    EXPECT_EQ(LaserPageForm(242, 4, true), 5742);
    EXPECT_EQ(BaseFormOfPage(5742), 242);
    EXPECT_EQ(BaseFormOfPage(237), 237);
}

}  // namespace
}  // namespace quillon
