// The PCL laser device: escape sequences for cursor moves, rules, boxes and
// font selection, the soft-font download once per job, and text measured
// with the soft fonts' metric tables (advance widths in 1/1200 inch).
#include "printing/devices/pcl_port.h"

#include "core/settings/resource_files.h"
#include "printing/devices/printer_channel.h"
#include "core/ui/progress_window.h"

#include <cstring>

namespace quillon {

namespace {

constexpr double kCompressedScale = 0.6002400960384153;  // 10 / 16.66

struct SoftFontOf {
    std::uint8_t font;
    std::uint8_t softFont;
};
// Different fonts can share a soft font: 14 and 15 both use 8. A font missing here has none and is
// selected by its characteristics in SelectFont.
constexpr SoftFontOf kSoftFonts[] = {{10, 4}, {11, 1}, {14, 8}, {15, 8},  {16, 2},  {17, 7}, {20, 4},
                                     {21, 1}, {30, 3}, {31, 6}, {250, 0}, {251, 5}, {252, 7}};

// PCL typeface numbers of the printer fonts; Symbol and Windings fall back
// to Roman.
int PclTypeface(Typeface typeface)
{
    switch (typeface) {
        case Typeface::kModern:
            return 3;
        case Typeface::kSwiss:
            return 4;
        case Typeface::kScript:
            return 7;
        case Typeface::kRoman:
        case Typeface::kSymbol:
        case Typeface::kWindings:
            return 5;
    }
    // Reached only by a value outside the listed typefaces.
    return 5;
}

}  // namespace

// The resource holds 16-bit values, low byte first: the bytes 0x2C 0x01 give 300. A trailing odd
// byte is dropped, and a missing resource gives nullopt instead of an empty table.
std::optional<std::vector<std::uint16_t>> ReadSoftFontMetrics(int softFont)
{
    const auto bytes = Resources().Read(3000, static_cast<std::uint16_t>(softFont));
    if (!bytes) return std::nullopt;
    std::vector<std::uint16_t> table(bytes->size() / 2);
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = static_cast<std::uint16_t>((*bytes)[2 * i] | ((*bytes)[2 * i + 1] << 8));
    }
    return table;
}

PclPort::PclPort(const PrintJobOptions* options, std::uint16_t printer) : PrintPort(options)
{
    FindPrinterDefinition(definition_, printer, false, false);
    channel_ = options_.channel;
}

// Returns -1 for a font without a soft font, so callers must test the sign before using the result
// as an index.
int PclPort::FindSoftFont(std::uint8_t font)
{
    for (const SoftFontOf& entry : kSoftFonts) {
        if (entry.font == font) return entry.softFont;
    }
    return -1;
}

// Supplies tables and data that take precedence over the resources. The metrics take effect at the
// next LoadSoftFontMetrics, the data at the next download. An empty vector still counts as given,
// and a number out of range is ignored.
void PclPort::SetSoftFont(int softFont, std::vector<std::uint16_t> metrics, std::vector<std::uint8_t> data)
{
    if (softFont < 0 || softFont >= kSoftFontCount) return;
    givenMetrics_[static_cast<std::size_t>(softFont)] = std::move(metrics);
    givenData_[static_cast<std::size_t>(softFont)] = std::move(data);
}

// The resources are read once per port, and a table that was missing is not looked for again. The
// choice between given and read tables is made anew on each call, so SetSoftFont between jobs is
// honoured.
void PclPort::LoadSoftFontMetrics()
{
    if (!metricsRead_) {
        for (std::size_t n = 0; n < readMetrics_.size(); ++n)
            readMetrics_[n] = ReadSoftFontMetrics(static_cast<int>(n));
        metricsRead_ = true;
    }
    for (std::size_t n = 0; n < metrics_.size(); ++n)
        metrics_[n] = givenMetrics_[n] ? givenMetrics_[n] : readMetrics_[n];
}

// Drops only the working copies; the tables already read stay, so the next BeginJob does not read
// them again.
void PclPort::FreeSoftFontMetrics()
{
    for (auto& table : metrics_) table.reset();
}

// The channel is opened and the init string sent before any font data, so that the download
// reaches a printer already set up.
int PclPort::BeginJob(std::int16_t informationPass)
{
    PrintPort::BeginJob(informationPass);
    if (channel_) {
        channel_->OpenChannel();
        const std::string& init = definition_.controls[0];
        if (!init.empty()) channel_->WriteChannel(init.data(), init.size());
    }
    LoadSoftFontMetrics();
    // Fonts go out only in laser mode 1, when asked for and not yet sent. kFontsSent keeps a
    // second BeginJob of this port from sending them again.
    if (options_.laserMode == 1 && (options_.flags & print_flag::kDownloadFonts) &&
        !(options_.flags & print_flag::kFontsSent)) {
        DownloadSoftFonts();
        options_.flags |= print_flag::kFontsSent;
    }
    // Turns 1/60 inch into PCL decipoints of 1/720 inch. Across, one unit is 12 decipoints, which
    // is true size. Down it is 11, so the 12 inch layout page of 720 units becomes 7920
    // decipoints, or 11 inches.
    SetMappinFactors(720, 60, 660, 60);
    return 1;
}

