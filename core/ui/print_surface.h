// PrintSurface: a page-by-page drawing surface of the desktop's printing
// (a printer of the system or a PDF file), in device units. The platform
// layer installs the factory; printing devices draw through it. Texts are
// ANSI (code page 1252) bytes; the surface converts them for drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quillon {

struct SurfaceFont {
    std::string face;  // the family asked for ("Courier", "Arial", ...)
    bool fixedPitch = false;
    bool symbol = false;  // a symbol character set
    int height = 0;       // device units
    int width = 0;        // average character width; 0 the font's own
    int weight = 400;     // 700 bold
    bool underline = false;
    bool italic = false;
};

namespace surface_pen {
inline constexpr int kSolid = 0;
inline constexpr int kDotted = 1;
inline constexpr int kDashed = 2;
inline constexpr int kNone = 3;
}  // namespace surface_pen

namespace surface_align {
inline constexpr int kLeft = 0;
inline constexpr int kCenter = 1;
inline constexpr int kRight = 2;
}  // namespace surface_align

// Colours are 0x00BBGGRR.
class PrintSurface {
public:
    virtual ~PrintSurface() = default;
    // False when the printer or the file could not be opened; Error says why.
    [[nodiscard]] virtual bool Ok() const = 0;
    [[nodiscard]] virtual std::string Error() const = 0;
    // The physical page in device units.
    [[nodiscard]] virtual int PageWidth() const = 0;
    [[nodiscard]] virtual int PageHeight() const = 0;
    virtual void StartPage() = 0;
    virtual void EndPage() = 0;
    virtual void SetFont(const SurfaceFont& font) = 0;
    // The text's width and the font's height in device units.
    virtual int TextWidth(std::string_view ansi) = 0;
    virtual int TextHeight() = 0;
    // The text on its baseline at (x, y), aligned there by `align`.
    virtual void DrawText(int x, int y, std::string_view ansi, int align, std::uint32_t colour) = 0;
    virtual void SetPen(int style, int width, std::uint32_t colour) = 0;
    virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
    // With `outline` the current pen draws the edge; with `fill` the inside
    // is filled with `fillColour`.
    virtual void DrawRect(int left, int top, int right, int bottom, bool outline, bool fill,
                          std::uint32_t fillColour) = 0;
    // Ends the document (the job goes to the printer or the file is written).
    virtual void EndDocument() = 0;
};

// `outputFile` empty: the system's default printer; otherwise a PDF file.
using PrintSurfaceFactory = std::unique_ptr<PrintSurface> (*)(const std::string& outputFile,
                                                              const std::string& documentName);
void SetPrintSurfaceFactory(PrintSurfaceFactory factory);
// True once the platform layer has installed a factory.
[[nodiscard]] bool HasPrintSurfaceFactory();
// Null when no factory is installed (the program without its windows).
std::unique_ptr<PrintSurface> CreatePrintSurface(const std::string& outputFile, const std::string& documentName);

}  // namespace quillon
