// DumperPort: a device that draws nothing and writes one trace line for
// every operation it receives, with the arguments and the mapped device
// coordinates. The oracle of drawing tests.
#pragma once

#include "printing/devices/print_port.h"

#include <cstdio>
#include <filesystem>

namespace quillon {

class DumperPort : public PrintPort {
public:
    // Traces into "dumper.lst" in the current directory, or into `path`.
    explicit DumperPort(const PrintJobOptions* options, const std::filesystem::path& path = "dumper.lst");
    ~DumperPort() override;

    int GetCharacterSet() override { return 0; }
    int BeginJob(std::int16_t informationPass) override;
    std::int16_t EndJob() override;
    void ResetPort() override;
    int BeginPage() override;
    void EndPage() override;
    void SetMappinFactors(std::int16_t xMul, std::int16_t xDiv, std::int16_t yMul, std::int16_t yDiv) override;
    void SetMappingOffsets(std::int16_t xDev, std::int16_t yDev, std::int16_t xLog, std::int16_t yLog) override;
    int GetTextExtent(std::string_view text, std::int16_t length, Extent* extent) override;
    int SetTextAlign(std::uint16_t alignment) override;
    int SetTextColor(std::uint32_t colour) override;
    int SelectFont(std::uint8_t number) override;
    int SelectPen(std::uint32_t colour, std::int16_t style, std::int16_t width) override;
    int SelectFillBrush(std::uint32_t colour, std::int16_t style) override;
    void DrawText(std::int16_t x, std::int16_t y, std::string_view text) override;
    void DrawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) override;
    void DrawBox(const Rect* rect) override;
    void SetClippingRectangle(const Rect* rect) override;

private:
    void Trace(const char* format, ...) __attribute__((format(printf, 2, 3)));

    std::FILE* file_ = nullptr;
};

}  // namespace quillon
