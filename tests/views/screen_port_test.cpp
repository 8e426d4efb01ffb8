// The screen device over a recording canvas: fonts made once and reused,
// pens and brushes in the toolkit's terms, colours swapped back, boxes one
// unit taller, and font sizes from the screen's resolution.
#include "views/screen_port.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

// Stands in for a display by storing what a ScreenPort asks of it, so the tests can compare plain
// values instead of pixels. Each test that needs a port builds one over this canvas, calls the
// port, then reads the public fields here. Created and selected fonts pile up in order, while pen,
// brush, text colour and box keep just the latest call.
class RecordingCanvas final : public ScreenCanvas {
public:
    int Resolution() const override { return 96; }
    int CreateFont(const CanvasFontSpec& spec) override
    {
        fonts.push_back(spec);
        // The handle is the count after the push, so handles start at 1 and font n is fonts[n -
        // 1].
        return static_cast<int>(fonts.size());
    }
    void SelectFont(int font) override { selected.push_back(font); }
    // Seven pixels a character whatever font is selected, which keeps expected widths easy to work
    // out.
    int TextWidth(std::string_view text) const override { return 7 * static_cast<int>(text.size()); }
    void SetTextColour(std::uint32_t rgb) override { textColour = rgb; }
    void SetPen(std::uint32_t, int width, CanvasLine, bool hollow) override
    {
        penWidth = width;
        penHollow = hollow;
    }
    void SetBrush(std::uint32_t rgb, bool hollow) override
    {
        brush = rgb;
        brushHollow = hollow;
    }
    void DrawText(int, int, std::string_view) override {}
    void DrawLine(int, int, int, int) override {}
    void DrawBox(int left, int top, int right, int bottom) override { box = {left, top, right, bottom}; }
    void FillBox(int, int, int, int, std::uint32_t) override {}
    void DrawMark(int, int, int) override {}
    bool BeginPaint() override { return true; }
    void EndPaint() override {}

    std::vector<CanvasFontSpec> fonts;
    std::vector<int> selected;
    std::uint32_t textColour = 0;
    int penWidth = 0;
    bool penHollow = false;
    std::uint32_t brush = 0;
    bool brushHollow = false;
    std::vector<int> box;
};

TEST(ScreenPort, FontsAreMadeOnceAndReused)
{
    RecordingCanvas canvas;
    PrintJobOptions options;
    // The port is given the address of the options, so they are declared first and outlive it.
    ScreenPort port(&options, canvas);
    EXPECT_EQ(port.SelectFont(17), 1);
    EXPECT_EQ(port.SelectFont(17), 0);  // the same font again: no call
    EXPECT_EQ(port.SelectFont(1), 1);
    // Font 17 is no longer the current one, so it is selected again, but under its old handle 1:
    // three selections, two fonts made.
    EXPECT_EQ(port.SelectFont(17), 1);
    EXPECT_EQ(canvas.fonts.size(), 2u);
    EXPECT_EQ(canvas.selected, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(canvas.fonts[0].family, "courier");
    EXPECT_TRUE(canvas.fonts[1].bold);
}

TEST(ScreenPort, DrawingToolsFollowTheToolkitsRules)
{
    RecordingCanvas canvas;
    PrintJobOptions options;
    ScreenPort port(&options, canvas);
    port.SelectPen(0, pen_style::kDouble, 2);
    EXPECT_EQ(canvas.penWidth, 4);
    port.SelectPen(0, pen_style::kNone, 1);
    EXPECT_TRUE(canvas.penHollow);
    port.SelectPen(0, pen_style::kSolid, 0);
    // A width of 0 still has to draw, so it reaches the canvas as 1.
    EXPECT_EQ(canvas.penWidth, 1);
    port.SelectFillBrush(0x00332211, fill_style::kSolid);
    EXPECT_EQ(canvas.brush, 0x112233u);  // the port's order swapped back
    port.SelectFillBrush(0, fill_style::kLightGray);
    // The gray comes from the fill style; the colour passed is 0.
    EXPECT_EQ(canvas.brush, 0xE0E0E0u);
    port.SelectFillBrush(0, fill_style::kNoFill);
    EXPECT_TRUE(canvas.brushHollow);
    port.SetTextColor(0x000000FF);
    EXPECT_EQ(canvas.textColour, 0xFF0000u);
    const Rect r{10, 10, 20, 20};
    port.DrawBox(&r);
    // Only the bottom edge moves, from 20 to 21.
    EXPECT_EQ(canvas.box, (std::vector<int>{10, 10, 20, 21}));
}

TEST(ScreenPort, TextExtentAndFontSizeFollowTheMapping)
{
    // 10 points at 96 pixels an inch and a mapping of 150/100.
    EXPECT_EQ(ToolkitFontSize(10, 96, 150, 100), 9);
    // Agrees with 18 x 60 / 72 = 15 pixels at 100/100, then 15 x 72 / 96 = 11.25, cut to 11.
    EXPECT_EQ(ToolkitFontSize(18, 96, 100, 100), 11);
    RecordingCanvas canvas;
    PrintJobOptions options;
    ScreenPort port(&options, canvas);
    // A layout unit is 1.5 pixels here, so a width of 21 pixels becomes 21 x 100 / 150 = 14.
    port.SetMappinFactors(150, 100, 150, 100);
    port.SelectFont(17);
    Extent extent;
    ASSERT_EQ(port.GetTextExtent("abc", 3, &extent), 1);
    EXPECT_EQ(extent.width, 14);  // 21 pixels back in layout units
    EXPECT_EQ(extent.height, 8);  // 10 points x 60 / 72
}

}  // namespace
}  // namespace quillon
