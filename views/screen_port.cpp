// The screen device: every drawing operation mapped to device pixels and
// sent to the window's canvas.
#include "views/screen_port.h"

#include <algorithm>

namespace quillon {

// Drawing calls arrive in layout units and leave for the canvas in device pixels, while measured
// text widths are converted back to layout units. Each layout font carries its canvas font in
// deviceObject and deviceFont, filled at its first selection and unmarked when the port is
// destroyed. Text that begins with "~" takes a separate path that handles font switches. Pen, text
// and solid fill colours pass through ToolkitColor, which turns 0x0000FF into 0xFF0000 and drops
// the top byte.
std::uint32_t ToolkitColor(std::uint32_t colour)
{
    return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

int ToolkitFontSize(int size, int r, int yMul, int yDiv)
{
    // Without a resolution or a divisor the size is returned unchanged, which also avoids dividing
    // by zero.
    if (r <= 0 || yDiv == 0) return size;
    // Both divisions round down: size 12 at 96 pixels per inch gives 7, and a mapping of 96 / 60
    // then gives 11 where exact arithmetic would give 12.
    const int points = (6000 * size) / (100 * r);
    return points * 100 * yMul / (100 * yDiv);
}

ScreenPort::ScreenPort(const PrintJobOptions* options, ScreenCanvas& canvas) : PrintPort(options), canvas_(canvas) {}

ScreenPort::~ScreenPort()
{
    if (fonts_) {
        // A later port that found deviceObject still at 1 would select this canvas's handle
        // instead of making its own font.
        for (const auto& font : *fonts_) font->deviceObject = 0;
    }
}

int ScreenPort::BeginJob(std::int16_t informationPass)
{
    // The base class's result is not used; a job on the screen reports success either way.
    PrintPort::BeginJob(informationPass);
    return 1;
}

std::int16_t ScreenPort::EndJob()
{
    return PrintPort::EndJob();
}

CanvasFontSpec ScreenPort::FontSpecOf(const XGFont& font) const
{
    static constexpr const char* kFamilies[] = {"courier", "times", "helvetica", "Script", "Symbol", "Wingdings"};
    CanvasFontSpec spec;
    const auto typeface = static_cast<std::size_t>(font.typeface);
    // A typeface beyond the table leaves the family at the default of CanvasFontSpec.
    if (typeface < std::size(kFamilies)) spec.family = kFamilies[typeface];
    spec.bold = (font.style & font_style::kBold) != 0;
    spec.underline = (font.style & font_style::kUnderline) != 0;
    spec.italic = (font.style & font_style::kItalic) != 0;
    // At a small scale the size can round down to 0, so it is held at 1 or more.
    spec.pointSize = std::max(1, ToolkitFontSize(font.size, canvas_.Resolution(), yMul_, yDiv_));
    return spec;
}

int ScreenPort::CurrentFontHandle() const
{
    return font_ && font_->deviceObject == 1 ? static_cast<int>(font_->deviceFont) : 0;
}

int ScreenPort::SelectFont(std::uint8_t number)
{
    // The base class sets font_, which the rest of the method relies on.
    if (!PrintPort::SelectFont(number)) return 0;
    auto* font = const_cast<XGFont*>(font_);
    if (font->deviceObject != 1) {
        // The font is sized for the mapping in force at its first selection and then reused, so
        // the mapping has to be set before fonts are selected.
        font->deviceFont = static_cast<std::uint32_t>(canvas_.CreateFont(FontSpecOf(*font)));
        font->deviceObject = 1;
        ++fontsMade_;
    }
    canvas_.SelectFont(static_cast<int>(font->deviceFont));
    return 1;
}

int ScreenPort::GetTextExtent(std::string_view text, std::int16_t length, Extent* extent)
{
    if (!text.empty() && text[0] == '~') {
        MeasureTextWithFontSwitches(text, length, extent);
        return 1;
    }
    // A negative length counts as 0, and one beyond the text is cut to its size.
    const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(std::max<int>(length, 0)));
    const std::int32_t width = canvas_.TextWidth(text.substr(0, n));
    if (extent) {
        extent->height = static_cast<std::int16_t>(font_ ? static_cast<unsigned>(font_->size) * 60u / 72u : 0u);
        // Pixels go back to layout units by the inverse mapping: 96 pixels at 96 / 60 give 60. The
        // height comes from the font size instead, 10 for size 12, and is 0 while no font is
        // selected.
        extent->width = static_cast<std::int16_t>(xMul_ == 0 ? 0 : width * xDiv_ / xMul_);
    }
    return 1;
}

int ScreenPort::SetTextColor(std::uint32_t colour)
{
    canvas_.SetTextColour(ToolkitColor(colour));
    return 1;
}

int ScreenPort::SelectPen(std::uint32_t colour, std::int16_t style, std::int16_t width)
{
    if (!PrintPort::SelectPen(colour, style, width)) return 0;
    int w = std::max<int>(width, 1);
    // A double line is drawn as a single line of twice the width.
    if (style == pen_style::kDouble) w *= 2;
    const CanvasLine line = style == pen_style::kDotted   ? CanvasLine::kDotted
                            : style == pen_style::kDashed ? CanvasLine::kDashed
                                                          : CanvasLine::kSolid;
    // The last argument turns the pen off, for kNone and for any style value above it.
    canvas_.SetPen(ToolkitColor(colour), w, line, style == pen_style::kNone || style > pen_style::kNone);
    return 1;
}

int ScreenPort::SelectFillBrush(std::uint32_t colour, std::int16_t style)
{
    if (!PrintPort::SelectFillBrush(colour, style)) return 0;
    // The light gray has three equal bytes, so it needs no colour conversion; styles other than
    // these two give a hollow brush.
    if (style == fill_style::kSolid)
        canvas_.SetBrush(ToolkitColor(colour), false);
    else if (style == fill_style::kLightGray)
        canvas_.SetBrush(0xE0E0E0, false);
    else
        canvas_.SetBrush(0, true);
    return 1;
}

void ScreenPort::DrawText(std::int16_t x, std::int16_t y, std::string_view text)
{
    if (!text.empty() && text[0] == '~') {
        DrawTextWithFontSwitches(x, y, text);
        return;
    }
    // AlignedX works on the layout position, so it has to run before the point is mapped to
    // pixels.
    std::int16_t at = AlignedX(x, text);
    std::int16_t baseline = y;
    MapPointToDevice(&at, &baseline);
    canvas_.DrawText(at, baseline, text);
}

void ScreenPort::DrawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2)
{
    MapPointToDevice(&x1, &y1);
    MapPointToDevice(&x2, &y2);
    canvas_.DrawLine(x1, y1, x2, y2);
}

void ScreenPort::DrawBox(const Rect* rect)
{
    if (!rect) return;
    Rect device;
    MapRectToDevice(*rect, device);
    canvas_.DrawBox(device.left, device.top, device.right, device.bottom + 1);
}

void ScreenPort::DrawScreenMark(int markLeft, std::int16_t left, std::int16_t top)
{
    // The mark's 9 x 10 pixels, as the canvas draws it.
    canvas_.FillBox(left, top, left + 9, top + 10, pageColour_);
    // Unlike the other drawing methods this one maps nothing, so left and top must already be
    // device pixels.
    canvas_.DrawMark(markLeft, left, top);
}

}  // namespace quillon
