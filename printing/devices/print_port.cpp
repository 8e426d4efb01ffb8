// The shared state and operations of every output device, and the drawing
// and measuring of texts with inline font switches.
#include "printing/devices/print_port.h"

#include <cctype>
#include <string>

namespace quillon {

// Keeps the drawing state of a device and turns layout coordinates and inline font codes into
// calls on the device's own drawing methods. The selectors compare with the current state and
// return 1 on a change, 0 otherwise, so a device can skip needless output. BeginJob resets this
// state before a job; mapping, measuring and drawing then read it. Texts with font switches are
// cut into runs, and the measured width of a run gives the start of the next. The options are
// copied here, so later changes to the caller's record don't reach the port.
PrintPort::PrintPort(const PrintJobOptions* options) : defaultFonts_(BuildDefaultFontList())
{
    if (options) options_ = *options;
    fonts_ = &defaultFonts_;
}

PrintPort::~PrintPort()
{
    if (fonts_) {
        // The font records can outlast the device when the list is shared, so their device handles
        // are cleared. A list that is not the port's own must still exist at this point.
        for (const auto& font : *fonts_) font->deviceObject = 0;
    }
}

int PrintPort::BeginJob(std::int16_t informationPass)
{
    // The reset runs first and leaves informationPass_ alone, so the value stored next stays in
    // force for the job.
    ResetPort();
    informationPass_ = informationPass;
    return 1;
}

std::int16_t PrintPort::EndJob()
{
    textColour_ = 0;
    align_ = align_left;
    font_ = nullptr;
    // No pen of width 0 or more equals this one, so the next SelectPen reports a change even for
    // the colour and style used last. The brush style of -1 works the same way.
    pen_.width = -1;
    brush_.style = -1;
    return 0;
}

void PrintPort::ResetPort()
{
    clipOn_ = 0;
    textColour_ = 0;
    align_ = align_left;
    font_ = nullptr;
    pen_.width = -1;
    brush_.style = -1;
    // Goes through the virtual setters, so a device that overrides them also sees the return to
    // the 1:1 mapping.
    SetMappinFactors(1, 1, 1, 1);
    SetMappingOffsets(0, 0, 0, 0);
}

int PrintPort::BeginPage()
{
    return 1;
}

void PrintPort::EndPage() {}

void PrintPort::SetMappinFactors(std::int16_t xMul, std::int16_t xDiv, std::int16_t yMul, std::int16_t yDiv)
{
    xMul_ = xMul;
    xDiv_ = xDiv;
    yMul_ = yMul;
    yDiv_ = yDiv;
}

void PrintPort::SetMappingOffsets(std::int16_t xDev, std::int16_t yDev, std::int16_t xLog, std::int16_t yLog)
{
    xDev_ = xDev;
    yDev_ = yDev;
    xLog_ = xLog;
    yLog_ = yLog;
}

void PrintPort::GetMappingFactors(std::int16_t* xMul, std::int16_t* xDiv, std::int16_t* yMul, std::int16_t* yDiv)
{
    if (xMul) *xMul = xMul_;
    if (xDiv) *xDiv = xDiv_;
    if (yMul) *yMul = yMul_;
    if (yDiv) *yDiv = yDiv_;
}

void PrintPort::GetMappingOffsets(std::int16_t* xDev, std::int16_t* yDev, std::int16_t* xLog, std::int16_t* yLog)
{
    if (xDev) *xDev = xDev_;
    if (yDev) *yDev = yDev_;
    if (xLog) *xLog = xLog_;
    if (yLog) *yLog = yLog_;
}

int PrintPort::GetTextExtent(std::string_view, std::int16_t length, Extent* extent)
{
    // The base can measure fixed-pitch Modern fonts alone; for others it returns 0 and leaves
    // extent untouched.
    if (!font_ || font_->typeface != Typeface::kModern || font_->pitch == 0) return 0;
    if (extent) {
        // Pitch is characters per inch and a unit is 1/60 inch: at pitch 10 a character is 6 units
        // wide, so 8 characters give 48. The inner division drops its remainder before
        // multiplying.
        extent->width = static_cast<std::int16_t>(length * (60 / font_->pitch));
        // Points to 1/60 inch: size 12 gives 12 * 60 / 72 = 10.
        extent->height = static_cast<std::int16_t>(static_cast<unsigned>(font_->size) * 60u / 72u);
    }
    return 1;
}

void PrintPort::SetFontList(const FontList* fonts)
{
    if (!fonts_) fonts_ = fonts;
}

void PrintPort::SetObjectList(const void* objects)
{
    objects_ = objects;
}

int PrintPort::SetTextAlign(std::uint16_t alignment)
{
    if (align_ == alignment) return 0;
    align_ = alignment;
    return 1;
}

int PrintPort::SetTextColor(std::uint32_t colour)
{
    if (textColour_ == colour) return 0;
    textColour_ = colour;
    return 1;
}

int PrintPort::SelectFont(std::uint8_t number)
{
    // A result of 0 means either that the font is already selected or that the number is not in
    // the list; in the second case the previous font stays selected.
    if (font_ && font_->number == number) return 0;
    if (!fonts_) return 0;
    for (const auto& font : *fonts_) {
        if (font->number == number) {
            font_ = font.get();
            return 1;
        }
    }
    return 0;
}

int PrintPort::SelectPen(std::uint32_t colour, std::int16_t style, std::int16_t width)
{
    if (pen_.colour == colour && pen_.style == style && pen_.width == width) return 0;
    pen_.colour = colour;
    pen_.style = style;
    pen_.width = width;
    return 1;
}

int PrintPort::SelectFillBrush(std::uint32_t colour, std::int16_t style)
{
    if (brush_.colour == colour && brush_.style == style) return 0;
    brush_.colour = colour;
    brush_.style = style;
    return 1;
}

void PrintPort::SetClippingRectangle(const Rect* rect)
{
    if (!rect) {
        clipOn_ = 0;
        return;
    }
    clip_ = *rect;
    clipOn_ = 1;
}

int PrintPort::GetClippingRectangle(Rect* rect) const
{
    // The rectangle is copied even while clipping is off, so callers must test the returned flag
    // before using it.
    if (rect) *rect = clip_;
    return clipOn_;
}

int PrintPort::IntersectRectangles(const Rect& a, const Rect& b, Rect* out)
{
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    // Rectangles that merely share an edge still intersect, with zero width or height. Right edge
    // 10 against left edge 10 gives 1, against left edge 11 gives 0 and a default Rect.
    if (r.bottom < r.top || r.right < r.left) {
        if (out) *out = Rect{};
        return 0;
    }
    if (out) *out = r;
    return 1;
}

namespace {

std::int16_t MapForward(std::int16_t v, std::int16_t log, std::int16_t mul, std::int16_t div, std::int16_t dev)
{
    // The sum is narrowed to 16 bits before it is scaled, while the product is formed in 32 bits
    // so that it cannot overflow. With v 10, log 2, mul 3, div 2 and dev 5: 12 * 3 / 2 + 5 = 23. A
    // zero divisor makes the scaled part 0.
    const auto sum = static_cast<std::int16_t>(v + log);
    const std::int32_t product = static_cast<std::int32_t>(sum) * mul;
    const std::int32_t quotient = div == 0 ? 0 : product / div;
    return static_cast<std::int16_t>(static_cast<std::int16_t>(quotient) + dev);
}

std::int16_t MapBack(std::int16_t v, std::int16_t dev, std::int16_t div, std::int16_t mul, std::int16_t log)
{
    // Undoes MapForward in reverse order: 23 - 5 = 18, 18 * 2 / 3 = 12, 12 - 2 = 10. Because both
    // directions truncate, a round trip may be off when the divisions leave remainders.
    const auto difference = static_cast<std::int16_t>(v - dev);
    const std::int32_t product = static_cast<std::int32_t>(difference) * div;
    const std::int32_t quotient = mul == 0 ? 0 : product / mul;
    return static_cast<std::int16_t>(static_cast<std::int16_t>(quotient) - log);
}

}  // namespace

void PrintPort::MapPointToDevice(std::int16_t* x, std::int16_t* y) const
{
    if (x) *x = MapForward(*x, xLog_, xMul_, xDiv_, xDev_);
    if (y) *y = MapForward(*y, yLog_, yMul_, yDiv_, yDev_);
}

void PrintPort::MapPointToLayout(std::int16_t* x, std::int16_t* y) const
{
    if (x) *x = MapBack(*x, xDev_, xDiv_, xMul_, xLog_);
    if (y) *y = MapBack(*y, yDev_, yDiv_, yMul_, yLog_);
}

void PrintPort::MapRectToDevice(const Rect& source, Rect& result) const
{
    // Works on a copy, so source and result may be the same rectangle.
    Rect r = source;
    MapPointToDevice(&r.left, &r.top);
    MapPointToDevice(&r.right, &r.bottom);
    result = r;
}

void PrintPort::MapRectToLayout(const Rect& source, Rect& result) const
{
    Rect r = source;
    MapPointToLayout(&r.left, &r.top);
    MapPointToLayout(&r.right, &r.bottom);
    result = r;
}

std::int16_t PrintPort::AlignedX(std::int16_t x, std::string_view text)
{
    if (align_ == align_left) return x;
    Extent extent;
    // A text that the device cannot measure is drawn from x as if left-aligned. With x 100 and
    // width 30, centring gives 85 and right alignment 70.
    if (!GetTextExtent(text, static_cast<std::int16_t>(text.size()), &extent)) return x;
    if (align_ == align_center) return static_cast<std::int16_t>(x - extent.width / 2);
    if (align_ == align_right) return static_cast<std::int16_t>(x - extent.width);
    return x;
}

namespace {

// A switch at text[i]: "~" and a digit; its two font numbers.
bool SwitchAt(std::string_view text, std::size_t i)
{
    return text[i] == '~' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]));
}

