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

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace quillon {

namespace {

constexpr std::int16_t kRegionRight = 1440;
constexpr std::int16_t kIdentificationDrop = 30;
constexpr std::int16_t kPlainBandHeight = 650;
constexpr std::uint32_t kProgressPerPage = 10;

bool ChannelFailed(const PrintPort& port)
{
    const PrinterChannel* channel = port.options().channel;
    return channel && channel->error() != 0;
}

bool Cancelled(const PrintPort& port)
{
    const ProgressWindow* progress = port.options().progress;
    return progress && progress->cancelled != 0;
}

// The page bands of the layout, top to bottom: each ends at a page break or
// after a page's height; on a page that prints the identification lines a
// full band gives their room up at its foot. The bands go on while anything
// is left to draw below them, so a form takes the sheets its lines need: no
// sheet holding only the identification lines because the layout's nominal
// length runs past its last line, and no last line dropped for the room the
// lines take. A layout that draws nothing counts its pages by its length.
std::vector<Rect> AllPageRegions(const PrintLayout& layout, bool identified)
{
    const int end = LayoutContentBottom(layout);
    const int pages = end < 0 ? CountLayoutPages(layout) : 1;
    std::vector<Rect> regions;
    int top = 0;
    do {
        const std::int16_t band = PageBandHeight(layout, static_cast<std::int16_t>(top));
        int bottom = top + band;
        if (identified && band == kPlainBandHeight) bottom -= kIdentificationDrop;
        // A one-page layout draws all it holds, down to its last line.
        if (layout.onePage) bottom = std::max(bottom, end);
        regions.push_back(
            Rect{0, static_cast<std::int16_t>(top), kRegionRight, static_cast<std::int16_t>(std::min(bottom, 0x7FFF))});
        top = bottom + 1;
    } while ((static_cast<int>(regions.size()) < pages || top <= end) && top < 0x7FFF && !layout.onePage);
    return regions;
}

}  // namespace

std::vector<Rect> FormPageRegions(const PrintLayout& layout, bool identified)
{
    std::vector<Rect> regions = AllPageRegions(layout, identified);
    if (LayoutContentBottom(layout) < 0) return regions;
    std::erase_if(regions, [&](const Rect& region) { return !RegionShowsAnything(layout, region); });
    return regions;
}

namespace {

void Stop(PrintPort& port)
{
    if (PrinterChannel* channel = port.options().channel) channel->AbortChannel();
    port.options().flags |= print_flag::kStopRequested;
}

}  // namespace

void PrintFormOnPort(PrintLayout& layout, PrintPort& port, bool printService, PagesToPrint which)
{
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
        std::vector<Rect> regions = FormPageRegions(layout, false);
        const bool identified = regions.size() > 1 && layout.pageLinesFlag != 0;
        if (identified) regions = FormPageRegions(layout, true);
        // A page that holds no entry and no figure of the return is paper
        // nobody files.
        if (const FormSet* set = port.options().formSet; set && which != PagesToPrint::kEvery) {
            std::vector<Rect> filled = regions;
            std::erase_if(filled, [&](const Rect& region) { return !RegionHoldsFigure(layout, region, *set); });
            if (!filled.empty() || which == PagesToPrint::kWithFigures) regions = std::move(filled);
        }
        const int pages = static_cast<int>(regions.size());
        if (progress) {
            SetProgressTotal(progress, static_cast<std::uint32_t>(pages) * kProgressPerPage);
            SetProgress(progress, 0);
        }
        std::int16_t xDev = 0, yDev = 0, xLog = 0, yLog = 0;
        port.GetMappingOffsets(&xDev, &yDev, &xLog, &yLog);
        for (int page = 0; page < pages && !ChannelFailed(port); ++page) {
            const Rect& region = regions[static_cast<std::size_t>(page)];
            port.BeginPage();
            if (progress) SetProgress(progress, static_cast<std::uint32_t>(page + 1) * kProgressPerPage);
            if (!identified) {
                port.SetMappingOffsets(xDev, yDev, xLog, static_cast<std::int16_t>(yLog - region.top));
            } else {
                port.SetMappingOffsets(xDev, yDev, xLog,
                                       static_cast<std::int16_t>(yLog - region.top + kIdentificationDrop));
                port.SelectFont(1);
                port.SetTextAlign(align_left);
                for (int i = 0; i < 3; ++i)
                    port.DrawText(0, static_cast<std::int16_t>(region.top - 20 + 10 * i),
                                  std::string(layout.pageLines[i], strnlen(layout.pageLines[i], 81)));
            }
            port.SetClippingRectangle(&region);
            DrawLayoutRegion(layout, region, false, false, port);
            port.EndPage();
            if (Cancelled(port)) Stop(port);
            if (port.options().StopRequested()) break;
        }
        if (!ChannelFailed(port) && progress)
            SetProgress(progress, static_cast<std::uint32_t>(pages) * kProgressPerPage);
    }
    if (ChannelFailed(port)) {
        ShowError(36, port.options().channel->ChannelErrorText());
        port.options().channel->MarkErrorReported();
        port.options().flags |= print_flag::kStopRequested;
    }
    port.EndJob();
}

void WriteServiceFormData(PrintLayout& layout, PrintPort& port)
{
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
