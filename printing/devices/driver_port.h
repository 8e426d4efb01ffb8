// WindowsDriverPort: the device that prints through the desktop's printing
// (a printer of the system, or a PDF file when the slot prints to a file)
// instead of sending printer bytes. One device is one document, from its
// construction to its destruction; its channel is a null channel.
#pragma once

#include "core/ui/print_surface.h"
#include "printing/devices/print_port.h"

#include <memory>
#include <string>

namespace quillon {

class WindowsDriverPort : public PrintPort {
public:
    // `outputFile` empty: the default printer; otherwise a PDF file, made
    // with mode 0600 when it is new (it carries a client's data) and
    // removed again when nothing was printed into it.
    WindowsDriverPort(const PrintJobOptions* options, const std::string& outputFile);
    ~WindowsDriverPort() override;

    // False when the printer or the file could not be opened.
    bool Ok() const { return surface_ && surface_->Ok(); }
    std::string Error() const;

    int GetCharacterSet() override { return 2; }
    int BeginJob(std::int16_t informationPass) override;
    std::int16_t EndJob() override;
    void ResetPort() override;
    int BeginPage() override;
    void EndPage() override;
    int GetTextExtent(std::string_view text, std::int16_t length, Extent* extent) override;
    int SelectFont(std::uint8_t number) override;
    int SelectPen(std::uint32_t colour, std::int16_t style, std::int16_t width) override;
    void DrawText(std::int16_t x, std::int16_t y, std::string_view text) override;
    void DrawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) override;
    void DrawBox(const Rect* rect) override;

    // The surface font of a layout font (in device units).
    SurfaceFont BuildLogFont(const XGFont& font) const;

private:
    bool Drawing() const { return Ok() && pageOpen_; }
    void ApplyPen();

    std::string madeFile_;  // the PDF file this device made, before the surface opens it
    std::unique_ptr<PrintSurface> surface_;
    bool pageOpen_ = false;
};

}  // namespace quillon
