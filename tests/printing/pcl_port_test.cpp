// The PCL laser device, compared byte for byte with expected output kept
// under tests/data/printing: font selection (printer fonts and soft fonts),
// texts, rules and boxes, and the soft fonts sent once per job. Also the
// built soft fonts: every downloaded character advances by the width its
// metric table measures.
#include "printing/devices/pcl_port.h"

#include "core/settings/resource_files.h"
#include "printing/devices/printer_channel.h"
#include "tests/support/resource_fixtures.h"
#include "tests/support/script_tool.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace quillon {
namespace {

// Runs a PCL port through short jobs and compares the bytes it sends with stored files, then
// checks the built soft fonts against their metric tables. The fixture supplies a laser definition
// under number 51 and a channel writing to out.prn; a test sets its options, builds the port,
// draws between BeginJob and EndJob, and calls ExpectOutput last, since that closes the channel.
// The last test uses no port: it walks the download commands of each font character by character.
std::string Slurp(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class PclOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetPrinterDefinitionFolder(folder_.Path());
        PrinterDefinition laser;
        laser.name = "Laser";
        // Split in two because a hex escape takes in every hex digit after it, and E is one;
        // joined, it would no longer be ESC followed by E.
        SetDefinitionString(laser, 0,
                            "\x1b"
                            "E");
        const std::vector<DefinitionRecord> records{{51, WritePrinterDefinition(laser)}};
        const auto bytes = EncodeDefinitionFile(records);
        folder_.Write("printdef.drv", std::string(bytes.begin(), bytes.end()));
        ResetPrinterSlots();
        options_.laserMode = 1;
        options_.channel = &channel_;
    }
    // Clears the shared folder setting, so that the next test does not read this laser definition.
    void TearDown() override { SetPrinterDefinitionFolder({}); }

    // The bytes sent, checked against the expected file; a differing output
    // is left in the test output folder for comparison.
    void ExpectOutput(const std::string& name)
    {
        // Closed before reading, so that the file holds all that was sent. Nothing more can be
        // drawn to this channel afterwards.
        channel_.CloseChannel();
        const std::string actual = folder_.ReadBack("out.prn");
        const std::string expected = Slurp(std::filesystem::path(QUILLON_SOURCE_DIR) / "tests/data/printing" / name);
        if (actual != expected) {
            const auto output = quillon::testing::OutputFolder();
            std::filesystem::create_directories(output);
            std::ofstream(output / name, std::ios::binary) << actual;
        }
        EXPECT_EQ(actual, expected) << name;
    }

    testing::ScratchFolder folder_;
    FileChannel channel_{(folder_ / "out.prn").string()};
    PrintJobOptions options_;
};

TEST_F(PclOutput, FontsAndTexts)
{
    PclPort port(&options_, 51);
    for (int n = 0; n < kSoftFontCount; ++n) {
        // Advance widths 100, 100 and 120 quarter-dots for "a", "b" and "c".
        std::vector<std::uint16_t> metrics(226, 80);
        metrics[0] = 42;
        metrics['a' - 30] = 100;
        metrics['b' - 30] = 100;
        metrics['c' - 30] = 120;
        port.SetSoftFont(n, metrics, {});
    }
    port.BeginJob(0);
    port.BeginPage();
    port.SelectFont(0);  // Modern 10 pitch, 10 points
    port.SelectFont(0);  // no change, nothing sent
    port.DrawText(60, 100, "Line 1");
    port.SelectFont(11);  // soft font 1
    Extent extent;
    ASSERT_TRUE(port.GetTextExtent("abc", 3, &extent));
    EXPECT_EQ(extent.width, 16);  // (100 + 100 + 120) x 15 / 300
    // 42 x 60 / 300 is 8.4, and the fraction is dropped.
    EXPECT_EQ(extent.height, 8);  // 42 x 60 / 300
    port.SetTextAlign(align_right);
    port.DrawText(480, 120, "abc");
    port.SetTextAlign(align_center);
    port.DrawText(240, 130, "abc");
    // Alignment stays in force until it is set again, so it goes back to left before the texts
    // that follow.
    port.SetTextAlign(align_left);
    port.SelectFont(4);  // underlined
    port.DrawText(60, 140, "Name");
    port.SelectFont(3);  // compressed bold
    port.DrawText(300, 150, "small");
    port.SelectFont(14);
    port.DrawText(60, 160, "~Big~0010 small");
    port.EndPage();
    port.EndJob();
    ExpectOutput("pcl_fonts.pcl");
}

TEST_F(PclOutput, TextModeSelectsThePcSymbolSet)
{
    // Changed before the port is built; the fixture starts every test in laser mode.
    options_.laserMode = 0;
    PclPort port(&options_, 51);
    EXPECT_EQ(port.GetCharacterSet(), 0);
    port.BeginJob(0);
    // No page is begun, so the expected file holds just the job's start and end around this font
    // choice.
    port.SelectFont(1);
    port.EndJob();
    ExpectOutput("pcl_text_mode.pcl");
}