std::int16_t PclPort::EndJob()
{
    FreeSoftFontMetrics();
    if (channel_) channel_->CloseChannel();
    return PrintPort::EndJob();
}

void PclPort::DownloadSoftFonts()
{
    ProgressWindow* progress = options_.progress;
    std::int16_t cancelBefore = 0;
    if (progress) {
        SetProgressMessage(progress, Text(3002, 722));
        // Cancelling is disabled during the transfer, so a font is not broken off halfway; the
        // earlier setting is put back at the end.
        cancelBefore = EnableProgressCancel(progress, 0);
        SetProgressTotal(progress, 900);
    }
    for (int n = 0; n < kSoftFontCount && channel_ && channel_->error() == 0; ++n) {
        const auto& given = givenData_[static_cast<std::size_t>(n)];
        const auto data = given ? given : Resources().Read(3001, static_cast<std::uint16_t>(n));
        // Each font counts for 100 of the total of 900, shown before its data is written.
        if (progress) SetProgress(progress, static_cast<std::uint32_t>(100 * n));
        if (data && !data->empty()) channel_->WriteChannel(data->data(), data->size());
    }
    if (progress) {
        SetProgress(progress, 900);
        EnableProgressCancel(progress, cancelBefore);
    }
    // Clears the request in the shared default options, so that jobs started from them later do
    // not ask for the download again.
    DefaultPrintJobOptions().flags &= static_cast<std::uint16_t>(~print_flag::kDownloadFonts);
}

void PclPort::EndPage()
{
    // 12 is the form feed, which ejects the page.
    if (channel_) channel_->PutChannelChar(12);
}

// Null when no font is selected, the font has no soft font, or its table is not loaded. The
// pointer leads into metrics_, so it must not be kept past EndJob, which frees the tables.
const std::vector<std::uint16_t>* PclPort::Metrics() const
{
    if (!font_) return nullptr;
    const int soft = FindSoftFont(font_->number);
    if (soft < 0 || !metrics_[static_cast<std::size_t>(soft)]) return nullptr;
    return &*metrics_[static_cast<std::size_t>(soft)];
}

// The height is entry 1 of the table; laser mode 0 and fonts without a table use 10.
std::int16_t PclPort::SoftFontLineHeight() const
{
    const auto* table = Metrics();
    if (options_.laserMode != 0 && table && table->size() > 1) return static_cast<std::int16_t>((*table)[1]);
    return 10;
}

// The base is asked first, and the soft font table is used only when it returns 0. Entry 0 is the
// height in 1/300 inch; advance widths start at entry 2 with the space.
int PclPort::GetTextExtent(std::string_view text, std::int16_t length, Extent* extent)
{
    if (PrintPort::GetTextExtent(text, length, extent)) return 1;
    const auto* table = Metrics();
    if (!table || table->empty()) return 0;
    long sum = 0;
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(std::max<std::int16_t>(length, 0)));
    for (std::size_t i = 0; i < count; ++i) {
        const int c = static_cast<std::uint8_t>(text[i]);
        const std::size_t index = static_cast<std::size_t>(c - 30);
        // Character 32 uses entry 2. Codes below 32 are skipped, since 30 and 31 would read the
        // two leading entries as widths, and characters past the end of the table add nothing.
        if (c >= 32 && index < table->size()) sum += (*table)[index];
    }
    if (extent) {
        // From 1/1200 to 1/60 inch: a sum of 2400 gives 120. The multiplication comes first to
        // keep the precision.
        extent->width = static_cast<std::int16_t>(sum * 15 / 300);
        extent->height = static_cast<std::int16_t>((*table)[0] * 60 / 300);
    }
    return 1;
}

