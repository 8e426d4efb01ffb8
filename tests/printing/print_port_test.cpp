// The output-device base (mapping, fonts, font switches, state changes) and
// the trace device that every drawing test reads.
#include "printing/devices/dumper_port.h"
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

// A device that records its drawing and keeps the base measuring rule.
class RecordingPort : public PrintPort {
public:
    using PrintPort::PrintPort;
    int GetCharacterSet() override { return 2; }
    void DrawText(std::int16_t x, std::int16_t y, std::string_view text) override
    {
        // The base splits such text into runs and draws each through this same method, so the runs
        // are recorded one by one with the font then in force.
        if (!text.empty() && text[0] == '~') {
            DrawTextWithFontSwitches(x, y, text);
            return;
        }
        // One entry reads x,y:text@font, with x already moved for the alignment and -1 when no
        // font is selected.
        drawn.push_back(std::to_string(AlignedX(x, text)) + "," + std::to_string(y) + ":" + std::string(text) + "@" +
                        std::to_string(currentFont() ? currentFont()->number : -1));
    }
    void DrawLine(std::int16_t, std::int16_t, std::int16_t, std::int16_t) override {}
    void DrawBox(const Rect*) override {}
    std::vector<std::string> drawn;
};

TEST(PrintPort, MapsWithSixteenBitSumsAndTruncatingDivision)
{
    RecordingPort port(nullptr);
    std::int16_t x = 7, y = -3;
    // Before any factors are set the mapping leaves points unchanged.
    port.MapPointToDevice(&x, &y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, -3);

    port.SetMappinFactors(3, 2, 300, 60);
    // The first pair is added on the device side and the second on the layout side, before
    // scaling.
    port.SetMappingOffsets(0, 50, 0, 10);
    x = -3;
    y = 2;
    port.MapPointToDevice(&x, &y);
    EXPECT_EQ(x, -4);   // -9 / 2 truncates toward zero
    EXPECT_EQ(y, 110);  // (2 + 10) * 5 + 50
    port.MapPointToLayout(&x, &y);
    // The way back gives (110 - 50) / 5 - 10 = 2. Only y is checked, because x lost its half in
    // the truncation.
    EXPECT_EQ(y, 2);

    Rect r{0, 0, 10, 10}, out{};
    // Source and result are the same object, so the mapping has to work in place. The top becomes
    // (0 + 10) * 5 + 50 = 100 and the bottom 150.
    port.MapRectToDevice(r, r);
    EXPECT_EQ(r, (Rect{0, 100, 15, 150}));
    // Edges are inclusive: rectangles that share just the corner (10, 10) still intersect.
    EXPECT_EQ(PrintPort::IntersectRectangles({0, 0, 10, 10}, {10, 10, 20, 20}, &out), 1);
    EXPECT_EQ(out, (Rect{10, 10, 10, 10}));
    EXPECT_EQ(PrintPort::IntersectRectangles({0, 0, 10, 10}, {11, 0, 20, 10}, &out), 0);
    // Without an overlap the result is cleared and does not keep the previous rectangle.
    EXPECT_EQ(out, (Rect{}));
}

TEST(PrintPort, FontsAndStateReportOnlyChanges)
{
    RecordingPort port(nullptr);
    ASSERT_EQ(port.fontList()->size(), 20u);
    FontList other = BuildDefaultFontList();
    other.resize(1);
    port.SetFontList(&other);  // a port keeps the list of its construction
    EXPECT_EQ(port.fontList()->size(), 20u);

    EXPECT_EQ(port.SelectFont(1), 1);
    EXPECT_EQ(port.SelectFont(1), 0);
    // An unknown number reports no change and leaves font 1 selected.
    EXPECT_EQ(port.SelectFont(99), 0);
    EXPECT_EQ(port.currentFont()->number, 1);
    EXPECT_EQ(port.SelectPen(0, 0, 1), 1);
    EXPECT_EQ(port.SelectPen(0, 0, 1), 0);
    EXPECT_EQ(port.SelectFillBrush(0, 1), 1);
    EXPECT_EQ(port.SelectFillBrush(0, 1), 0);
    // Ending the job forgets the pen and brush, so the same selections count as changes again in
    // the next job.
    port.EndJob();  // pen and brush become unknown
    EXPECT_EQ(port.SelectPen(0, 0, 1), 1);
    EXPECT_EQ(port.SelectFillBrush(0, 1), 1);

    Extent e;
    port.SelectFont(0);
    EXPECT_EQ(port.GetTextExtent("Revenue", 7, &e), 1);
    // Seven characters at 6 units each.
    EXPECT_EQ(e.width, 42);
    EXPECT_EQ(e.height, 8);
    port.SelectFont(10);  // Swiss is not measured by the base
    EXPECT_EQ(port.GetTextExtent("Revenue", 7, &e), 0);
}

