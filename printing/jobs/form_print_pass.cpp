// The printing pass of one form: page bands of the layout drawn on the
// port, the identification lines above the band, progress by tenths of
// pages and a stop on cancel or a channel error.
#include "printing/jobs/form_print_pass.h"

#include "core/model/form_registry.h"
#include "core/settings/message_box.h"
#include "core/ui/progress_window.h"
#include "printing/devices/print_job_options.h"
#include "printing/devices/print_port.h"
#include "printing/devices/printer_channel.h"
#include "printing/layout/layout_renderer.h"
#include "printing/layout/print_layout.h"

#include <cstring>
#include <string>

namespace quillon {

namespace {

constexpr std::int16_t kRegionRight = 1440;
constexpr std::int16_t kIdentificationDrop = 30;
constexpr std::int16_t kPlainBandHeight = 650;
constexpr std::uint32_t kProgressPerPage = 10;

bool ChannelFailed(const PrintPort& port) {
    const PrinterChannel* channel = port.options().channel;
    return channel && channel->error() != 0;
}

bool Cancelled(const PrintPort& port) {
    const ProgressWindow* progress = port.options().progress;
    return progress && progress->cancelled != 0;
}

void Stop(PrintPort& port) {
    if (PrinterChannel* channel = port.options().channel) channel->AbortChannel();
    port.options().flags |= print_flag::kStopRequested;
}

}  // namespace

void PrintFormOnPort(PrintLayout& layout, PrintPort& port, bool printService) {
    if (const FormSet* set = port.options().formSet) FormatLayoutCells(*set, layout);
    if (printService) {
        WriteServiceFormData(layout, port);
        return;
    }
    port.BeginJob(1);
    PrepareLayout(port, layout);
    port.EndJob();
    port.BeginJob(0);
    ProgressWindow* progress = port.options().progress;
    if (!ChannelFailed(port)) {
        const int pages = CountLayoutPages(layout);
        if (progress) {
            SetProgressTotal(progress, static_cast<std::uint32_t>(pages) * kProgressPerPage);
            SetProgress(progress, 0);
        }
        std::int16_t xDev = 0, yDev = 0, xLog = 0, yLog = 0;
        port.GetMappingOffsets(&xDev, &yDev, &xLog, &yLog);
        Rect region{0, 0, kRegionRight, PageBandHeight(layout, 0)};
        for (int page = 0; page < pages && !ChannelFailed(port); ++page) {
            port.BeginPage();
            if (progress) SetProgress(progress, static_cast<std::uint32_t>(page + 1) * kProgressPerPage);
            if (pages == 1 || layout.pageLinesFlag == 0) {
                port.SetMappingOffsets(xDev, yDev, xLog, static_cast<std::int16_t>(yLog - region.top));
            } else {
                port.SetMappingOffsets(xDev, yDev, xLog,
                                       static_cast<std::int16_t>(yLog - region.top + kIdentificationDrop));
                port.SelectFont(1);
                port.SetTextAlign(align_left);
                for (int i = 0; i < 3; ++i)
                    port.DrawText(0, static_cast<std::int16_t>(region.top - 20 + 10 * i),
                                  std::string(layout.pageLines[i], strnlen(layout.pageLines[i], 81)));
                if (region.bottom - region.top == kPlainBandHeight) region.bottom -= kIdentificationDrop;
            }
            port.SetClippingRectangle(&region);
            DrawLayoutRegion(layout, region, false, false, port);
            port.EndPage();
            if (Cancelled(port)) Stop(port);
            if (port.options().StopRequested()) break;
            region.top = static_cast<std::int16_t>(region.bottom + 1);
            region.bottom = static_cast<std::int16_t>(region.top + PageBandHeight(layout, region.top));
        }
        if (!ChannelFailed(port) && progress)
            SetProgress(progress, static_cast<std::uint32_t>(pages) * kProgressPerPage);
    }
    if (ChannelFailed(port)) {
        ShowError(36, port.options().channel->ChannelErrorText());
        port.options().flags |= print_flag::kStopRequested;
    }
    port.EndJob();
}

void WriteServiceFormData(PrintLayout& layout, PrintPort& port) {
    PrinterChannel* channel = port.options().channel;
    if (!channel) return;
    channel->OpenChannel();
    const std::string_view code = GetFormCode(layout.baseForm);
    channel->ChannelPrintf("!A%4.4s\r\n", code.size() > 2 ? std::string(code.substr(2)).c_str() : "");
    for (std::size_t i = 0; i < layout.cells.size(); ++i) {
        const LayoutCell& cell = layout.cells[i];
        const char* text = layout.CellSlot(i);
        const bool shown = text[0] != '\0' || ((cell.flags & layout_cell_flag::kBlankWhenEmpty) == 0 &&
                                               cell.format >= 5 && cell.format <= 11);
        if (shown) channel->ChannelPrintf("%04d%-s\r\n", cell.number, text);
        if (Cancelled(port)) {
            Stop(port);
            break;
        }
    }
    channel->CloseChannel();
}

}  // namespace quillon
