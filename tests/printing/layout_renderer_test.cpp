// The layout renderer on the trace device: how a cell is drawn on paper
// (blank, underlined, with its cents bar, dashes stripped, cell numbers),
// the screen's background, colours and marks, interlinks that move and
// stretch, leaders, and page bands.
#include "core/cells/cell_library.h"
#include "printing/devices/dumper_port.h"
#include "printing/layout/layout_renderer.h"
#include "tests/support/form_fixtures.h"
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace quillon {
namespace {

// Draws small layouts built by hand on tracing ports and compares what reached the port. Paper
// tests read the calls back from the trace file, while screen tests use a port that also records
// marks and colours in memory. The interlink and page band tests draw nothing and look at the
// layout, or at the numbers worked out from it.
constexpr std::uint16_t kForm = 7;

// The trace device, also recording the screen marks it is asked for.
class MarkingDumper final : public PrintPort, public ScreenMarkPainter {
public:
    // DrawLayoutRegion is given only a port, so this one object has to be both the port and the
    // mark painter. Drawing is passed on to the inner dumper, which gets the same options.
    MarkingDumper(const PrintJobOptions* options, const std::string& path) : PrintPort(options), dumper_(options, path)
    {}
    int GetCharacterSet() override { return 0; }
    void DrawText(std::int16_t x, std::int16_t y, std::string_view text) override { dumper_.DrawText(x, y, text); }
    void DrawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) override
    {
        dumper_.DrawLine(x1, y1, x2, y2);
    }
    void DrawBox(const Rect* rect) override { dumper_.DrawBox(rect); }
    int SelectFont(std::uint8_t number) override
    {
        // The font is selected on both ports, so that the base and the trace agree on the current
        // one; the dumper's answer is the one returned.
        PrintPort::SelectFont(number);
        return dumper_.SelectFont(number);
    }
    int SetTextColor(std::uint32_t colour) override
    {
        // Kept here and passed to the base, not to the inner dumper, so colours are checked from
        // this list and not from the trace file.
        colours.push_back(colour);
        return PrintPort::SetTextColor(colour);
    }
    void DrawScreenMark(int markLeft, std::int16_t, std::int16_t) override { marks.push_back(markLeft); }

    std::vector<int> marks;
    std::vector<std::uint32_t> colours;

private:
    DumperPort dumper_;
};

class LayoutRendererTest : public test_support::ScratchDirectory {
protected:
    testing::ReturnFixture r{{{kForm, 0, 120, {CellType::kText, CellType::kText, CellType::kAmount}}}, false};

    // A layout of one cell at (60, 100) showing `text` in its slot.
    static PrintLayout OneCell(std::uint16_t cell, std::uint16_t format, std::uint16_t flags, std::uint8_t width,
                               const std::string& text)
    {
        PrintLayout layout;
        layout.width = 480;
        layout.height = 660;
        LayoutCell c;
        c.x = 60;
        c.y = 100;
        c.address = {kForm, 0, cell};
        c.format = format;
        c.flags = flags;
        c.width = width;
        layout.cells.push_back(c);
        // The slot must exist before text can be put into it, and its size comes from the width
        // set above.
        RecomputeCellSlots(layout);
        // Copies at most the width. A text that fills it, such as the ten characters of "
        // 0.00" in a cell of width 10, is copied without its NUL, and the slot's extra byte ends
        // it.
        std::strncpy(layout.CellSlot(0), text.c_str(), width);
        return layout;
    }

    std::vector<std::string> DrawnTexts(PrintLayout& layout, PrintJobOptions options)
    {
        {
            // The port lives in its own block so that it is destroyed, and its file finished,
            // before the trace is read.
            DumperPort port(&options, Path("dumper.lst"));
            DrawLayoutRegion(layout, Rect{0, 0, 480, 660}, false, false, port);
        }
        std::vector<std::string> texts;
        std::istringstream in(ReadFile("dumper.lst"));
        for (std::string line; std::getline(in, line);) {
            const auto at = line.find("DrawText(");
            if (at == std::string::npos) continue;
            const auto open = line.find('"', at);
            // Takes what stands between the first two quotes after the call name, so blanks in the
            // drawn text are kept; a text with a quote in it would be cut short there.
            texts.push_back(line.substr(open + 1, line.find('"', open + 1) - open - 1));
        }
        return texts;
    }
};

TEST_F(LayoutRendererTest, CellsOnPaperFollowTheirFlags)
{
    using namespace layout_cell_flag;
    struct Case {
        const char* what;
        std::uint16_t cell, format, flags;
        std::uint8_t width;
        const char* typed;  // stored into the cell first; null leaves it empty
        const char* slot;
        bool cellNumbers;
        std::vector<std::string> drawn;
    };
    // Whether a cell is blank depends on the stored cell, not on the slot: the telephone mask is
    // in the slot and still nothing is drawn, while an empty amount prints its 0.00. The cents bar
    // goes three places from the right edge: at index 7 for width 10, and at index 4 for width 7,
    // where it replaces the point of 1234.56. Width 2 has no such place. Cell numbers have three
    // digits, with underscores before them if the cell is wide enough.
    const Case cases[] = {
        {"empty amount prints its value", 3, 5, 0, 10, nullptr, "      0.00", false, {"      0.00"}},
        {"empty text is blank", 1, 0, 0, 10, nullptr, "", false, {}},
        {"empty telephone is blank, not its mask", 1, 4, 0, 13, nullptr, "(   )   -    ", false, {}},
        {"empty underlined text", 1, 0, kUnderlinedBlank, 6, nullptr, "", false, {"      "}},
        {"empty with the cents bar", 1, 0, kCentsBar, 10, nullptr, "", false, {"       |  "}},
        {"cents bar in a filled cell", 1, 0, kCentsBar, 7, "x", "1234.56", false, {"1234|56"}},
        {"short text keeps no bar", 1, 0, kCentsBar, 2, "x", "12", false, {"12"}},
        {"dashes stripped", 1, 0, kNoDashes, 9, "x", "123-45\\6", false, {"123 45 6"}},
        {"cell numbers", 89, 5, 0, 10, nullptr, "", true, {"______089"}},
        {"cell numbers of a narrow cell", 5, 5, 0, 3, nullptr, "", true, {"005"}},
    };
    for (const Case& c : cases) {
        FormCell* cell = CellOf(kForm, c.cell, r.taxpayer());
        ASSERT_NE(cell, nullptr) << c.what;
        // The return is shared by all the cases, so a text typed by an earlier one is cleared
        // again; cells of other types are left as they are.
        if (c.typed)
            StoreText(*cell, c.typed);
        else if (cell->type == CellType::kText)
            ClearText(*cell);
        PrintLayout layout = OneCell(c.cell, c.format, c.flags, c.width, c.slot);
        PrintJobOptions options;
        options.formSet = &r.taxpayer();
        if (c.cellNumbers) options.flags = print_flag::kCellNumbers;
        EXPECT_EQ(DrawnTexts(layout, options), c.drawn) << c.what;
    }
}

TEST_F(LayoutRendererTest, ScreenCellsShowTheirColourAndTheFirstMarkThatHolds)
{
    using namespace layout_cell_flag;
    // The port's order has the outer bytes swapped: the second colour, 0x000080, arrives as
    // 0x800000 for calculated cells, and the third, 0xC00000, as 0x0000C0 for overridable ones.
    // The fourth, for overridden cells, reads the same both ways.
    SetScreenCellColours({0x00F0F0F0, 0x00000080, 0x00C00000, 0x00800080});
    struct Case {
        const char* what;
        std::uint16_t flags;
        std::uint8_t cellBits;
        int mark;                  // -1 none
        std::uint32_t textColour;  // in the port's order
    };
    // Where several marks could apply, just one is drawn: overridden goes before overridable,
    // selected before estimate, and attachment before overridable.
    const Case cases[] = {
        {"entry cell", 0, 0, -1, 0},
        {"calculated", kCalculated, 0, -1, 0x800000},
        {"overridable", kCalculated | kOverridable, 0, screen_mark::kOverridable, 0x0000C0},
        {"overridden", kCalculated | kOverridable, kCellOverridden, screen_mark::kOverridden, 0x800080},
        {"estimate", 0, kCellEstimate, screen_mark::kEstimate, 0},
        {"selected estimate", 0, kCellEstimate | kCellSelected, screen_mark::kSelected, 0},
        {"attachment", kOverridable, kCellAttachment, screen_mark::kAttachment, 0x0000C0},
    };
    for (const Case& c : cases) {
        FormCell* cell = CellOf(kForm, 3, r.taxpayer());
        // Every case reuses cell 3, so each one sets its own bits, zero included.
        SetCellFlags(*cell, c.cellBits);
        PrintLayout layout = OneCell(3, 5, c.flags, 10, "      1.00");
        PrintJobOptions options;
        options.formSet = &r.taxpayer();
        options.flags = print_flag::kOnScreen;
        MarkingDumper port(&options, Path("dumper.lst"));
        DrawLayoutRegion(layout, Rect{0, 0, 480, 660}, false, false, port);
        EXPECT_EQ(port.marks, c.mark < 0 ? std::vector<int>{} : std::vector<int>{c.mark}) << c.what;
        ASSERT_FALSE(port.colours.empty()) << c.what;
        // Other colours may be set earlier in the drawing; the last one is compared.
        EXPECT_EQ(port.colours.back(), c.textColour) << c.what;
    }
}

TEST_F(LayoutRendererTest, InterlinksMoveOrStretchTheTargetAndLeadersFillTheirWidth)
{
    PrintLayout layout;
    layout.width = 480;
    layout.height = 660;
    LayoutBox source;
    source.number = 1;
    source.x1 = 10, source.y1 = 10, source.x2 = 100, source.y2 = 40;
    LayoutLine moved;
    moved.number = 2;
    moved.x1 = 0, moved.y1 = 50, moved.x2 = 20, moved.y2 = 50;
    // Copied before its ends are changed, so both lines share row 50 and differ in number and x
    // range.
    LayoutLine stretched = moved;
    stretched.number = 3;
    stretched.x1 = 150, stretched.x2 = 200;
    layout.boxes.push_back(source);
    layout.lines.push_back(moved);
    layout.lines.push_back(stretched);
    // A leader from the end of the box to x 160: "^." in a fixed font.
    LayoutText leader;
    leader.number = 4;
    leader.x = 0;
    leader.y = 60;
    leader.font[1] = 0;
    layout.texts.push_back(leader);
    layout.textBuffer[1] = {'^', '.', 0};
    layout.english = 1;
    RecomputeTextOffsets(layout);
    // Each entry names its target first and its source second, by element number, so numbers must
    // differ across boxes, lines and texts. The last value chooses between moving, 0, and
    // stretching, 1.
    layout.interlinks = {{2, 1, 0, 0}, {3, 1, 0, 1}, {4, 1, 0, 1}};
    PrintJobOptions options;
    DumperPort port(&options, Path("dumper.lst"));
    port.BeginJob(1);
    PrepareLayout(port, layout);
    // Moving keeps the width: the line from 0 to 20 now starts at the box's right edge and runs
    // from 100 to 120. Stretching moves only the left end, so 150 to 200 becomes 100 to 200.
    EXPECT_EQ((Rect{layout.lines[0].x1, layout.lines[0].y1, layout.lines[0].x2, layout.lines[0].y2}),
              (Rect{100, 50, 120, 50}));
    EXPECT_EQ((Rect{layout.lines[1].x1, layout.lines[1].y1, layout.lines[1].x2, layout.lines[1].y2}),
              (Rect{100, 50, 200, 50}));
    // The leader's own width is 0, so it is stretched from x 100 to its right
    // edge at 0: a rectangle whose right is left of its left gives one dot.
    EXPECT_EQ(layout.texts[0].kind, 2);
    EXPECT_EQ(layout.texts[0].repeat, 1);
}

// A long form drawn page by page: each page draws the boxes that stand on
// it, not those of the next or the last page, which would leave empty
// frames at the foot or the head of a sheet.
TEST_F(LayoutRendererTest, APageDrawsOnlyItsOwnBoxes)
{
    PrintLayout layout;
    layout.width = 480;
    layout.height = 1320;
    // No box crosses row 660, where the second page starts, so each belongs to exactly one page.
    for (const auto& [top, bottom] : {std::pair{80, 300}, std::pair{560, 640}, std::pair{700, 900}}) {
        LayoutBox box;
        box.x1 = 6;
        box.x2 = 474;
        box.y1 = static_cast<std::int16_t>(top);
        box.y2 = static_cast<std::int16_t>(bottom);
        layout.boxes.push_back(box);
    }
    const struct {
        Rect region;
        std::vector<std::string> boxes;  // their tops, as the trace writes them
    } pages[] = {
        {Rect{0, 0, 480, 659}, {"80", "560"}},
        {Rect{0, 660, 480, 1319}, {"700"}},
    };
    for (const auto& page : pages) {
        PrintJobOptions options;
        {
            DumperPort port(&options, Path("boxes.lst"));
            DrawLayoutRegion(layout, page.region, false, false, port);
        }
        std::vector<std::string> tops;
        std::istringstream in(ReadFile("boxes.lst"));
        for (std::string line; std::getline(in, line);) {
            const auto at = line.find("DrawBox(");
            if (at == std::string::npos) continue;
            const auto first = line.find(',', at);
            // The top is the second argument of the call, between its first and second comma.
            tops.push_back(line.substr(first + 1, line.find(',', first + 1) - first - 1));
        }
        // The trace pads its numbers with blanks, which would spoil the comparison as strings.
        for (std::string& t : tops) t.erase(0, t.find_first_not_of(' '));
        // Tops are in the layout's own rows, so the second page shows 700 and not 40, the distance
        // from the top of that page.
        EXPECT_EQ(tops, page.boxes) << page.region.top;
    }
}

TEST_F(LayoutRendererTest, PageBandsEndAtPageBreaksAndCountThePages)
{
    struct Case {
        const char* what;
        std::int16_t onePage;
        std::uint16_t height;
        std::vector<std::int16_t> breaks;
        std::int16_t firstBand;
        int pages;
    };
    // Without a break a band is 650 rows, so 1300 rows make two pages. A break ends the band
    // early: 1000 rows with a break at 400 give bands of 400 and 600. With onePage set, the whole
    // height of 660 is one band although it is more than 650.
    const Case cases[] = {
        {"one page", 1, 660, {}, 660, 1},
        {"no breaks", 0, 1300, {}, 650, 2},
        {"a break at 400", 0, 1000, {400}, 400, 2},
        // 650, then the short band to the break at 700, then two more.
        {"a break beyond a page", 0, 1400, {700}, 650, 4},
    };
    for (const Case& c : cases) {
        PrintLayout layout;
        layout.onePage = c.onePage;
        layout.height = c.height;
        layout.pageBreaks = c.breaks;
        EXPECT_EQ(PageBandHeight(layout, 0), c.firstBand) << c.what;
        EXPECT_EQ(CountLayoutPages(layout), c.pages) << c.what;
    }
}

}  // namespace
}  // namespace quillon
