// The desktop printing device: fonts mapped from the layout's typefaces,
// the 8.5 x 12 inch layout page stretched over the physical page, lines
// with their end point drawn, double lines as two, and the three box fills.
#include "printing/devices/driver_port.h"

#include "core/files/file_utils.h"
#include "core/settings/resource_files.h"

#include <algorithm>
#include <cstdio>

namespace quillon {

namespace {

// Applied both to the character width in BuildLogFont and to x in DrawText, so a column laid out
// at 10 characters per inch still lines up at 16.66. An x of 100 becomes 60.
constexpr double kCompressedScale = 0.6002400960384153;  // 10 / 16.66
constexpr std::uint32_t kBlack = 0;
constexpr std::uint32_t kShading = 224 | (224 << 8) | (244u << 16);

struct FaceOf {
    Typeface typeface;
    const char* face;
    bool fixedPitch;
    bool symbol;
};
// The first entry doubles as the fallback of BuildLogFont for a typeface not listed here. It is
// also the only fixed pitch face, so only Courier gets an explicit character width.
constexpr FaceOf kFaces[] = {
    {Typeface::kModern, "Courier", true, false}, {Typeface::kRoman, "Times New Roman", false, false},
    {Typeface::kSwiss, "Arial", false, false},   {Typeface::kScript, "Script", false, false},
    {Typeface::kSymbol, "Symbol", false, true},  {Typeface::kWindings, "Wingdings", false, true},
};

int SurfaceAlign(std::uint16_t align)
{
    if (align == align_center) return surface_align::kCenter;
    if (align == align_right) return surface_align::kRight;
    return surface_align::kLeft;
}

// A double pen falls into the default and becomes solid, because DrawLine makes the doubling
// itself by drawing two strokes.
int SurfacePenStyle(std::int16_t style)
{
    switch (style) {
        case pen_style::kDotted:
            return surface_pen::kDotted;
        case pen_style::kDashed:
            return surface_pen::kDashed;
        case pen_style::kNone:
            return surface_pen::kNone;
        default:
            return surface_pen::kSolid;
    }
}

// A new output file made empty with mode 0600, so that the surface writes
// into it and keeps that mode; its name, or "" when it existed already.
std::string MakePrivateOutputFile(const std::string& path)
{
    if (path.empty()) return {};
    // kCreateNew fails on an existing file, which then yields "" here. The destructor removes only
    // a file named by this result, so a file that was there before is never deleted.
    std::FILE* file = OpenForWriting(path, write_open::kCreateNew);
    if (!file) return {};
    std::fclose(file);
    return path;
}

}  // namespace

// madeFile_ is declared before surface_ in the class and so is initialised first. That order must
// stay: the file has to exist with its mode before the surface opens the same path.
WindowsDriverPort::WindowsDriverPort(const PrintJobOptions* options, const std::string& outputFile)
    : PrintPort(options),
      madeFile_(MakePrivateOutputFile(outputFile)),
      surface_(CreatePrintSurface(outputFile, Text(1500, 0)))
{
    // Sets the member and the surface directly to the same pen, so that both agree before the
    // first SelectPen.
    pen_ = PortPen{0, kBlack, pen_style::kSolid, 1};
    if (Ok()) surface_->SetPen(surface_pen::kSolid, 1, kBlack);
}

// The order matters: an open page is ended before its document, and the surface is released before
// the file size is read, so that output still held by the surface is not mistaken for an empty
// file.
WindowsDriverPort::~WindowsDriverPort()
{
    if (surface_) {
        if (pageOpen_) surface_->EndPage();
        surface_->EndDocument();
        surface_.reset();
    }
    // A document that was never started leaves no empty file behind.
    if (!madeFile_.empty() && GetFileSizeByName(madeFile_) == 0) std::remove(madeFile_.c_str());
}

std::string WindowsDriverPort::Error() const
{
    if (!surface_) return "no printing is available";
    return surface_->Error();
}

int WindowsDriverPort::BeginJob(std::int16_t informationPass)
{
    PrintPort::BeginJob(informationPass);
    return 1;
}

std::int16_t WindowsDriverPort::EndJob()
{
    return PrintPort::EndJob();
}

// Black text and the page mapping are restored after the base reset. Without a working surface
// there is no page size, so the mapping stays as the base left it.
void WindowsDriverPort::ResetPort()
{
    PrintPort::ResetPort();
    textColour_ = kBlack;
    if (!Ok()) return;
    // Layout units are 1/60 inch: 8.5 x 60 = 510 across and 12 x 60 = 720 down. On a page 5100
    // pixels wide, 60 units become 600 pixels.
    SetMappinFactors(static_cast<std::int16_t>(surface_->PageWidth()), 510,
                     static_cast<std::int16_t>(surface_->PageHeight()), 720);
}

// The information pass opens no page, so pageOpen_ stays false and Drawing() keeps the draw
// methods from reaching the surface. The result is 1 in either case.
int WindowsDriverPort::BeginPage()
{
    if (!informationPass_ && Ok()) {
        surface_->StartPage();
        pageOpen_ = true;
    }
    return 1;
}

void WindowsDriverPort::EndPage()
{
    if (!informationPass_ && pageOpen_) {
        surface_->EndPage();
        pageOpen_ = false;
    }
}

// Works first in layout units of 1/60 inch, then scales to device units with the current mapping
// factors. The mapping must therefore be set before a font is selected; a later change does not
// alter the font already given to the surface.
SurfaceFont WindowsDriverPort::BuildLogFont(const XGFont& font) const
{
    SurfaceFont out;
    const FaceOf* face = &kFaces[0];
    for (const FaceOf& f : kFaces) {
        if (f.typeface == font.typeface) face = &f;
    }
    out.face = face->face;
    out.fixedPitch = face->fixedPitch;
    out.symbol = face->symbol;
    // Points to 1/60 inch: size 12 gives 10. Laser mode 0 uses a height of 10 whatever the size.
    int height = options_.laserMode == 0 ? 10 : font.size * 60 / 72;
    int width = 0;
    // Pitch 10 gives 6 units per character. A proportional face, or a pitch of 0, keeps width 0.
    if (face->fixedPitch && font.pitch != 0) width = 60 / font.pitch;
    // Runs after the normal sizes because it scales the width and replaces the height: a width of
    // 6 becomes 3 and the height is 6 for any font size.
    if (font.style & font_style::kCompressed) {
        width = static_cast<int>(width * kCompressedScale);
        height = 6;
    }
    // As the device context converts them: the height with the horizontal
    // factors, the width with the vertical ones.
    out.height = xDiv_ == 0 ? height : height * xMul_ / xDiv_;
    // A zero divisor leaves the value unscaled. With factors 7200/720 a width of 6 becomes 60.
    out.width = yDiv_ == 0 ? width : width * yMul_ / yDiv_;
    out.weight = (font.style & font_style::kBold) ? 700 : 400;
    out.underline = (font.style & font_style::kUnderline) != 0;
    out.italic = (font.style & font_style::kItalic) != 0;
    return out;
}

// Measures with the font that SelectFont last gave the surface, and converts back from device to
// layout units. It returns 0 and leaves extent untouched when there is no surface or no font.
int WindowsDriverPort::GetTextExtent(std::string_view text, std::int16_t length, Extent* extent)
{
    if (!Ok() || !font_) return 0;
    // A negative length counts as 0 and one beyond the text is cut to its size.
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(std::max<std::int16_t>(length, 0)));
    const int width = surface_->TextWidth(text.substr(0, count));
    const int height = surface_->TextHeight();
    if (extent) {
        // The inverse of the drawing mapping: 600 pixels with factors 5100/510 give 60 units. A
        // zero factor gives 0 instead of a division by zero.
        extent->width = static_cast<std::int16_t>(xMul_ == 0 ? 0 : width * xDiv_ / xMul_);
        extent->height = static_cast<std::int16_t>(yMul_ == 0 ? 0 : height * yDiv_ / yMul_);
    }
    return 1;
}

