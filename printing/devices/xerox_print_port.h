// XeroxPrintPort: a device that writes each page as a forms-source file
// (FORM, FONTS, line, box and text statements in dots of 1/300 inch) for a
// form compiler of Xerox printers. One file per page, named after a form
// code, the page number and the print language.
#pragma once

#include "printing/devices/print_port.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

class XeroxPrintPort : public PrintPort {
public:
    // Files go to `folder` (the current directory by default).
    explicit XeroxPrintPort(const PrintJobOptions* options, std::filesystem::path folder = ".");
    ~XeroxPrintPort() override;

    int GetCharacterSet() override { return 1; }
    int BeginJob(std::int16_t informationPass) override;
    std::int16_t EndJob() override;
    int BeginPage() override;
    void EndPage() override;
    int GetTextExtent(std::string_view text, std::int16_t length, Extent* extent) override;
    int SelectFont(std::uint8_t number) override;
    void DrawText(std::int16_t x, std::int16_t y, std::string_view text) override;
    void DrawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) override;
    void DrawBox(const Rect* rect) override;

    // The file name of the page that BeginPage opens next.
    std::string NextFileName() const;
    // Soft-font metrics (tests may give their own; BeginJob reads (3000, n)).
    void SetMetricTable(int softFont, std::vector<std::uint16_t> table);
    // True when every statement reached its file.
    bool Good() const { return good_; }

private:
    void WriteStatement(const std::string& statement);
    void Close();

    std::array<std::optional<std::vector<std::uint16_t>>, 9> metrics_;
    std::int16_t lineNumber_ = 0;
    std::int16_t pageCounter_ = 0;
    std::uint16_t form_ = 250;
    std::filesystem::path folder_;
    std::FILE* file_ = nullptr;
    bool good_ = true;
};

}  // namespace quillon
