// The character printer device: what the page grid holds after texts and
// lines, and the bytes a page is sent as, with the definition's control
// strings written as readable markers.
#include "printing/devices/matrix_port.h"

#include "core/ui/progress_window.h"
#include "printing/devices/printer_channel.h"
#include "tests/support/resource_fixtures.h"

#include <functional>
#include <gtest/gtest.h>

namespace quillon {
namespace {

// Draws on a character printer port and checks the outcome two ways: the grid cells a drawing
// leaves, and the exact bytes one page sends through a file channel. The fixture writes a small
// printer definition into a scratch folder, so a test calls Define, directly or through Page,
// before it builds a port. Page runs one whole job, from BeginJob to EndJob, and returns what
// reached the file. The expected strings show the scale: 6 units of x to a column, 10 of y to a
// row. The definition folder is a setting shared beyond the fixture, set in SetUp and dropped in
// TearDown.
class MatrixOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetPrinterDefinitionFolder(folder_.Path());
        ResetPrinterSlots();
        options_.channel = &channel_;
    }
    // The folder setting outlives the fixture, so it is cleared here; otherwise a later test would
    // look for definitions in this test's scratch folder.
    void TearDown() override { SetPrinterDefinitionFolder({}); }

    void Define(bool emptyCompressedOn = false)
    {
        PrinterDefinition d;
        d.name = "Draft";
        d.type = 32 | printer_type::kLineFeedAfterCr;
        // Position decides the role: job start, page start, page end, job end, then pairs of on
        // and off, with <C><c> for compressed print, <U><u> for underline and <B><b> for bold. A
        // changed order would move the markers in the expected bytes.
        const char* markers[] = {"<J>", "<P>", "<p>", "<j>", "<C>", "<c>", "<U>", "<u>", "<B>", "<b>", "<I>", "<i>"};
        for (int i = 0; i < 12; ++i) SetDefinitionString(d, i, markers[i]);
        // Index 4 is <C>. Clearing it after the loop leaves its partner <c> at index 5 defined.
        if (emptyCompressedOn) SetDefinitionString(d, 4, "");
        d.translationCount = kTranslationCount;
        d.translations[0] = {0x82, "e"};
        // The record is filed under 60, the number the ports in these tests are built with.
        const std::vector<DefinitionRecord> records{{60, WritePrinterDefinition(d)}};
        const auto bytes = EncodeDefinitionFile(records);
        folder_.Write("printdef.drv", std::string(bytes.begin(), bytes.end()));
    }

    // One page drawn by `draw` in the output pass; the bytes sent.
    std::string Page(const std::function<void(MatrixPort&)>& draw, bool emptyCompressedOn = false)
    {
        Define(emptyCompressedOn);
        // Removed first, so that bytes left by the previous case cannot be read back as this
        // one's.
        std::filesystem::remove(folder_ / "out.prn");
        FileChannel channel((folder_ / "out.prn").string());
        PrintJobOptions options;
        options.channel = &channel;
        MatrixPort port(&options, 60);
        // Pass 0 is the output pass; the grid tests use pass 1, which fills the grid without
        // needing a channel.
        port.BeginJob(0);
        port.BeginPage();
        draw(port);
        port.EndPage();
        port.EndJob();
        // Read while the channel object still exists, so the whole page must be in the file once
        // EndJob returns.
        return folder_.ReadBack("out.prn");
    }

    testing::ScratchFolder folder_;
    // Must stay declared after folder_, because members are built in declaration order and this
    // path comes from the folder.
    FileChannel channel_{(folder_ / "unused.prn").string()};
    PrintJobOptions options_;
};

