// MatrixPort: the device of character printers. A page is a grid of 132 x
// 66 characters with their attributes; texts are written into it, lines
// drawn with "-", "=", "|" and "+", boxes ignored, and at the end of the
// page the grid goes out row by row with the definition's control strings.
#pragma once

#include "printing/devices/print_port.h"
#include "printing/jobs/printer_definitions.h"

#include <vector>

namespace quillon {

class PrinterChannel;

inline constexpr int kMatrixColumns = 132;
inline constexpr int kMatrixRows = 66;

struct MatrixCell {
    std::uint8_t attribute = 0x20;  // bits 0-2 bold, underline, italic; bit 3 (column 0) compressed row
    std::uint8_t character = ' ';
};

class MatrixPort : public PrintPort {
public:
    MatrixPort(const PrintJobOptions* options, std::uint16_t printer);

    int GetCharacterSet() override { return 0; }
    int BeginJob(std::int16_t informationPass) override;
    std::int16_t EndJob() override;
    int BeginPage() override;
    void EndPage() override;
    int SelectFont(std::uint8_t number) override;
    void DrawText(std::int16_t x, std::int16_t y, std::string_view text) override;
    void DrawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) override;
    void DrawBox(const Rect*) override {}

    // Index 0-12 a control string of the definition, 28 the line end.
    void SendPrinterControl(int index);
    void FlushMatrixPage();

    const MatrixCell& Cell(int row, int column) const;
    // Row `row` as characters (132 of them).
    std::string RowText(int row) const;
    std::int16_t LastRow() const { return lastRow_; }
    const PrinterDefinition& definition() const { return definition_; }

private:
    MatrixCell& At(int row, int column);

    std::vector<MatrixCell> page_;
    std::uint8_t attributes_ = 0;
    PrinterDefinition definition_;
    PrinterChannel* channel_ = nullptr;
    std::int16_t flushed_ = 0;
    std::int16_t lastRow_ = 0;
};

}  // namespace quillon