TEST_F(PclOutput, RulesAndBoxes)
{
    PclPort port(&options_, 51);
    port.BeginJob(0);
    port.BeginPage();
    port.SelectPen(0, pen_style::kSolid, 0);
    port.DrawLine(60, 100, 420, 100);  // horizontal, 2 decipoints
    port.SelectPen(0, pen_style::kSolid, 1);
    port.DrawLine(60, 100, 60, 200);  // vertical, 5
    port.SelectPen(0, pen_style::kDouble, 1);
    port.DrawLine(60, 200, 420, 200);  // double, 20
    port.DrawLine(60, 100, 420, 200);  // diagonal: nothing
    port.SelectPen(0, pen_style::kSolid, 1);
    const Rect box{100, 300, 200, 360};
    port.SelectFillBrush(0, fill_style::kNoFill);
    port.DrawBox(&box);
    port.SelectFillBrush(0, fill_style::kSolid);
    port.DrawBox(&box);
    port.SelectFillBrush(0, fill_style::kLightGray);
    port.DrawBox(&box);
    // The box spans 100 to 200 by 300 to 360, so 100 to 150 by 300 to 330 is left of it. The clip
    // comes last because it stays in force for all later drawing.
    const Rect clip{0, 0, 150, 330};
    port.SetClippingRectangle(&clip);
    port.DrawBox(&box);                 // cut to the clipping rectangle
    port.DrawLine(200, 400, 300, 400);  // outside: nothing
    port.EndPage();
    port.EndJob();
    ExpectOutput("pcl_rules_boxes.pcl");
}

TEST_F(PclOutput, SoftFontsAreSentOncePerJob)
{
    options_.flags = print_flag::kDownloadFonts;
    // The request is set in the shared defaults as well, because the check after the job looks
    // there to see that it has been withdrawn.
    DefaultPrintJobOptions().flags |= print_flag::kDownloadFonts;
    PclPort port(&options_, 51);
    for (int n = 0; n < kSoftFontCount; ++n) {
        const std::string data = "<font " + std::to_string(n) + ">";
        port.SetSoftFont(n, {40, 50}, std::vector<std::uint8_t>(data.begin(), data.end()));
    }
    // The information pass measures only; the output pass draws.
    port.BeginJob(1);
    port.SelectFont(10);
    port.EndJob();
    port.BeginJob(0);
    port.BeginPage();
    port.SelectFont(10);
    port.DrawText(60, 60, "x");
    port.EndPage();
    port.EndJob();
    EXPECT_FALSE(DefaultPrintJobOptions().flags & print_flag::kDownloadFonts);
    ExpectOutput("pcl_download.pcl");
}

TEST(SoftFonts, DownloadedAdvancesAgreeWithTheMetrics)
{
    ResourceFileTable& table = Resources();
    // Load returns a value only when it fails, so an empty result means the resource file was
    // read.
    ASSERT_FALSE(table.Load(std::string(QUILLON_RUNTIME_DIR) + "/res", {"K5RFNTE"}).has_value());
    for (std::uint16_t n = 0; n < kSoftFontCount; ++n) {
        const auto metrics = table.Read(3000, n);
        const auto font = table.Read(3001, n);
        ASSERT_TRUE(metrics && font) << n;
        ASSERT_EQ(metrics->size(), 2u * 226u) << n;
        const std::string data(font->begin(), font->end());
        // The number in the first command must match the resource's own index n; the 64 bytes
        // after W are the font header, skipped below.
        const std::string head = "\x1b*c" + std::to_string(n) + "D\x1b)s64W";
        ASSERT_EQ(data.rfind(head, 0), 0u) << n;
        // Words inside the font data have the high byte first. The casts keep bytes above 127 from
        // turning negative where char is signed.
        const auto word = [&](std::size_t at) {
            return (static_cast<std::uint8_t>(data[at]) << 8) | static_cast<std::uint8_t>(data[at + 1]);
        };
        // Reads the decimal number at the position and moves past it, leaving the position on the
        // letter that ends the command.
        const auto number = [&](std::size_t& at) {
            std::size_t used = 0;
            const int value = std::stoi(data.substr(at), &used);
            at += used;
            return value;
        };
        int characters = 0;
        std::size_t at = head.size() + 64;
        // Each character: ESC *c<code>E, ESC (s<length>W and its descriptor;
        // the download ends with ESC *c5F.
        std::size_t command = at;
        while (data.compare(at, 3, "\x1b*c") == 0) {
            // Remembers where the latest command starts, so that after the loop the closing
            // command can be compared from its ESC to the end of the data.
            command = at;
            at += 3;
            const int code = number(at);
            if (data[at] == 'F') break;
            ASSERT_EQ(data[at], 'E');
            ASSERT_EQ(data.compare(at + 1, 3, "\x1b(s"), 0);
            at += 4;
            const int length = number(at);
            ASSERT_EQ(data[at], 'W');
            const std::size_t descriptor = at + 1;
            ASSERT_EQ(data[descriptor], 4) << n << " " << code;
            // The metric table has the low byte first, unlike the font data. For code 65 the entry
            // is 65 - 30 = 35, at bytes 70 and 71.
            const int metric = (*metrics)[2 * (code - 30)] | ((*metrics)[2 * (code - 30) + 1] << 8);
            // The word at byte 14 of the descriptor is the character's advance. If it differed
            // from the metric, text would be measured at one width and printed at another.
            EXPECT_EQ(word(descriptor + 14), metric) << "soft font " << n << " character " << code;
            // The length covers the descriptor and the bitmap, so the jump passes over bitmap
            // bytes that might look like a command.
            at = descriptor + static_cast<std::size_t>(length);
            ++characters;
        }
        // Nothing may follow the closing command. A walk that ended anywhere else fails here too,
        // since command would then point at a character.
        EXPECT_EQ(data.substr(command), "\x1b*c5F") << n;
        EXPECT_GT(characters, 180) << n;  // ASCII and the accented letters
    }
    // Resources() hands out a shared table, emptied here so that later tests do not find this file
    // loaded.
    table.Clear();
}

}  // namespace
}  // namespace quillon