// Without a channel the font is still selected for measuring, and nothing is sent.
int PclPort::SelectFont(std::uint8_t number)
{
    if (!PrintPort::SelectFont(number)) return 0;
    if (!channel_) return 1;
    const int soft = FindSoftFont(number);
    if (soft >= 0) {
        // Selects a font by its id, so the printer must already hold the soft font under that
        // number.
        channel_->ChannelPrintf("\x1b(%dX", soft);
        return 1;
    }
    const XGFont& font = *font_;
    const int typeface = PclTypeface(font.typeface);
    const int weight = (font.style & font_style::kBold) ? 3 : 0;
    const int style = (font.style & font_style::kItalic) ? 1 : 0;
    // Modern is requested with fixed spacing and a pitch, every other typeface with proportional
    // spacing.
    if (font.typeface == Typeface::kModern) {
        if (font.style & font_style::kCompressed) {
            channel_->ChannelPrintf("\x1b(s0p16.66H");
        } else {
            channel_->ChannelPrintf("\x1b(s0p%dH", font.pitch);
        }
    } else {
        channel_->ChannelPrintf("\x1b(s1P");
    }
    // The PCL symbol set: 10U is PC-8, 8U is Roman-8.
    channel_->ChannelPrintf(options_.laserMode == 0 ? "\x1b(10U" : "\x1b(8U");
    // Lower case letters chain the parameters and the capital V ends the sequence. Modern, bold,
    // 12 point gives 3t3b0s12V.
    channel_->ChannelPrintf("\x1b(s%dt%db%ds%dV", typeface, weight, style, font.size);
    return 1;
}

void PclPort::MoveCursor(std::int16_t h, std::int16_t v)
{
    if (channel_) channel_->ChannelPrintf("\x1b&a%dh%dV", h, v);
}

void PclPort::DrawText(std::int16_t x, std::int16_t y, std::string_view text)
{
    // Alignment is settled first, on the unscaled x, because the printer writes from the cursor to
    // the right and knows nothing of align_.
    x = AlignedX(x, text);
    if (font_ && (font_->style & font_style::kCompressed)) x = static_cast<std::int16_t>(x * kCompressedScale);
    if (!text.empty() && text[0] == '~') {
        DrawTextWithFontSwitches(x, y, text);
        return;
    }
    MapPointToDevice(&x, &y);
    MoveCursor(x, y);
    if (!channel_) return;
    if (font_ && (font_->style & font_style::kUnderline)) {
        // Underlining is switched on and off around this one text, so it does not carry over to
        // the next.
        channel_->ChannelPrintf("\x1b&d0D%.*s", static_cast<int>(text.size()), text.data());
        channel_->ChannelPrintf("\x1b&d@");
    } else {
        channel_->PutChannelString(text);
    }
}

void PclPort::DrawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2)
{
    Rect spanned{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    if (clipOn_ && !IntersectRectangles(spanned, clip_, &spanned)) return;
    Rect r;
    MapRectToDevice(spanned, r);
    // In decipoints: width 0 gives 2, width 1 gives 5, width 3 gives 15. A double line is one rule
    // four times as thick, so width 1 gives 20.
    int thickness = pen_.width == 0 ? 2 : 5 * pen_.width;
    if (pen_.style == pen_style::kDouble) thickness *= 4;
    if (x1 == x2) {
        MoveCursor(r.left, r.top);
        // A rule is a filled rectangle growing right and down from the cursor, so the cursor must
        // be at the top left first. A slanted line prints nothing.
        if (channel_) channel_->ChannelPrintf("\x1b*c%dh%dv0P", thickness, r.bottom - r.top);
    } else if (y1 == y2) {
        MoveCursor(r.left, r.top);
        if (channel_) channel_->ChannelPrintf("\x1b*c%dh%dv0P", r.right - r.left, thickness);
    }
}

void PclPort::DrawBox(const Rect* rect)
{
    if (!rect) return;
    Rect box = *rect;
    if (clipOn_ && !IntersectRectangles(box, clip_, &box)) return;
    Rect r;
    MapRectToDevice(box, r);
    MoveCursor(r.left, r.top);
    switch (brush_.style) {
        case fill_style::kNoFill:
            // DrawLine maps and clips by itself, so it gets the layout coordinates in box and not
            // the mapped r. The box is already clipped, so a side that was cut is drawn along the
            // clipping edge.
            DrawLine(box.left, box.top, box.right, box.top);
            DrawLine(box.left, box.bottom, box.right, box.bottom);
            DrawLine(box.left, box.top, box.left, box.bottom);
            DrawLine(box.right, box.top, box.right, box.bottom);
            break;
        case fill_style::kSolid:
            if (channel_) channel_->ChannelPrintf("\x1b*c%dh%dv0P", r.right - r.left, r.bottom - r.top);
            break;
        case fill_style::kLightGray:
            // 2P fills with shading instead of solid black, and 5g sets the shade to 5 percent.
            if (channel_) channel_->ChannelPrintf("\x1b*c5g%dh%dv2P", r.right - r.left, r.bottom - r.top);
            break;
        default:
            break;
    }
}

}  // namespace quillon
