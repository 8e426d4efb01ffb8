// PclPort: the device of PCL laser printers. Everything is placed absolutely
// in decipoints; lines and boxes are PCL rectangles; texts use printer fonts
// or the program's downloaded soft fonts, measured with the metric tables
// that come with those fonts (resources 3000 and 3001, soft fonts 0 to 8).
#pragma once

#include "printing/devices/print_port.h"
#include "printing/jobs/printer_definitions.h"

#include <array>
#include <optional>
#include <vector>

namespace quillon {

class PrinterChannel;

inline constexpr int kSoftFontCount = 9;

// Soft font n's metric table (resource 3000, n) as 16-bit values; nothing
// when the resource is missing.
std::optional<std::vector<std::uint16_t>> ReadSoftFontMetrics(int softFont);

class PclPort : public PrintPort {
public:
    PclPort(const PrintJobOptions* options, std::uint16_t printer);

    int GetCharacterSet() override { return options_.laserMode != 0 ? 1 : 0; }
    int BeginJob(std::int16_t informationPass) override;
    std::int16_t EndJob() override;
    int BeginPage() override { return 1; }
    void EndPage() override;
    int GetTextExtent(std::string_view text, std::int16_t length, Extent* extent) override;
    int SelectFont(std::uint8_t number) override;
    void DrawText(std::int16_t x, std::int16_t y, std::string_view text) override;
    void DrawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) override;
    void DrawBox(const Rect* rect) override;

    void MoveCursor(std::int16_t h, std::int16_t v);
    // The soft font of a font number, -1 when it is a printer font.
    static int FindSoftFont(std::uint8_t font);
    void LoadSoftFontMetrics();
    void FreeSoftFontMetrics();
    void DownloadSoftFonts();
    std::int16_t SoftFontLineHeight() const;

    // A soft font's metrics and data given instead of the resource files
    // (tests, benchmarks); kept across jobs.
    void SetSoftFont(int softFont, std::vector<std::uint16_t> metrics, std::vector<std::uint8_t> data);
    const PrinterDefinition& definition() const { return definition_; }

private:
    const std::vector<std::uint16_t>* Metrics() const;

    std::array<std::optional<std::vector<std::uint16_t>>, kSoftFontCount> metrics_;
    std::array<std::optional<std::vector<std::uint16_t>>, kSoftFontCount> givenMetrics_;
    // Read from the resource files once for the device's life (one job).
    std::array<std::optional<std::vector<std::uint16_t>>, kSoftFontCount> readMetrics_;
    bool metricsRead_ = false;
    std::array<std::optional<std::vector<std::uint8_t>>, kSoftFontCount> givenData_;
    PrinterChannel* channel_ = nullptr;
    PrinterDefinition definition_;
};

}  // namespace quillon
