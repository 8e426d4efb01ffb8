// ScreenPort: the output device that draws layouts into a form view's
// window through the platform's canvas: toolkit fonts made on demand for
// the layout fonts, pens, brushes and colours in the toolkit's order, and
// the cells' screen marks.
#pragma once

#include "platform/screen_canvas.h"
#include "printing/devices/print_port.h"
#include "printing/layout/layout_renderer.h"

namespace quillon {

// The toolkit colour of a port colour: low and third bytes exchanged.
[[nodiscard]] std::uint32_t ToolkitColor(std::uint32_t colour);
// The toolkit point size of a layout font on a screen of r pixels per inch
// at the vertical mapping yMul / yDiv.
[[nodiscard]] int ToolkitFontSize(int size, int r, int yMul, int yDiv);

class ScreenPort final : public PrintPort, public ScreenMarkPainter {
public:
    ScreenPort(const PrintJobOptions* options, ScreenCanvas& canvas);
    ~ScreenPort() override;

    int GetCharacterSet() override { return 2; }
    int BeginJob(std::int16_t informationPass) override;
    std::int16_t EndJob() override;
    int BeginPage() override { return 1; }
    void EndPage() override {}
    int GetTextExtent(std::string_view text, std::int16_t length, Extent* extent) override;
    int SetTextColor(std::uint32_t colour) override;
    int SelectFont(std::uint8_t number) override;
    int SelectPen(std::uint32_t colour, std::int16_t style, std::int16_t width) override;
    int SelectFillBrush(std::uint32_t colour, std::int16_t style) override;
    void DrawText(std::int16_t x, std::int16_t y, std::string_view text) override;
    void DrawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) override;
    void DrawBox(const Rect* rect) override;
    void DrawScreenMark(int markLeft, std::int16_t left, std::int16_t top) override;

    ScreenCanvas& canvas() { return canvas_; }
    // The canvas font of the current layout font (0 before any selection).
    [[nodiscard]] int CurrentFontHandle() const;
    // The canvas description of a layout font at the current mapping.
    [[nodiscard]] CanvasFontSpec FontSpecOf(const XGFont& font) const;
    // How many canvas fonts the port has made (one per layout font used).
    [[nodiscard]] int FontsMade() const { return fontsMade_; }
    // The page's colour (0xRRGGBB), under each mark: a mark drawn again
    // replaces the one before it, also where only the cells are repainted.
    void SetPageColour(std::uint32_t rgb) { pageColour_ = rgb; }

private:
    ScreenCanvas& canvas_;
    int fontsMade_ = 0;
    std::uint32_t pageColour_ = 0xFFFFFF;
};

}  // namespace quillon
