// Text-file printing: the page rule with and without wrapping, wrapping at
// blanks, line splitting, the service lines and the alignment test lines.
#include "printing/jobs/print_text_file.h"

#include "printing/devices/print_port.h"
#include "printing/devices/printer_channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

// Counts the lines drawn on each page and keeps their y and text.
class PageCountingPort final : public PrintPort {
public:
    PageCountingPort() : PrintPort(nullptr) {}
    int GetCharacterSet() override { return 0; }
    int BeginPage() override
    {
        pages.push_back({});
        return 1;
    }
    void DrawText(std::int16_t, std::int16_t y, std::string_view text) override
    {
        pages.back().push_back(std::to_string(y) + ":" + std::string(text));
    }
    void DrawLine(std::int16_t, std::int16_t, std::int16_t, std::int16_t) override {}
    void DrawBox(const Rect*) override {}
    std::vector<std::vector<std::string>> pages;
};

class StringChannel final : public PrinterChannel {
public:
    std::string ChannelName() const override { return "test"; }
    void PutChannelChar(std::uint8_t c) override { text.push_back(static_cast<char>(c)); }
    void WriteChannel(const void* data, std::size_t count) override
    {
        text.append(static_cast<const char*>(data), count);
    }
    std::string text;
};

TEST(PrintTextFile, PagesHoldSixtyThreeLinesThenSixtyOne)
{
    const std::vector<std::string> lines(200, "line");
    PageCountingPort port;
    PrintTextOnPort(lines, port, true, 0);
    ASSERT_EQ(port.pages.size(), 4u);
    EXPECT_EQ(port.pages[0].size(), 63u);
    EXPECT_EQ(port.pages[1].size(), 61u);
    EXPECT_EQ(port.pages[2].size(), 61u);
    EXPECT_EQ(port.pages[3].size(), 200u - 63 - 61 - 61);
    EXPECT_EQ(port.pages[0].front(), "0:line");
    EXPECT_EQ(port.pages[1].front(), "20:line");  // following pages start at line 2
}

TEST(PrintTextFile, WrapsAtTheLastBlankWithinTheWidth)
{
    struct Case {
        std::string line;
        int width;
        std::vector<std::size_t> lengths;
    };
    const std::string oneBlank = std::string(70, 'a') + " " + std::string(29, 'b');
    const Case cases[] = {
        {oneBlank, 78, {70, 30}},
        {std::string(100, 'c'), 78, {78, 22}},       // no blank: cut at the width
        {" " + std::string(99, 'd'), 78, {78, 22}},  // only blank at the start: cut at the width
        {std::string(78, 'e'), 78, {78}},
        {std::string(200, 'f'), 0, {200}},
    };
    for (const Case& c : cases) {
        std::vector<std::size_t> lengths;
        for (const auto& piece : WrapTextLine(c.line, c.width)) lengths.push_back(piece.size());
        EXPECT_EQ(lengths, c.lengths) << c.line;
    }
    EXPECT_EQ(WrapTextLine(oneBlank, 78)[1].front(), ' ');
}

TEST(PrintTextFile, WrappedPiecesEndThePageAfterLineSixtyOne)
{
    const std::vector<std::string> lines(40, std::string(40, 'a') + " " + std::string(40, 'b'));
    PageCountingPort port;
    PrintTextOnPort(lines, port, true, 78);
    ASSERT_EQ(port.pages.size(), 2u);
    // Two pieces a line: the 32nd line's first piece, drawn on line 62,
    // ends the page and the next page starts at line 1.
    EXPECT_EQ(port.pages[0].size(), 63u);
    EXPECT_EQ(port.pages[1].front().substr(0, 3), "10:");
}

TEST(PrintTextFile, SplitsLinesAndSendsServiceLinesWithCrLf)
{
    EXPECT_EQ(SplitTextLines("a\r\nb\n\nlast"), (std::vector<std::string>{"a", "b", "", "last"}));
    EXPECT_EQ(SplitTextLines(std::string(1500, 'x'))[0].size(), kMaxTextFileLine);
    StringChannel channel;
    SendTextToChannel({"one", "two"}, channel);
    EXPECT_EQ(channel.text, "one\r\ntwo\r\n");
}

TEST(PrintTextFile, AlignmentLinesPutTheMarksEighteenColumnsApart)
{
    for (int k = 0; k <= 4; ++k) {
        const std::string line = AlignmentTestLine(k);
        EXPECT_EQ(line.find("XXX"), static_cast<std::size_t>(18 * k));
        EXPECT_EQ(line.back(), '\r');
    }
}

}  // namespace
}  // namespace quillon
