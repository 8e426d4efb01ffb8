// PrintPort: the output device on which layouts, texts and graphics are
// drawn. The base holds the state every device shares (options, mapping,
// fonts, clipping, alignment, colour, pen, brush) and the drawing of texts
// with inline font switches; each device implements drawing and its
// character set. Coordinates are layout units of 1/60 inch.
#pragma once

#include "core/text/geometry.h"
#include "printing/devices/print_job_options.h"
#include "printing/layout/layout_objects.h"

#include <cstdint>
#include <string_view>

namespace quillon {

// Defines the interface through which forms are drawn on a device, with the state that devices
// share. A caller begins a job, selects font, pen, brush and alignment, draws, and ends the job; a
// concrete device supplies the character set and the text, line and box drawing. Selections
// persist between drawing calls until they are changed or the port is reset. The alignment values
// are letters, so they can be compared directly with a stored character code.
enum TextAlign : std::uint16_t { align_left = 'L', align_center = 'C', align_right = 'R' };

namespace pen_style {
inline constexpr std::uint16_t kSolid = 0;
inline constexpr std::uint16_t kDotted = 1;
inline constexpr std::uint16_t kDashed = 2;
inline constexpr std::uint16_t kDouble = 3;
inline constexpr std::uint16_t kNone = 4;
}  // namespace pen_style

namespace fill_style {
inline constexpr std::uint16_t kNoFill = 0;
inline constexpr std::uint16_t kSolid = 1;
inline constexpr std::uint16_t kLightGray = 2;
}  // namespace fill_style

// Size of a measured text in layout units; it stays 0 by 0 when a measurement fails without
// filling it.
struct Extent {
    std::int16_t width = 0;
    std::int16_t height = 0;
};

// The selected pen. A width of -1 means that none has been selected since the last reset, which
// forces the next selection to count as a change.
struct PortPen {
    std::uint32_t deviceSlot = 0;
    std::uint32_t colour = 0;
    std::int16_t style = 0;
    std::int16_t width = -1;
};

// The selected brush, where style -1 plays the part that width -1 plays for the pen.
struct PortBrush {
    std::uint32_t deviceSlot = 0;
    std::uint32_t colour = 0;
    std::int16_t style = -1;
};

// Fonts and objects are borrowed through raw pointers, apart from the default font list, which the
// port owns.
class PrintPort {
public:
    explicit PrintPort(const PrintJobOptions* options);
    virtual ~PrintPort();
    // fonts_ and font_ can point into this object's own defaultFonts_; a copy would point into the
    // original's list and dangle once that is destroyed.
    PrintPort(const PrintPort&) = delete;
    PrintPort& operator=(const PrintPort&) = delete;

    virtual int GetCharacterSet() = 0;
    virtual int BeginJob(std::int16_t informationPass);
    virtual std::int16_t EndJob();
    virtual void ResetPort();
    virtual int BeginPage();
    virtual void EndPage();
    virtual void SetMappinFactors(std::int16_t xMul, std::int16_t xDiv, std::int16_t yMul, std::int16_t yDiv);
    virtual void SetMappingOffsets(std::int16_t xDev, std::int16_t yDev, std::int16_t xLog, std::int16_t yLog);
    virtual void GetMappingFactors(std::int16_t* xMul, std::int16_t* xDiv, std::int16_t* yMul, std::int16_t* yDiv);
    virtual void GetMappingOffsets(std::int16_t* xDev, std::int16_t* yDev, std::int16_t* xLog, std::int16_t* yLog);
    // Returns 0 when the text cannot be measured, and callers must then not rely on extent.
    // Devices with their own metrics override this.
    virtual int GetTextExtent(std::string_view text, std::int16_t length, Extent* extent);
    virtual void SetFontList(const FontList* fonts);
    virtual void SetObjectList(const void* objects);
    virtual int SetTextAlign(std::uint16_t alignment);
    virtual int SetTextColor(std::uint32_t colour);
    // Returns 1 on a change of font. The pointer kept is into the current font list, so that list
    // must stay alive and unchanged while the font is selected.
    virtual int SelectFont(std::uint8_t number);
    virtual int SelectPen(std::uint32_t colour, std::int16_t style, std::int16_t width);
    virtual int SelectFillBrush(std::uint32_t colour, std::int16_t style);
    virtual void DrawText(std::int16_t x, std::int16_t y, std::string_view text) = 0;
    virtual void DrawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) = 0;
    virtual void DrawBox(const Rect* rect) = 0;
    // Does nothing in the base; it holds a place in the virtual interface.
    virtual void Spare(std::int16_t, std::int16_t, std::int16_t) {}
    // Virtual so that the trace device can report it.
    virtual void SetClippingRectangle(const Rect* rect);

    int GetClippingRectangle(Rect* rect) const;
    static int IntersectRectangles(const Rect& a, const Rect& b, Rect* out);
    void MapRectToDevice(const Rect& source, Rect& result) const;
    void MapPointToDevice(std::int16_t* x, std::int16_t* y) const;
    void MapRectToLayout(const Rect& source, Rect& result) const;
    void MapPointToLayout(std::int16_t* x, std::int16_t* y) const;
    void DrawTextWithFontSwitches(std::int16_t x, std::int16_t y, std::string_view text);
    // The length argument is ignored: the whole view is measured, from its second character on.
    std::int16_t MeasureTextWithFontSwitches(std::string_view text, std::int16_t length, Extent* extent);

    const PrintJobOptions& options() const { return options_; }
    PrintJobOptions& options() { return options_; }
    const XGFont* currentFont() const { return font_; }
    std::uint16_t textAlign() const { return align_; }
    std::uint32_t textColour() const { return textColour_; }
    const PortPen& pen() const { return pen_; }
    const PortBrush& brush() const { return brush_; }
    std::int16_t informationPass() const { return informationPass_; }
    const FontList* fontList() const { return fonts_; }

protected:
    // Step 1 of every device's DrawText: x moved for a centred or
    // right-aligned text that the device can measure.
    std::int16_t AlignedX(std::int16_t x, std::string_view text);

    // The port's own copy, changeable through options() without affecting the program's defaults.
    PrintJobOptions options_;
    // Device = (layout + log) * mul / div + dev, worked out separately for x and y; these defaults
    // leave coordinates unchanged.
    std::int16_t xMul_ = 1, xDiv_ = 1, yMul_ = 1, yDiv_ = 1;
    std::int16_t xLog_ = 0, xDev_ = 0, yLog_ = 0, yDev_ = 0;
    const FontList* fonts_ = nullptr;
    const void* objects_ = nullptr;
    Rect clip_{};
    // Nonzero while clip_ applies; switching clipping off leaves the old rectangle in clip_.
    std::int16_t clipOn_ = 0;
    std::uint16_t align_ = align_left;
    std::uint32_t textColour_ = 0;
    // Null until a font is selected, and again after a reset or the end of a job.
    const XGFont* font_ = nullptr;
    PortPen pen_;
    PortBrush brush_;
    // Stored at BeginJob for devices to read; the base makes no decision from it.
    std::int16_t informationPass_ = 0;

private:
    FontList defaultFonts_;
};

}  // namespace quillon