TEST_F(MatrixOutput, GridCases)
{
    Define();
    PrintJobOptions options;  // no channel: the grid only
    struct Case {
        const char* what;
        std::function<void(MatrixPort&)> draw;
        int row;
        std::string text;  // the row's first 20 columns, or from column 120
        int from = 0;
    };
    // Covers columns 5 to 19 (30 / 6 up to, but without, 120 / 6 = 20); y 95 lands in row 10.
    const auto hLine = [](MatrixPort& p) { p.DrawLine(30, 95, 120, 95); };
    // Column 10, from row 10 downward, so it starts on the horizontal line and the shared cell
    // becomes a +.
    const auto vLine = [](MatrixPort& p) { p.DrawLine(60, 95, 60, 135); };
    const Case cases[] = {
        {"horizontal then vertical cross",
         [&](MatrixPort& p) {
             p.SelectPen(0, pen_style::kSolid, 1);
             hLine(p);
             vLine(p);
         },
         10, "     -----+--------- "},
        {"vertical then horizontal cross",
         [&](MatrixPort& p) {
             p.SelectPen(0, pen_style::kSolid, 1);
             vLine(p);
             hLine(p);
         },
         10, "     -----+--------- "},
        {"the vertical below the crossing",
         [&](MatrixPort& p) {
             vLine(p);
             hLine(p);
         },
         13, "          |          "},
        {"double pen",
         [&](MatrixPort& p) {
             p.SelectPen(0, pen_style::kDouble, 1);
             hLine(p);
         },
         10, "     ===============  "},
        {"text at column 125 keeps 7",
         [&](MatrixPort& p) {
             p.SelectFont(0);
             // 750 / 6 is column 125, and the grid has 132 columns, so 7 of the 10 digits fit and
             // the rest are dropped.
             p.DrawText(750, 40, "0123456789");
         },
         4, "     0123456", 120},
        {"right aligned",
         [&](MatrixPort& p) {
             p.SelectFont(0);
             p.SetTextAlign(align_right);
             // x 60 is column 10; the text ends just before it, in columns 7 to 9.
             p.DrawText(60, 20, "abc");
         },
         2, "       abc           "},
        {"centred",
         [&](MatrixPort& p) {
             p.SelectFont(0);
             p.SetTextAlign(align_center);
             // Half of the 4 characters go left of column 10, so the text starts in column 8.
             p.DrawText(60, 20, "abcd");
         },
         2, "        abcd         "},
        {"outside the grid",
         [&](MatrixPort& p) {
             // x -6 would be column -1 of row 2, the row compared below. The text must be dropped
             // whole, not moved to column 0.
             p.DrawText(-6, 20, "x");
             p.DrawText(6, 670, "x");
             p.DrawLine(0, 700, 60, 700);
         },
         2, "                     "},
        {"font switches",
         [&](MatrixPort& p) {
             p.SelectFont(1);
             // The tildes and the four digits take up no columns. The text between the tildes
             // keeps the selected font, and what follows the digits is in font 0.
             p.DrawText(0, 30, "~ab~0000cd");
         },
         3, "abcd                 "},
    };
    for (const Case& c : cases) {
        MatrixPort port(&options, 60);
        port.BeginJob(1);
        port.BeginPage();
        c.draw(port);
        EXPECT_EQ(port.RowText(c.row).substr(static_cast<std::size_t>(c.from), c.text.size()), c.text) << c.what;
    }
    MatrixPort bold(&options, 60);
    bold.BeginJob(1);
    bold.BeginPage();
    bold.SelectFont(1);
    bold.DrawText(0, 30, "~ab~0000cd");
    // Column 0 holds the a inside the tildes and column 2 the c after 0000, so the bold attribute
    // must end between them.
    EXPECT_EQ(bold.Cell(3, 0).attribute & 7, 1);
    EXPECT_EQ(bold.Cell(3, 2).attribute & 7, 0);
    EXPECT_EQ(bold.LastRow(), 3);
}

