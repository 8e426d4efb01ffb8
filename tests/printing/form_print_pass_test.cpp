// The printing pass of a form: page bands by height, page breaks and
// one-page layouts, identification lines, and a stop on a channel error.
#include "printing/jobs/form_print_pass.h"

#include "printing/devices/print_job_options.h"
#include "printing/devices/print_port.h"
#include "printing/devices/printer_channel.h"
#include "printing/layout/print_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace quillon {
namespace {

class BandPort final : public PrintPort {
public:
    BandPort() : PrintPort(nullptr) {}
    int GetCharacterSet() override { return 2; }
    int BeginPage() override
    {
        ++pages;
        return 1;
    }
    void SetClippingRectangle(const Rect* rect) override { bands.push_back({rect->top, rect->bottom}); }
    void DrawText(std::int16_t, std::int16_t y, std::string_view text) override
    {
        texts.push_back(std::to_string(y) + ":" + std::string(text));
    }
    void DrawLine(std::int16_t, std::int16_t, std::int16_t, std::int16_t) override {}
    void DrawBox(const Rect*) override {}
    int pages = 0;
    std::vector<std::pair<int, int>> bands;
    std::vector<std::string> texts;
};

class FailingChannel final : public PrinterChannel {
public:
    std::string ChannelName() const override { return "test"; }
    void PutChannelChar(std::uint8_t) override {}
    void WriteChannel(const void*, std::size_t) override {}
};

TEST(FormPrintPass, PageBandsFollowHeightBreaksAndOnePageLayouts)
{
    struct Case {
        std::uint16_t height;
        std::vector<std::int16_t> breaks;
        std::int16_t onePage;
        std::vector<std::pair<int, int>> bands;
    };
    const Case cases[] = {
        {1300, {}, 0, {{0, 650}, {651, 1301}}},
        {1200, {600}, 0, {{0, 600}, {601, 1251}}},
        {1300, {}, 1, {{0, 660}}},
    };
    for (const Case& c : cases) {
        PrintLayout layout;
        layout.height = c.height;
        layout.pageBreaks = c.breaks;
        layout.onePage = c.onePage;
        BandPort port;
        PrintFormOnPort(layout, port);
        EXPECT_EQ(port.bands, c.bands) << c.height;
        EXPECT_EQ(port.pages, static_cast<int>(c.bands.size()));
        EXPECT_TRUE(port.texts.empty());
    }
}

TEST(FormPrintPass, IdentificationLinesHeadEveryPageOfALongForm)
{
    PrintLayout layout;
    layout.height = 1300;
    layout.pageLinesFlag = 1;
    std::strcpy(layout.pageLines[0], "T1 1995");
    std::strcpy(layout.pageLines[1], "SMITH, ANNE");
    std::strcpy(layout.pageLines[2], "123 456 789");
    BandPort port;
    PrintFormOnPort(layout, port);
    ASSERT_EQ(port.texts.size(), 6u);
    EXPECT_EQ(port.texts[0], "-20:T1 1995");
    EXPECT_EQ(port.texts[2], "0:123 456 789");
    EXPECT_EQ(port.texts[3], "601:T1 1995");                  // the shortened band makes the next start at 621
    EXPECT_EQ(port.bands[0], (std::pair<int, int>{0, 620}));  // a 650 band loses 30 to the lines
}

TEST(FormPrintPass, ChannelErrorStopsBeforeThePagesAndSetsTheStop)
{
    PrintLayout layout;
    layout.height = 1300;
    FailingChannel channel;
    channel.SetChannelError(1, "no paper");
    BandPort port;
    port.options().channel = &channel;
    PrintFormOnPort(layout, port);
    EXPECT_EQ(port.pages, 0);
    EXPECT_TRUE(port.options().StopRequested());
}

}  // namespace
}  // namespace quillon