// After the leading tilde, a tilde with four digits switches fonts: the first two digits name the
// font without laser mode, the last two the font with it. Thus 0110 selects 1 or 10. A tilde
// without four digits stays in the text, and each run starts where the one before ended.
TEST(PrintPort, FontSwitchesFollowTheLaserWord)
{
    struct Case {
        std::uint16_t laser;
        const char* text;
        std::vector<std::string> drawn;
    };
    const Case cases[] = {
        {0, "~~0110Total", {"0,5:@0", "0,5:Total@1"}},
        {1, "~~0110Total", {"0,5:@0", "0,5:Total@10"}},
        {0, "~", {}},
        {0, "~a~b", {"0,5:a~b@0"}},
        {0, "~ab~0000cd", {"0,5:ab@1", "12,5:cd@0"}},
    };
    for (const Case& c : cases) {
        PrintJobOptions options;
        options.laserMode = c.laser;
        RecordingPort port(&options);
        // The last case starts in font 1 so that its switch to font 0 is visible. The text is
        // compared as a string because comparing two character pointers would compare addresses.
        port.SelectFont(c.text == std::string("~ab~0000cd") ? 1 : 0);
        port.DrawText(0, 5, c.text);
        EXPECT_EQ(port.drawn, c.drawn) << c.text << " laser " << c.laser;
    }

    RecordingPort port(nullptr);
    port.SelectFont(0);
    Extent e;
    // Both halves of the switch name the same font here, so the laser word plays no part. All five
    // characters are measured, 5 * 6 = 30.
    EXPECT_EQ(port.MeasureTextWithFontSwitches("~abc~0101de", 0, &e), 1);
    EXPECT_EQ(e.width, 30);
    // Measuring can leave another font selected, so the starting font is set again before each
    // check.
    port.SelectFont(0);
    EXPECT_EQ(port.MeasureTextWithFontSwitches("~abc~1010de", 0, &e), 1);  // the run after the switch is not measured
    EXPECT_EQ(e.width, 18);
    port.SelectFont(10);
    // Font 10 cannot be measured, and as it is in force for the very first run the whole call
    // fails.
    EXPECT_EQ(port.MeasureTextWithFontSwitches("~abc~0000de", 0, &e), 0);

    // Alignment moves x by the measured width.
    port.SelectFont(0);
    port.SetTextAlign(align_right);
    port.DrawText(100, 5, "12345");
    port.SetTextAlign(align_center);
    port.DrawText(100, 5, "123");
    // Centred text moves left by half its width, 100 - 18 / 2 = 91; the right-aligned text before
    // it moved by its full width, 100 - 30 = 70.
    EXPECT_EQ(port.drawn.back(), "91,5:123@0");
    EXPECT_EQ(port.drawn[port.drawn.size() - 2], "70,5:12345@0");
}

using DumperPortTest = test_support::ScratchDirectory;

TEST_F(DumperPortTest, TracesEveryOperationInCallOrder)
{
    {
        // A port that never begins a job leaves the file empty. The reset lines at the top of the
        // later trace therefore come with BeginJob and not with construction.
        DumperPort port(nullptr, Path("dumper.lst"));
    }
    EXPECT_EQ(ReadFile("dumper.lst"), "");

    {
        PrintJobOptions options;
        DumperPort port(&options, Path("dumper.lst"));
        port.BeginJob(1);
        // The factors must follow BeginJob, which resets the mapping to 1:1. They scale by 300 /
        // 60 = 5, so (10, 20) is traced as device (50, 100).
        port.SetMappinFactors(300, 60, 300, 60);
        port.BeginPage();
        port.SelectFont(0);
        // The repeated font and alignment calls change nothing and so leave no second line in the
        // trace.
        port.SelectFont(0);
        port.SetTextAlign(align_right);
        port.SetTextAlign(align_right);
        port.SelectPen(0, 1, 2);
        port.SelectFillBrush(0, 2);
        // The port sets left alignment before drawing the runs, then measures the empty first run
        // to find where the next one starts.
        port.DrawText(10, 20, "~~0110Total");
        Extent e;
        port.GetTextExtent("abc", 3, &e);
        const Rect clip{0, 0, 100, 100};
        port.SetClippingRectangle(&clip);
        port.DrawLine(10, 10, 50, 10);
        // This line begins at x 200, right of the clip's edge at 100, so the trace marks it as
        // rejected and gives no device coordinates.
        port.DrawLine(200, 10, 300, 10);
        const Rect box{1, 2, 3, 4};
        port.DrawBox(&box);
        port.SetClippingRectangle(nullptr);
        port.EndPage();
        port.EndJob();
        EXPECT_EQ(e.width, 18);
        EXPECT_EQ(e.height, 8);
    }
    // The file is read only after the inner block has destroyed the port.
    EXPECT_EQ(ReadFile("dumper.lst"),
              "~SetMappinFactors(xMul:1, xDiv:1, yMul:1, yDiv:1)\n"
              "~SetMappingOffsets(xDev:0, yDev:0, xLog:0, yLog:0)\n"
              "*ResetPort()\n"
              "*BeginJob (fInformation Port = 1)\n"
              "~SetMappinFactors(xMul:300, xDiv:60, yMul:300, yDiv:60)\n"
              "+BeginPage()\n"
              "\tSelectFont(0)\n"
              "\tSetTextAlign() : align_right\n"
              "\tSelectPen(Style : 1, Width 2)\n"
              "\tSelectFillBrush(Style : 2)\n"
              "\tSetTextAlign() : align_left\n"
              "\t\tDrawText(10, 20, \"\") (Dev 50, 100)\n"
              "\tGetTextExtent for (\"\", 0)\n"
              "\tSelectFont(1)\n"
              "\t\tDrawText(10, 20, \"Total\") (Dev 50, 100)\n"
              "\tGetTextExtent for (\"abc\", 3)\n"
              "~SetClippingRectangle(0, 0, 100, 100)\n"
              "\t\tDrawLine(10, 10, 50, 10) (dev : 50, 50, 250, 50)\n"
              "\t\tDrawLine(200, 10, 300, 10) rejected - not in clipping rect\n"
              "\t\tDrawBox(1, 2, 3, 4) (dev : 5, 10, 15, 20)\n"
              "~SetClippingRectangle(NULL) -- clipping is off\n"
              "+EndPage()\n"
              "*EndJob()\n");
}

}  // namespace
}  // namespace quillon
