// The character printer device: the page grid, its texts and line
// crossings, and the sending of a page with compressed rows and the bold,
// underline and italic controls wherever a character's attributes change.
#include "printing/devices/matrix_port.h"

#include "core/ui/progress_window.h"
#include "printing/devices/printer_channel.h"

#include <algorithm>

namespace quillon {

namespace {
// Kept only in the attribute of column 0, where it speaks for the whole row. FlushMatrixPage masks
// it out before comparing character attributes.
constexpr std::uint8_t kCompressedRow = 0x08;
// The same value as in an untouched MatrixCell, so plain text and the blanks around it have equal
// attributes and need no control between them. Bold text gets 0x21.
constexpr std::uint8_t kBlankAttribute = 0x20;

// Ties an attribute bit to the control indexes that SendPrinterControl takes for switching it on
// and off.
struct AttributeControl {
    std::uint8_t bit;
    int on;
    int off;
};
constexpr AttributeControl kAttributeControls[] = {
    {.bit = 0x01, .on = 8, .off = 9},
    {.bit = 0x02, .on = 6, .off = 7},
    {.bit = 0x04, .on = 10, .off = 11},
};
}  // namespace

MatrixPort::MatrixPort(const PrintJobOptions* options, std::uint16_t printer)
    : PrintPort(options), page_(static_cast<std::size_t>(kMatrixColumns * kMatrixRows))
{
    channel_ = options_.channel;
    // Has to come before the channel is given its translation table, which is taken from the
    // definition found here.
    FindPrinterDefinition(definition_, printer, false, false);
    if (channel_) channel_->SetTranslationTable(definition_.TranslationTable());
}

// The grid is stored column by column: row 2, column 3 is element 66 x 3 + 2 = 200. There is no
// range check, so callers must keep row and column inside the grid. Cell uses the same formula,
// and the two must change together.
MatrixCell& MatrixPort::At(int row, int column)
{
    return page_[static_cast<std::size_t>(kMatrixRows) * static_cast<std::size_t>(column) +
                 static_cast<std::size_t>(row)];
}

const MatrixCell& MatrixPort::Cell(int row, int column) const
{
    return page_[static_cast<std::size_t>(kMatrixRows) * static_cast<std::size_t>(column) +
                 static_cast<std::size_t>(row)];
}

std::string MatrixPort::RowText(int row) const
{
    std::string text;
    for (int column = 0; column < kMatrixColumns; ++column) text += static_cast<char>(Cell(row, column).character);
    return text;
}

// This class sends index 0 at job start, 1 at page start, 2 at page end, 3 at job end, 4 and 5
// around compressed rows, and 6 to 11 for attributes. An empty control string sends nothing, and
// neither does an unknown index.
void MatrixPort::SendPrinterControl(int index)
{
    if (!channel_) return;
    if (index >= 0 && index < kControlStringCount) {
        const std::string& control = definition_.controls[static_cast<std::size_t>(index)];
        if (!control.empty()) channel_->WriteChannel(control.data(), control.size());
    } else if (index == 28) {
        const char cr = '\r', lf = '\n';
        channel_->WriteChannel(&cr, 1);
        // The line feed is sent only for printers whose definition asks for one after a carriage
        // return.
        if (definition_.type & printer_type::kLineFeedAfterCr) channel_->WriteChannel(&lf, 1);
    }
}

int MatrixPort::BeginJob(std::int16_t informationPass)
{
    PrintPort::BeginJob(informationPass);
    if (!informationPass_ && channel_) {
        channel_->OpenChannel();
        SendPrinterControl(0);
    }
    // With 60 layout units to the inch this gives 10 columns and 6 rows per inch: x 36, y 20 is
    // column 6, row 2. It is set in the information pass too.
    SetMappinFactors(1, 6, 1, 10);
    return 1;
}

std::int16_t MatrixPort::EndJob()
{
    if (!informationPass_) {
        // Sends a page that was not closed by EndPage. This must come before the job end string
        // and the closing of the channel.
        if (!flushed_) FlushMatrixPage();
        SendPrinterControl(3);
        if (channel_) channel_->CloseChannel();
    }
    return PrintPort::EndJob();
}

int MatrixPort::BeginPage()
{
    std::fill(page_.begin(), page_.end(), MatrixCell{});
    if (!informationPass_) SendPrinterControl(1);
    // Marks the new page as unsent for EndJob, and lastRow_ starts again so that rows are sent
    // only as far as this page uses them.
    flushed_ = 0;
    lastRow_ = 0;
    return 1;
}

void MatrixPort::EndPage()
{
    FlushMatrixPage();
    SendPrinterControl(2);
}

int MatrixPort::SelectFont(std::uint8_t number)
{
    if (!PrintPort::SelectFont(number)) return 0;
    // These bits go straight into the cells, so the font_style values must match the bits in
    // kAttributeControls. Compressed is left out because it applies to a row and not to a
    // character.
    attributes_ =
        static_cast<std::uint8_t>(font_->style & (font_style::kBold | font_style::kUnderline | font_style::kItalic));
    return 1;
}

void MatrixPort::DrawText(std::int16_t x, std::int16_t y, std::string_view text)
{
    // Each character counts as 6 layout units, one column. Ten characters centred at 100 therefore
    // start at 70.
    const auto width = static_cast<std::int16_t>(6 * text.size());
    if (align_ == align_center) x = static_cast<std::int16_t>(x - width / 2);
    if (align_ == align_right) x = static_cast<std::int16_t>(x - width);
    if (!text.empty() && text[0] == '~') {
        DrawTextWithFontSwitches(x, y, text);
        return;
    }
    MapPointToDevice(&x, &y);
    // Text that starts outside the grid is dropped whole, while text that runs over the right edge
    // is cut: five characters from column 130 leave two.
    if (x < 0 || x >= kMatrixColumns || y < 0 || y >= kMatrixRows) return;
    for (std::size_t i = 0; i < text.size() && x + static_cast<int>(i) < kMatrixColumns; ++i) {
        MatrixCell& cell = At(y, x + static_cast<int>(i));
        cell.attribute = static_cast<std::uint8_t>(kBlankAttribute | attributes_);
        cell.character = static_cast<std::uint8_t>(text[i]);
    }
    // Must follow the loop, which overwrites the attribute of column 0 when the text starts there.
    if (font_ && (font_->style & font_style::kCompressed)) At(y, 0).attribute |= kCompressedRow;
    lastRow_ = std::max(lastRow_, y);
}

void MatrixPort::DrawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2)
{
    // The 5 units added to y are half a row, since a row is 10 units high.
    Rect spanned{std::min(x1, x2), static_cast<std::int16_t>(std::min(y1, y2) + 5), std::max(x1, x2),
                 static_cast<std::int16_t>(std::max(y1, y2) + 5)};
    if (clipOn_ && !IntersectRectangles(spanned, clip_, &spanned)) return;
    Rect r;
    MapRectToDevice(spanned, r);
    // A line with any end outside the grid is dropped whole, not shortened. This check is what
    // keeps the At calls below in range.
    if (r.left < 0 || r.top < 0 || r.right >= kMatrixColumns || r.bottom >= kMatrixRows) return;
    if (r.top == r.bottom) {
        // The right end is exclusive: from 2 to 5 fills columns 2, 3 and 4. A '|' already there
        // becomes '+'; other characters are replaced.
        for (int column = r.left; column < r.right; ++column) {
            std::uint8_t& c = At(r.top, column).character;
            c = c == '|' ? '+' : (pen_.style == pen_style::kDouble ? '=' : '-');
        }
        lastRow_ = std::max(lastRow_, r.top);
    } else {
        // Anything not on a single row is drawn as a vertical line in the left column, with the
        // bottom row left out.
        for (int row = r.top; row < r.bottom; ++row) {
            std::uint8_t& c = At(row, r.left).character;
            c = c == '-' ? '+' : '|';
        }
        lastRow_ = std::max(lastRow_, r.bottom);
    }
}