int WindowsDriverPort::SelectFont(std::uint8_t number)
{
    if (!PrintPort::SelectFont(number)) return 0;
    // font_ is read only after the base has accepted the number.
    if (Ok()) surface_->SetFont(BuildLogFont(*font_));
    return 1;
}

int WindowsDriverPort::SelectPen(std::uint32_t colour, std::int16_t style, std::int16_t width)
{
    if (!PrintPort::SelectPen(colour, style, width)) return 0;
    ApplyPen();
    return 1;
}

void WindowsDriverPort::ApplyPen()
{
    // Reads pen_ as the base stored it; a negative width is raised to 0.
    if (Ok()) surface_->SetPen(SurfacePenStyle(pen_.style), std::max<int>(pen_.width, 0), pen_.colour);
}

void WindowsDriverPort::DrawText(std::int16_t x, std::int16_t y, std::string_view text)
{
    // Done before the '~' branch, so DrawTextWithFontSwitches receives an x that is already scaled
    // but still in layout units.
    if (font_ && (font_->style & font_style::kCompressed)) x = static_cast<std::int16_t>(x * kCompressedScale);
    if (!text.empty() && text[0] == '~') {
        DrawTextWithFontSwitches(x, y, text);
        return;
    }
    if (!Drawing()) return;
    MapPointToDevice(&x, &y);
    // The surface does the aligning, so x is passed as the anchor point and not shifted by the
    // text width.
    surface_->DrawText(x, y, text, SurfaceAlign(align_), textColour_);
}

