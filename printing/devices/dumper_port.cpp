// The trace device: each operation does the base work, then writes its line.
#include "printing/devices/dumper_port.h"

#include <cstdarg>
#include <string>

namespace quillon {

// Mode "w" empties a trace left by an earlier run. When the open fails, file_ is null and the
// device still does its base work without writing.
DumperPort::DumperPort(const PrintJobOptions* options, const std::filesystem::path& path)
    : PrintPort(options), file_(std::fopen(path.string().c_str(), "w"))
{}

DumperPort::~DumperPort()
{
    if (file_) std::fclose(file_);
}

// Takes printf arguments, and the declaration lets the compiler check them. A string_view has no
// terminating zero, so callers pass its length and pointer to "%.*s".
void DumperPort::Trace(const char* format, ...)
{
    // A trace file that could not be created takes nothing.
    if (!file_) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(file_, format, args);
    va_end(args);
}

int DumperPort::BeginJob(std::int16_t informationPass)
{
    PrintPort::BeginJob(informationPass);
    Trace("*BeginJob (fInformation Port = %d)\n", informationPass);
    return 1;
}

std::int16_t DumperPort::EndJob()
{
    // The result is kept so that the trace line can follow the base work and the caller still gets
    // the base's value.
    const std::int16_t result = PrintPort::EndJob();
    Trace("*EndJob()\n");
    return result;
}

void DumperPort::ResetPort()
{
    PrintPort::ResetPort();
    Trace("*ResetPort()\n");
}

// Unlike EndPage, this calls nothing in the base; the trace line is its whole effect.
int DumperPort::BeginPage()
{
    Trace("+BeginPage()\n");
    return 1;
}

void DumperPort::EndPage()
{
    PrintPort::EndPage();
    Trace("+EndPage()\n");
}

// The base must receive the factors too, because the device coordinates traced by the draw methods
// come from its mapping.
void DumperPort::SetMappinFactors(std::int16_t xMul, std::int16_t xDiv, std::int16_t yMul, std::int16_t yDiv)
{
    PrintPort::SetMappinFactors(xMul, xDiv, yMul, yDiv);
    Trace("~SetMappinFactors(xMul:%d, xDiv:%d, yMul:%d, yDiv:%d)\n", xMul, xDiv, yMul, yDiv);
}

void DumperPort::SetMappingOffsets(std::int16_t xDev, std::int16_t yDev, std::int16_t xLog, std::int16_t yLog)
{
    PrintPort::SetMappingOffsets(xDev, yDev, xLog, yLog);
    Trace("~SetMappingOffsets(xDev:%d, yDev:%d, xLog:%d, yLog:%d)\n", xDev, yDev, xLog, yLog);
}

// Gives fixed, reproducible sizes that depend on no real font: 6 units per character of length, so
// 10 gives 60, and a height from the font size, so 12 points give 10. Without a font the height is
// 0. The width follows length and not the size of the text.
int DumperPort::GetTextExtent(std::string_view text, std::int16_t length, Extent* extent)
{
    Trace("\tGetTextExtent for (\"%.*s\", %d)\n", static_cast<int>(text.size()), text.data(), length);
    if (extent) {
        extent->width = static_cast<std::int16_t>(6 * length);
        const unsigned size = font_ ? font_->size : 0;
        extent->height = static_cast<std::int16_t>(size * 60u / 72u);
    }
    return 1;
}

// The line is written only when the base accepts the alignment, yet the result is 1 either way.
// The names carry the line end because the format has none.
int DumperPort::SetTextAlign(std::uint16_t alignment)
{
    if (PrintPort::SetTextAlign(alignment)) {
        const char* name = alignment == align_right    ? "align_right\n"
                           : alignment == align_center ? "align_center\n"
                           : alignment == align_left   ? "align_left\n"
                                                       : "";
        Trace("\tSetTextAlign() : %s", name);
    }
    return 1;
}

// The colour is neither stored nor traced.
int DumperPort::SetTextColor(std::uint32_t)
{
    return 1;
}

// A refused number leaves no trace line, but the caller still gets 1, so only the trace shows the
// difference. SelectPen and SelectFillBrush work the same way.
int DumperPort::SelectFont(std::uint8_t number)
{
    if (PrintPort::SelectFont(number)) Trace("\tSelectFont(%d)\n", number);
    return 1;
}

int DumperPort::SelectPen(std::uint32_t colour, std::int16_t style, std::int16_t width)
{
    // The colour is passed to the base but left out of the line.
    if (PrintPort::SelectPen(colour, style, width)) Trace("\tSelectPen(Style : %d, Width %d)\n", style, width);
    return 1;
}

int DumperPort::SelectFillBrush(std::uint32_t colour, std::int16_t style)
{
    if (PrintPort::SelectFillBrush(colour, style)) Trace("\tSelectFillBrush(Style : %d)\n", style);
    return 1;
}

void DumperPort::DrawText(std::int16_t x, std::int16_t y, std::string_view text)
{
    // Marked text gets no line of its own here; it goes on unmapped, in layout units.
    if (!text.empty() && text[0] == '~') {
        DrawTextWithFontSwitches(x, y, text);
        return;
    }
    // Mapped in copies, since the line shows both the layout position and the device position.
    std::int16_t dx = x, dy = y;
    MapPointToDevice(&dx, &dy);
    Trace("\t\tDrawText(%d, %d, \"%.*s\") (Dev %d, %d)\n", x, y, static_cast<int>(text.size()), text.data(), dx, dy);
}

void DumperPort::DrawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2)
{
    // Ends without a newline on purpose: the rejection or the device coordinates below finish the
    // same line.
    Trace("\t\tDrawLine(%d, %d, %d, %d) ", x1, y1, x2, y2);
    Rect met;
    if (!IntersectRectangles(Rect{x1, y1, x2, y2}, clip_, &met)) {
        Trace("rejected - not in clipping rect\n");
        return;
    }
    Rect device;
    // These are the coordinates of the part left after clipping, while the first four numbers are
    // the ones the caller passed.
    MapRectToDevice(met, device);
    Trace("(dev : %d, %d, %d, %d)\n", device.left, device.top, device.right, device.bottom);
}

void DumperPort::DrawBox(const Rect* rect)
{
    // A null rectangle is traced as a default Rect instead of being skipped. Boxes are not clipped
    // here.
    const Rect r = rect ? *rect : Rect{};
    Rect device;
    MapRectToDevice(r, device);
    Trace("\t\tDrawBox(%d, %d, %d, %d) (dev : %d, %d, %d, %d)\n", r.left, r.top, r.right, r.bottom, device.left,
          device.top, device.right, device.bottom);
}

void DumperPort::SetClippingRectangle(const Rect* rect)
{
    // Null is passed on to the base as well, where it stands for clipping switched off.
    PrintPort::SetClippingRectangle(rect);
    if (rect) {
        Trace("~SetClippingRectangle(%d, %d, %d, %d)\n", rect->left, rect->top, rect->right, rect->bottom);
    } else {
        Trace("~SetClippingRectangle(NULL) -- clipping is off\n");
    }
}

}  // namespace quillon
