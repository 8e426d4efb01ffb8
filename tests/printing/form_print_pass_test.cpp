// The printing pass of a form: page bands by height, page breaks and
// one-page layouts, identification lines, and a stop on a channel error;
// no page of a designed layout holds only the identification lines.
#include "printing/jobs/form_print_pass.h"

#include "core/model/form_registry.h"
#include "core/settings/resource_files.h"
#include "printing/devices/print_job_options.h"
#include "printing/devices/print_port.h"
#include "printing/devices/printer_channel.h"
#include "printing/layout/print_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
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

// Counts, page by page, what the layout draws after the page's band is
// set (the identification lines come before it).
class PageContentPort final : public PrintPort {
public:
    PageContentPort() : PrintPort(nullptr) {}
    int GetCharacterSet() override { return 2; }
    int BeginPage() override
    {
        drawn.push_back(0);
        inBand = false;
        return 1;
    }
    void SetClippingRectangle(const Rect*) override { inBand = true; }
    void DrawText(std::int16_t, std::int16_t, std::string_view) override { Count(); }
    void DrawLine(std::int16_t, std::int16_t, std::int16_t, std::int16_t) override { Count(); }
    void DrawBox(const Rect*) override { Count(); }
    std::vector<int> drawn;

private:
    void Count()
    {
        if (inBand && !drawn.empty()) ++drawn.back();
    }
    bool inBand = false;
};

class FailingChannel final : public PrinterChannel {
public:
    std::string ChannelName() const override { return "test"; }
    void PutChannelChar(std::uint8_t) override {}
    void WriteChannel(const void*, std::size_t) override {}
};

// The identification lines of a long form on every page.
void IdentifyPages(PrintLayout& layout, const std::array<const char*, 3>& lines)
{
    layout.pageLinesFlag = 1;
    for (std::size_t i = 0; i < lines.size(); ++i) std::strcpy(layout.pageLines[i], lines[i]);
}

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
    IdentifyPages(layout, {"T1 1995", "SMITH, ANNE", "123 456 789"});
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

// Every designed layout, on plain paper and in the character printer's
// mode, with the identification lines of a long form: each page it prints
// draws something of the form below those lines.
TEST(FormPrintPass, NoPageOfADesignedLayoutHoldsOnlyItsIdentificationLines)
{
    ResourceFileTable table;
    ASSERT_FALSE(table.Load(std::string(QUILLON_RUNTIME_DIR) + "/res", {"K5RLAYE"}).has_value());
    table.SetFrench(false);
    int layouts = 0;
    for (const auto& file :
         std::filesystem::directory_iterator(std::filesystem::path(QUILLON_SOURCE_DIR) / "data" / "layouts")) {
        if (file.path().extension() != ".lay") continue;  // the folder's README
        const std::string code = file.path().stem().string();
        const auto bytes = table.Read(resource_group::kLayouts, FindFormNumber(code));
        ASSERT_TRUE(bytes) << code;
        ++layouts;
        for (int laser : {1, 0}) {
            PrintLayout layout;
            ReadLayoutSections(layout, *bytes, 1, laser, 0);
            IdentifyPages(layout, {"T1-1995, SMITH, ANNE", "SIN: 123-456-789", "Statement 1"});
            PageContentPort port;
            PrintFormOnPort(layout, port);
            ASSERT_FALSE(port.drawn.empty()) << code;
            for (std::size_t page = 0; page < port.drawn.size(); ++page)
                EXPECT_GT(port.drawn[page], 0) << code << " page " << page + 1 << " of " << port.drawn.size()
                                               << (laser ? " on plain paper" : " in character mode");
        }
    }
    EXPECT_GT(layouts, 0);
}

}  // namespace
}  // namespace quillon