std::uint8_t SwitchFont(std::string_view text, std::size_t i, bool laser)
{
    // Four digits follow the tilde: the first pair is the text mode font, the second the laser
    // font. "~0112" selects font 1 in text mode and 12 in laser mode.
    const std::size_t at = i + (laser ? 3 : 1);
    const auto digit = [&](std::size_t k) { return k < text.size() ? text[k] - '0' : -'0'; };
    return static_cast<std::uint8_t>((digit(at) * 10 + digit(at + 1)) & 0xFF);
}

}  // namespace

void PrintPort::DrawTextWithFontSwitches(std::int16_t x, std::int16_t y, std::string_view text)
{
    // x is advanced from run to run, which works only if it marks the left edge. The alignment
    // stays left afterwards.
    SetTextAlign(align_left);
    const bool laser = options_.laserMode != 0;
    // The character at index 0 is neither drawn nor searched for a switch.
    std::size_t start = 1;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (!SwitchAt(text, i)) continue;
        const std::string run(text.substr(start, i - start));
        DrawText(x, y, run);
        Extent extent;
        // The run must be measured before SelectFont, while the font it was drawn in is still
        // current.
        if (GetTextExtent(run, static_cast<std::int16_t>(run.size()), &extent)) {
            x = static_cast<std::int16_t>(x + extent.width);
        }
        SelectFont(SwitchFont(text, i, laser));
        // A switch takes five characters. In "#AB~0112CD" it is found at 3, "AB" is drawn, and
        // start becomes 8, the "C"; i is set one lower because the loop increments it.
        start = std::min(text.size(), i + 5);
        i = start - 1;
    }
    if (start < text.size()) DrawText(x, y, std::string(text.substr(start)));
}

std::int16_t PrintPort::MeasureTextWithFontSwitches(std::string_view text, std::int16_t, Extent* extent)
{
    const bool laser = options_.laserMode != 0;
    Extent total;
    std::int16_t result = 1;
    std::size_t start = 1;
    const auto measure = [&](std::string_view run, bool beforeSwitch) {
        Extent e;
        if (GetTextExtent(run, static_cast<std::int16_t>(run.size()), &e)) {
            total.width = static_cast<std::int16_t>(total.width + e.width);
            // Widths add up while the height is that of the tallest run.
            total.height = std::max(total.height, e.height);
        } else if (beforeSwitch) {
            // A run that cannot be measured fails the result if a switch follows it; the last run
            // merely adds nothing to the total.
            result = 0;
        }
    };
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (!SwitchAt(text, i)) continue;
        measure(text.substr(start, i - start), true);
        // Measuring really selects the fonts, so the last one switched to stays current after the
        // call, and a caller that draws next must select its starting font again.
        SelectFont(SwitchFont(text, i, laser));
        start = std::min(text.size(), i + 5);
        i = start - 1;
    }
    if (start <= text.size()) measure(text.substr(start), false);
    if (extent) *extent = total;
    return result;
}

}  // namespace quillon