void MatrixPort::FlushMatrixPage()
{
    if (informationPass_) return;
    int width = 80;
    bool compressed = false;
    int sent = 0xFF;
    ProgressWindow* progress = options_.progress;
    // Stops at the last row used or at the first channel error. Without a channel nothing is sent,
    // but the page still counts as flushed.
    for (int row = 0; row <= lastRow_ && channel_ && channel_->error() == 0; ++row) {
        const bool compressedRow = (Cell(row, 0).attribute & kCompressedRow) != 0;
        // The control goes out only when the mode changes, and before the row's characters. The
        // width changes with it: a normal row sends 80 columns, a compressed one all 132.
        if (compressedRow && !compressed) {
            SendPrinterControl(4);
            compressed = true;
            width = kMatrixColumns;
        } else if (!compressedRow && compressed) {
            SendPrinterControl(5);
            compressed = false;
            width = 80;
        }
        bool printed = false;
        // A row holding only spaces sends just its line end.
        for (int column = 0; column < width && !printed; ++column) printed = Cell(row, column).character != ' ';
        if (printed) {
            for (int column = 0; column < width; ++column) {
                const MatrixCell& cell = Cell(row, column);
                const int attribute = cell.attribute & ~kCompressedRow;
                if (attribute != sent) {
                    for (const AttributeControl& control : kAttributeControls) {
                        // Only the bits that differ send a control. Going from 0x21 to 0x22 sends
                        // 9 and then 6.
                        if ((attribute & control.bit) != (sent & control.bit)) {
                            SendPrinterControl((attribute & control.bit) ? control.on : control.off);
                        }
                    }
                    sent = attribute;
                }
                channel_->PutChannelChar(cell.character);
            }
        }
        if (progress) {
            StepProgressAnimation(progress);
            // Cancelling aborts the channel and records the stop in this port's options. flushed_
            // is still set below, so EndJob does not send the page again.
            if (progress->cancelled) {
                channel_->AbortChannel();
                options_.flags |= print_flag::kStopRequested;
                break;
            }
        }
        SendPrinterControl(28);
    }
    if (progress) RefreshProgress(progress);
    flushed_ = 1;
}

}  // namespace quillon