// Handles only vertical and horizontal lines; a slanted one draws nothing. The ends are put in
// order first, so the direction of the call does not matter, and clipping happens in layout units
// before the mapping.
void WindowsDriverPort::DrawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2)
{
    if (!Drawing()) return;
    Rect spanned{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    if (clipOn_ && !IntersectRectangles(spanned, clip_, &spanned)) return;
    Rect r;
    MapRectToDevice(spanned, r);
    const bool doubled = pen_.style == pen_style::kDouble;
    if (x1 == x2) {
        // The two strokes lie one pixel to each side of the mapped position: a line at 200 is
        // drawn at 199 and 201, leaving 200 open.
        if (doubled) {
            surface_->DrawLine(r.left - 1, r.top, r.left - 1, r.bottom + 1);
            surface_->DrawLine(r.left + 1, r.top, r.left + 1, r.bottom + 1);
        } else {
            surface_->DrawLine(r.left, r.top, r.left, r.bottom + 1);
        }
    } else if (y1 == y2) {
        if (doubled) {
            surface_->DrawLine(r.left, r.top - 1, r.right + 1, r.top - 1);
            surface_->DrawLine(r.left, r.top + 1, r.right + 1, r.top + 1);
        } else {
            surface_->DrawLine(r.left, r.top, r.right + 1, r.top);
        }
    }
}

void WindowsDriverPort::DrawBox(const Rect* rect)
{
    if (!Drawing() || !rect) return;
    Rect r;
    MapRectToDevice(*rect, r);
    switch (brush_.style) {
        case fill_style::kNoFill:
            // The sides are single strokes in the surface's current pen, each running one pixel
            // past its corner so that the corners are closed.
            surface_->DrawLine(r.left, r.top, r.right + 1, r.top);
            surface_->DrawLine(r.right, r.top, r.right, r.bottom + 1);
            surface_->DrawLine(r.left, r.bottom, r.right + 1, r.bottom);
            surface_->DrawLine(r.left, r.top, r.left, r.bottom + 1);
            break;
        case fill_style::kSolid:
            surface_->DrawRect(r.left, r.top, r.right, r.bottom, true, true, brush_.colour);
            break;
        case fill_style::kLightGray:
            surface_->DrawRect(r.left, r.top, r.right, r.bottom, false, true, kShading);
            break;
        default:
            break;
    }
}

}  // namespace quillon