TEST_F(MatrixOutput, PagesAreSentWithTheirControls)
{
    struct Case {
        const char* what;
        std::function<void(MatrixPort&)> draw;
        std::string sent;
        bool emptyCompressedOn = false;
    };
    const std::string text90(90, ' ');
    const Case cases[] = {
        {"a blank page", [](MatrixPort&) {}, "<J><P>\r\n<p><j>"},
        {"blank rows send only the line end, the first text the three off controls",
         [](MatrixPort& p) {
             p.SelectFont(0);
             // Column 1 of row 2: two bare line ends come first, then 1 blank, 2 letters and 77
             // blanks fill the 80 columns of a plain row.
             p.DrawText(6, 20, "hi");
         },
         "<J><P>\r\n\r\n<b><u><i> hi" + std::string(77, ' ') + "\r\n<p><j>"},
        {"bold and underline change around a word",
         [](MatrixPort& p) {
             p.SelectFont(1);
             p.DrawText(0, 0, "B");
             p.SelectFont(4);
             // Moving to the next cell switches bold off before underline goes on; the blank after
             // the u switches underline off again.
             p.DrawText(6, 0, "u");
         },
         "<J><P><u><i>B<b><U>u<u>" + std::string(78, ' ') + "\r\n<p><j>"},
        {"column 90 is not printed in a plain row",
         [](MatrixPort& p) {
             p.SelectFont(0);
             // 540 / 6 is column 90, past the 80 of a plain row, so the row counts as blank.
             p.DrawText(540, 0, "far");
         },
         "<J><P>\r\n<p><j>"},
        {"but is in a compressed one",
         [](MatrixPort& p) {
             p.SelectFont(2);
             p.DrawText(540, 0, "far");
             p.SelectFont(0);
             // An empty text still brings row 1 into the page as a plain row, which is what makes
             // <c> appear before its line end. Row 0 is 90 + 3 + 39 = 132 columns.
             p.DrawText(540, 10, "");
         },
         "<J><P><C><b><u><i>" + text90 + "far" + std::string(39, ' ') + "\r\n<c>\r\n<p><j>"},
        {"an empty compressed-on control still prints 132 columns",
         [](MatrixPort& p) {
             p.SelectFont(2);
             p.DrawText(0, 0, "x");
         },
         "<J><P><b><u><i>x" + std::string(131, ' ') + "\r\n<p><j>", true},
        {"accented characters are translated",
         [](MatrixPort& p) {
             p.SelectFont(0);
             p.DrawText(0, 0, "caf\x82");
         },
         "<J><P><b><u><i>cafe" + std::string(76, ' ') + "\r\n<p><j>"},
    };
    for (const Case& c : cases) EXPECT_EQ(Page(c.draw, c.emptyCompressedOn), c.sent) << c.what;
}

TEST_F(MatrixOutput, InformationPassSendsNothingAndCancelStopsTheJob)
{
    Define();
    {
        FileChannel channel((folder_ / "info.prn").string());
        PrintJobOptions options;
        options.channel = &channel;
        MatrixPort port(&options, 60);
        port.BeginJob(1);
        port.BeginPage();
        port.DrawText(0, 0, "x");
        port.EndPage();
        port.EndJob();
    }
    // The channel was given a path, but the information pass must not even create the file.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "info.prn"));

    folder_.Write("job.prn", "earlier job\n");
    FileChannel channel((folder_ / "job.prn").string());
    auto* progress = new ProgressWindow;
    OpenProgress(progress, nullptr, 1, 100);
    // Cancel is pressed before the job begins, so nothing drawn afterwards may replace the earlier
    // contents of job.prn.
    progress->OnCancel();
    PrintJobOptions options;
    options.channel = &channel;
    options.progress = progress;
    MatrixPort port(&options, 60);
    port.BeginJob(0);
    port.BeginPage();
    port.DrawText(0, 0, "x");
    port.DrawText(0, 50, "y");
    port.EndPage();
    port.EndJob();
    CloseProgress(progress);
    EXPECT_TRUE(port.options().StopRequested());
    EXPECT_EQ(channel.error(), channel_error::kAborted);
    EXPECT_EQ(folder_.ReadBack("job.prn"), "earlier job\n");
}

}  // namespace
}  // namespace quillon
