// The forms-source device's files and the temporary block store.
#include "printing/devices/xerox_print_port.h"
#include "printing/jobs/temp_block_store.h"
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace quillon {
namespace {

using OutputFilesTest = test_support::ScratchDirectory;

// Checks two kinds of output file: the numbered source statements a forms port writes, one file to
// a page, and the zero-filled file behind a store of temporary blocks. The forms test draws a
// page, ends the job and compares the file line by line with statements built by Numbered. The
// block test follows one store through allocating, freeing, splitting, reading and replacing, so
// each step depends on the blocks the earlier ones left. Both work in the scratch directory of the
// fixture.
std::vector<std::string> FileLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Numbered(const std::string& text, int number)
{
    char buffer[100];
    // Text is padded or cut to 72 characters, then come two blanks, six digits and a carriage
    // return: 81 in all, within the buffer. The return stays because getline removes only the line
    // feed.
    std::snprintf(buffer, sizeof buffer, "%-72.72s  %06d\r", text.c_str(), number);
    return buffer;
}

TEST_F(OutputFilesTest, FormsSourceFilesOfEachPage)
{
    // The E or F in the file name follows this shared default, not the options handed to the port.
    DefaultPrintJobOptions().english = 1;
    PrintJobOptions options;
    options.laserMode = 1;
    XeroxPrintPort port(&options, dir_);
    port.SetMetricTable(4, std::vector<std::uint16_t>(300, 40));  // 10 dots of advance per character (40/4)
    port.BeginJob(0);
    EXPECT_EQ(port.NextFileName(), "towm1E.fsl");
    port.BeginPage();
    port.SelectFont(0);
    port.SelectPen(0, 0, 0);
    // Positions are scaled by 5 with margins of 30 across and 50 down: x 10 gives 0080, y 10 to 50
    // gives 0100 to 0300.
    port.DrawLine(10, 10, 10, 50);
    port.SelectPen(0, 0, 1);
    port.DrawLine(10, 10, 60, 10);
    port.DrawLine(0, 0, 60, 60);  // diagonal: nothing
    // Four styles leave only three BOX statements in the expected file.
    for (std::int16_t style : {0, 1, 2, 3}) {
        port.SelectFillBrush(0, style);
        const Rect box{0, 0, 60, 12};
        port.DrawBox(&box);
    }
    // The quote is doubled in the statement, because quotes delimit the text there.
    port.DrawText(0, 20, "O'Neil");
    port.SelectFont(10);
    port.SetTextAlign(align_right);
    // The 4 units come off x 100, and 96 x 5 + 30 gives the 510 expected below.
    port.DrawText(100, 20, "ab");  // 2 x 10 dots: 4 units
    port.EndPage();
    port.EndJob();
    EXPECT_TRUE(port.Good());

    const std::vector<std::string> lines = FileLines(ReadFile("towm1E.fsl"));
    const std::string fonts =
        "FONTS FWTTL7 FWTTB7 FWTTL9 FWTTB0 FWTB12 FWTTB1 FWTT48 1433IP KELDT VWTR10 VWTB10 VWTTR6 VWTTB6;";
    const std::vector<std::string> want = {
        Numbered("FORM TOWM1E;", 20),
        Numbered("PORTRAIT;", 30),
        Numbered("GRID DOTS ORIGIN 0 0;", 40),
        Numbered("COMMENT  THIS FORM CREATED BY Quillon 95 Xerox Print Port;", 50),
        Numbered(fonts.substr(0, 72), 60),
        Numbered(fonts.substr(72), 70),
        Numbered("AT 0080 VER LINE 0100 TO 0300 SOLID HAIRLINE;", 80),
        Numbered("AT 0100 HOR LINE 0080 TO 0330 SOLID 1;", 90),
        Numbered("AT 0050 0030 BOX 0300 WIDE BY 0060 HIGH SOLID HAIRLINE;", 100),
        Numbered("AT 0050 0030 BOX 0300 WIDE BY 0060 HIGH USING SHADING HEAVY;", 110),
        Numbered("AT 0050 0030 BOX 0300 WIDE BY 0060 HIGH USING SHADING;", 120),
        Numbered("HOR TEXT ALI LEFT FONT 10 AT 140 30 'O''Neil';", 130),
        Numbered("HOR TEXT ALI LEFT FONT 3 AT 110 510 'ab';", 140),
        Numbered("END;", 150),
    };
    EXPECT_EQ(lines, want);
    // Proves that the cut at 72 characters falls inside the name VWTR10, so the statement is
    // continued in mid-word.
    EXPECT_TRUE(fonts.substr(0, 72).ends_with("VWTR"));

    // The tenth page takes a letter; a second pass replaces the first files.
    for (int page = 1; page < 10; ++page) {  // the first page was written above
        if (page == 9) {
            EXPECT_EQ(port.NextFileName(), "towmAE.fsl");
        }
        port.BeginPage();
        port.EndPage();
    }
    port.BeginJob(0);
    DefaultPrintJobOptions().english = 0;
    // BeginJob restarts the page count at 1, and the changed language shows at once in a port
    // built earlier.
    EXPECT_EQ(port.NextFileName(), "towm1F.fsl");
}

TEST_F(OutputFilesTest, TemporaryBlocksAreReusedAndBounded)
{
    TempBlockStore store;
    ASSERT_TRUE(store.Open(Path("TheTemp")));
    TempBlock* first = store.Allocate(4, 10);
    EXPECT_EQ(first->offset, 0);
    EXPECT_EQ(first->byteSize, 40);
    std::fflush(nullptr);
    store.Close();
    // Nothing was written to the block, so allocating alone must extend the file, with zeros.
    EXPECT_EQ(ReadFile("TheTemp"), std::string(40, '\0'));

    ASSERT_TRUE(store.Open(Path("TheTemp")));
    TempBlock* a = store.Allocate(4, 10);
    store.Free(a);
    TempBlock* b = store.Allocate(4, 2);
    // The freed 40-byte block is split: the same record now describes the first 8 bytes, and a new
    // free record at the head of the list holds the other 32.
    EXPECT_EQ(b, a);
    EXPECT_EQ(b->byteSize, 8);
    EXPECT_EQ(b->offset, 0);
    const TempBlock* rest = store.First();
    EXPECT_EQ(rest->free, 1);
    EXPECT_EQ(rest->offset, 8);
    EXPECT_EQ(rest->byteSize, 32);

    // The largest free block that fits is taken.
    TempBlock* big = store.Allocate(1, 100);
    TempBlock* small = store.Allocate(1, 60);
    store.Free(big);
    store.Free(small);
    // The freed 60-byte block would be the closer fit for 50 bytes, yet the 100-byte one is
    // chosen.
    EXPECT_EQ(store.Allocate(1, 50), big);

    TempBlock* data = store.Allocate(4, 10);
    const std::uint32_t values[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_TRUE(store.Write(*data, values, 0, 10));
    std::uint32_t two[2] = {};
    // Start and count are in items, not bytes: items 8 and 9 hold 9 and 10. Starting at 9, two
    // items would run past the 10th, so that read is refused.
    EXPECT_TRUE(store.Read(two, *data, 8, 2));
    EXPECT_EQ(two[0], 9u);
    EXPECT_EQ(two[1], 10u);
    EXPECT_FALSE(store.Read(two, *data, 9, 2));
    TempBlock* replaced = store.Replace(data);
    EXPECT_NE(replaced, data);
    // Replace gives a block of equal size and frees the old one, whose record can still be read.
    EXPECT_EQ(data->free, 1);
    EXPECT_EQ(replaced->byteSize, 40);
}

}  // namespace
}  // namespace quillon
