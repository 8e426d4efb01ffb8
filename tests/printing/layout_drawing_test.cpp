// Layout documents drawn on the trace device: pagination, z-order, what
// shows on screen and on paper, interlinks, leaders, hit tests and
// selection edits; and a compiled layout drawing what its source draws.
#include "core/text/charset.h"
#include "printing/devices/dumper_port.h"
#include "printing/layout/layout_compiler.h"
#include "printing/layout/layout_document.h"
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace quillon {
namespace {

class LayoutDrawingTest : public test_support::ScratchDirectory {
protected:
    // The trace of drawing `source` with PrintDocument.
    std::string PrintTrace(const std::string& source, PrintJobOptions options = {})
    {
        LayoutDocument d;
        EXPECT_TRUE(d.ReadLayoutText(source));
        {
            // The inner scope destroys the port before the trace file is read back; options is
            // declared outside it because the port holds a pointer to it.
            DumperPort port(&options, Path("dumper.lst"));
            d.PrintDocument(port);
        }
        return ReadFile("dumper.lst");
    }

    static std::vector<std::string> Lines(const std::string& trace, const std::string& prefix)
    {
        std::vector<std::string> lines;
        std::istringstream in(trace);
        for (std::string line; std::getline(in, line);) {
            // The prefix must stand at the start of the line, tabs included: two tabs and Draw
            // pick out the drawing calls. Trace order is kept, which the z-order checks rely on.
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(LayoutDrawingTest, PagesFollowPageEndsOrTheirLength)
{
    // 150 rows are 1500 units. A page spans 660 units and the next starts 11 past its last one:
    // 659 + 11 = 670, 1329 + 11 = 1340. A fourth would start at 2010, beyond the form.
    const std::string trace = PrintTrace("HEAD LENGTH 150\n");
    EXPECT_EQ(
        Lines(trace, "~SetClippingRectangle"),
        (std::vector<std::string>{"~SetClippingRectangle(0, 0, 660, 659)", "~SetClippingRectangle(0, 670, 660, 1329)",
                                  "~SetClippingRectangle(0, 1340, 660, 1999)"}));
    // The offset takes the page's top off the layout's y, so the third page, from 1340, begins at
    // the device's 0.
    EXPECT_EQ(Lines(trace, "~SetMappingOffsets").back(), "~SetMappingOffsets(xDev:0, yDev:0, xLog:0, yLog:-1340)");
    EXPECT_EQ(Lines(trace, "+BeginPage").size(), 3u);

    // The page end at row 30 closes the first page at 300, so the next one starts at 311 and runs
    // to 970.
    const std::string withEnd = PrintTrace(
        "HEAD LENGTH 66\nPGEN #1,D,a-,z0,c0,{0,30,80,30}\n"
        "LINE #2,D,a-,z0,c0,{0,400,100,400},0,SOLID\n");
    EXPECT_EQ(
        Lines(withEnd, "~SetClippingRectangle"),
        (std::vector<std::string>{"~SetClippingRectangle(0, 0, 660, 300)", "~SetClippingRectangle(0, 311, 660, 970)"}));
    // The line at 400 lies below the first page and is drawn once, on the second, at device y 400
    // - 311 = 89.
    EXPECT_EQ(Lines(withEnd, "\t\tDraw"),
              std::vector<std::string>{"\t\tDrawLine(0, 400, 100, 400) (dev : 0, 89, 100, 89)"});
}

TEST_F(LayoutDrawingTest, ZOrderAndLayersChooseWhatIsDrawn)
{
    // The first two lines are listed against their z-order, the third is on the other layer, and
    // the field and page end are objects that show on screen but not on paper.
    const std::string source =
        "LINE #1,D,a-,z3,c0,{0,10,10,10},0,SOLID\n"
        "LINE #2,D,a-,z2,c0,{0,20,10,20},0,SOLID\n"
        "LINE #3,G,a-,z0,c0,{0,30,10,30},0,SOLID\n"
        "ENTF #4,D,a-,z0,c0,{1,1,3,1},L2,towidt[5], dollar\n"
        "PGEN #5,D,a-,z0,c0,{0,50,80,50}\n";
    // z2 is drawn before z3 although it comes later in the source, so the higher z-order ends up
    // on top.
    EXPECT_EQ(Lines(PrintTrace(source), "\t\tDraw"),
              (std::vector<std::string>{"\t\tDrawLine(0, 20, 10, 20) (dev : 0, 20, 10, 20)",
                                        "\t\tDrawLine(0, 10, 10, 10) (dev : 0, 10, 10, 10)"}));
    PrintJobOptions laser;
    // Laser mode prints layer 1, where the G line is the one object.
    laser.laserMode = 1;
    EXPECT_EQ(Lines(PrintTrace(source, laser), "\t\tDraw"),
              std::vector<std::string>{"\t\tDrawLine(0, 30, 10, 30) (dev : 0, 30, 10, 30)"});

    // On screen entry fields are filled boxes and page ends outlines.
    LayoutDocument d;
    ASSERT_TRUE(d.ReadLayoutText(source));
    PrintJobOptions screen;
    screen.flags = print_flag::kOnScreen;
    {
        DumperPort port(&screen, Path("dumper.lst"));
        // DrawLayer takes the layer as an argument and does no paging; the null rectangle means no
        // limit.
        d.DrawLayer(port, 0, nullptr);
    }
    // A single tab as prefix keeps the pen selections, one tab deep, as well as the drawing calls,
    // two tabs deep.
    const std::vector<std::string> drawn = Lines(ReadFile("dumper.lst"), "\t");
    // The field's {1,1,3,1} in characters becomes {6, 10, 18, 10} in units.
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "\t\tDrawBox(6, 10, 18, 10) (dev : 6, 10, 18, 10)"), 1);
    // Two lines of layer 0 plus the four sides of the page end's outline.
    EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(),
                            [](const std::string& l) { return l.find("DrawLine") != std::string::npos; }),
              2 + 4);
    // Both lines of this layer have pen width 0, so a pen of width 2 must come from the screen
    // outlines.
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "\tSelectPen(Style : 0, Width 2)"), drawn.end());

    // A rectangle limits the drawing to the objects that meet it.
    {
        DumperPort port(&screen, Path("dumper.lst"));
        const Rect page{0, 0, 660, 660};
        port.SetClippingRectangle(&page);
        // The limits 15 to 25 meet the line at y 20; the line and the field at y 10 and the page
        // end at row 50 stay out.
        const Rect r{0, 15, 100, 25};
        d.DrawLayer(port, 0, &r);
    }
    EXPECT_EQ(Lines(ReadFile("dumper.lst"), "\t\tDraw"),
              std::vector<std::string>{"\t\tDrawLine(0, 20, 10, 20) (dev : 0, 20, 10, 20)"});
}

TEST_F(LayoutDrawingTest, TextsLeadersAndTheirErrors)
{
    std::vector<std::string> errors;
    const LayoutErrorSink previous = SetLayoutErrorSink([&](const std::string& m) { errors.push_back(m); });
    PrintJobOptions english;
    english.english = 1;
    // The G leader is on the layer not printed here, so its excessive width must not be reported
    // in this run.
    const std::string trace = PrintTrace(
        "TEXT #1,D,a-,z0,c0,{10,2,20,3},R,f1,\"Revenu\",\"Income\"\n"
        "TEXT #2,D,a-,z0,c0,{0,4,5,5},L,f0,\"^.\",\"^.\"\n"
        "TEXT #3,G,a-,z0,c0,{0,100,7000,110},C,f0,\"^.\",\"^.\"\n"
        "TEXT #4,D,a-,z0,c0,{0,6,10,7},C,f0,\"a\",\"b\"\n",
        english);
    // A text is placed at the bottom of its rectangle, at the left edge, right edge or middle its
    // alignment asks for: #1 ends at column 20, x 120, and #4 is centred on 0 to 60, x 30. The
    // leader ^. is filled with dots to the width: 30 units hold 5 of 6.
    EXPECT_EQ(Lines(trace, "\t\tDraw"), (std::vector<std::string>{"\t\tDrawText(120, 30, \"Income\") (Dev 120, 30)",
                                                                  "\t\tDrawText(0, 50, \".....\") (Dev 0, 50)",
                                                                  "\t\tDrawText(30, 70, \"b\") (Dev 30, 70)"}));
    EXPECT_TRUE(errors.empty());
    PrintJobOptions laser;
    laser.laserMode = 1;
    // On layer 1 the same leader has 7000 units to fill, over a thousand dots at 6 units each, and
    // is refused with a message.
    PrintTrace("TEXT #3,G,a-,z0,c0,{0,100,7000,110},C,f0,\"^.\",\"^.\"\n", laser);
    EXPECT_EQ(errors, std::vector<std::string>{"Dot sequence is too long!"});
    // The sink refers to the local errors vector, so it has to be replaced before the test
    // returns.
    SetLayoutErrorSink(previous);
}

TEST_F(LayoutDrawingTest, InterlinksMoveOrStretchAgainstMeasuredTexts)
{
    std::vector<std::string> errors;
    const LayoutErrorSink previous = SetLayoutErrorSink([&](const std::string& m) { errors.push_back(m); });
    struct Case {
        const char* link;
        Rect want;
    };
    // The target text measures 4 characters of 6 units from 100: its right edge is 124.
    const Case cases[] = {
        {"a<Lm[1]>", {124, 10, 174, 20}}, {"a<Ls[1]>", {124, 10, 150, 20}}, {"a<Rs[1]>", {100, 10, 100, 20}},
        {"a<Ts[1]>", {100, 10, 150, 20}},  // the top below the bottom: kept as it was
        {"a<Tm[1]>", {100, 30, 150, 40}}, {"a<Bs[1]>", {100, 10, 150, 22}}, {"a<Lm[9]>", {100, 10, 150, 20}},
    };
    // An edge goes to the target's opposite edge. Lm puts left at 124 and keeps the width of 50,
    // giving 174; Ls leaves right at 150. Tm goes to the target's bottom, 30. Bs gives 22 rather
    // than the declared top 0, because the text's height is measured too, 8 units up from 30.
    for (const Case& c : cases) {
        errors.clear();
        LayoutDocument d;
        // Both objects are on layer 1, so their numbers are layout units and the result is read
        // from rects[1].
        ASSERT_TRUE(d.ReadLayoutText(std::string("TEXT #1,G,a-,z0,c0,{100,0,400,30},L,f0,\"abcd\",\"abcd\"\n"
                                                 "LINE #2,G,") +
                                     c.link + ",z0,c0,{100,10,150,20},0,SOLID\n"));
        PrintJobOptions laser;
        laser.laserMode = 1;
        DumperPort port(&laser, Path("dumper.lst"));
        d.ApplyInterlinks(port, 1);
        // The second call must also leave the rectangle where the first put it: a move goes to the
        // target's edge and does not add up.
        d.ApplyInterlinks(port, 1);  // a missing target is reported once
        EXPECT_EQ(d.FindObjectById(2)->rects[1], c.want) << c.link;
        if (std::string(c.link).find("[9]") != std::string::npos) {
            EXPECT_EQ(errors, std::vector<std::string>{"An Interlink direction was set to 'none' because the object it "
                                                       "linked with(#9) was not found!"});
        }
    }
    SetLayoutErrorSink(previous);
}

TEST(LayoutEditing, HitTestsAndSelection)
{
    LayoutDocument d;
    ASSERT_TRUE(
        d.ReadLayoutText("BOX #1,G,a-,z0,c0,{0,0,100,100},0,SOLID,no_fill,c0\n"
                         "BOX #2,G,a-,z0,c0,{10,10,20,20},0,SOLID,no_fill,c0\n"
                         "BOX #3,G,a-,z0,c0,{10,10,20,20},0,SOLID,no_fill,c0\n"
                         "BOX #4,D,a-,z0,c0,{0,0,100,100},0,SOLID,no_fill,c0\n"));
    // Box 1 also contains the point but is larger, and box 4 is on layer 0, so neither is chosen.
    EXPECT_EQ(d.TopmostObjectAt(Point{15, 15}, 1)->id, 3);  // the smallest, the later of equals
    EXPECT_EQ(d.TopmostObjectAt(Point{50, 50}, 1)->id, 1);
    EXPECT_EQ(d.TopmostObjectAt(Point{500, 50}, 1), nullptr);
    // This search goes by document order, not by size, and a null start means from the beginning;
    // passing the last find continues after it.
    EXPECT_EQ(d.NextObjectInRect(Rect{15, 15, 16, 16}, 1, nullptr)->id, 1);
    EXPECT_EQ(d.NextObjectInRect(Rect{15, 15, 16, 16}, 1, d.FindObjectById(1))->id, 2);
    EXPECT_EQ(d.NextObjectOnLayer(d.FindObjectById(3), 1), nullptr);
    // The starting object need not be on the layer searched: box 4 is on layer 0, yet its
    // predecessor on layer 1 is found.
    EXPECT_EQ(d.PreviousObjectOnLayer(d.FindObjectById(4), 1)->id, 3);

    // With nothing selected the bounds are an empty rectangle.
    EXPECT_EQ(d.SelectionBounds(1), (Rect{}));
    d.FindObjectById(1)->rects[1] = Rect{0, 0, 100, 20};
    d.FindObjectById(1)->selected = 1;
    d.FindObjectById(2)->selected = 1;
    EXPECT_EQ(d.FirstSelectedObject()->id, 1);
    EXPECT_EQ(d.SelectionBounds(1), (Rect{0, 0, 100, 20}));
    // The arguments after the layer are the shift in x and y, then the scale in percent. Each box
    // scales from its own left edge, so gaps between boxes are not scaled: box 2 moves from 10 to
    // 20 and its width of 10 becomes 5, ending at 25.
    d.MoveScaleSelection(1, 10, 0, 50, 100);
    EXPECT_EQ(d.FindObjectById(1)->rects[1], (Rect{10, 0, 60, 20}));
    EXPECT_EQ(d.FindObjectById(2)->rects[1], (Rect{20, 10, 25, 20}));
    // Taking the bounds also clears the selection, as the next check shows.
    EXPECT_EQ(d.TakeSelectionBounds(1), (Rect{10, 0, 60, 20}));
    EXPECT_EQ(d.FirstSelectedObject(), nullptr);
}

// Draws a loaded layout's texts, lines and boxes in the current mode, the
// way a device is asked to (the layout renderer proper is built on this).
void DrawLoadedLayout(const PrintLayout& layout, PrintPort& port)
{
    const int mode = layout.Mode();
    // Each mode has its own hidden bit, so an object may be left out of one mode and drawn in the
    // other.
    const std::uint8_t hidden = mode ? kHiddenInLaser : kHiddenInMode0;
    port.BeginJob(0);
    port.BeginPage();
    // One page is drawn, with no paging; the fixtures must therefore fit into 0 to 659, and their
    // lowest object is at 600.
    const Rect page{0, 0, 660, 659};
    port.SetClippingRectangle(&page);
    for (std::size_t i = 0; i < layout.texts.size(); ++i) {
        const LayoutText& t = layout.texts[i];
        if (t.visibility & hidden) continue;
        port.SetTextAlign(t.align[mode]);
        port.SelectFont(t.font[mode]);
        // The position has no mode index, unlike alignment and font: the layout was loaded for one
        // mode and language, and TextString gives the string for that language.
        port.DrawText(t.x, t.y, layout.TextString(i));
    }
    for (const LayoutLine& l : layout.lines) {
        if (l.visibility & hidden) continue;
        port.SelectPen(l.colour, static_cast<std::int16_t>(l.penStyle), l.penWidth);
        port.DrawLine(l.x1, l.y1, l.x2, l.y2);
    }
    // Boxes are drawn in both modes without a visibility test, which suits the fixture's single
    // box, an X one.
    for (const LayoutBox& b : layout.boxes) {
        port.SelectPen(b.colour, static_cast<std::int16_t>(b.penStyle), b.penWidth);
        port.SelectFillBrush(b.fillColour, static_cast<std::int16_t>(b.fillStyle));
        const Rect r{b.x1, b.y1, b.x2, b.y2};
        port.DrawBox(&r);
    }
    port.EndPage();
    port.EndJob();
}

TEST_F(LayoutDrawingTest, CompiledLayoutDrawsWhatItsSourceDraws)
{
    const std::string sources[] = {
        // Texts on both layers with the same and with other strings, lines, boxes.
        "HEAD WIDTH 80 LENGTH 66\n"
        "TEXT #1,X,a-,z0,c0,{2, 3, 40, 3}, {*}, L,L,f0,f10,\"Revenu total\",\"Total income\",\"*\",\"*\"\n"
        "TEXT #2,X,a-,z0,c0,{2, 5, 40, 5}, {20,60,300,62}, R,C,f1,f11,\"Impôt\",\"Tax\",\"Impôt net\",\"Net tax\"\n"
        "TEXT #3,D,a-,z0,c0,{50, 5, 70, 5}, C,f0,\"ligne\",\"line\"\n"
        "TEXT #4,G,a-,z0,c0,{400, 10, 470, 20}, R,f20,\"page\",\"page\"\n"
        "LINE #5,X,a-,z0,c0,{12, 35, 460, 35}, {12, 36, 460, 36}, 1, SOLID\n"
        "LINE #6,G,a-,z0,c0,{0, 600, 480, 600}, 3, DOUBLE\n"
        "BOX #7,X,a-,z0,c0,{10, 100, 200, 150}, {*}, 1, DASH, light_gray, c0\n",
        // Cells and lines only on layer 0.
        "ENTF #1,X,a-,z0,c0,{42, 3, 54, 3}, {*},L12,towjac[150], dollar\n"
        "LINE #2,D,a-,z0,c0,{0, 10, 100, 10}, 0, DOTTED\n",
    };
    for (const std::string& source : sources) {
        // One compilation serves both modes and both languages; the choice is made when the
        // sections are read.
        Expected<std::vector<std::uint8_t>> compiled = CompileLayoutSource(source, "fixture.lay");
        ASSERT_TRUE(compiled) << compiled.error().detail;
        for (std::uint16_t mode : {0, 1}) {
            for (std::uint16_t english : {0, 1}) {
                PrintJobOptions options;
                options.laserMode = mode;
                options.english = english;
                LayoutDocument d;
                // The compiler takes the UTF-8 source as it stands, but ReadLayoutText expects OEM
                // bytes. Without the conversion the ô of Impôt would differ between the two
                // traces.
                ASSERT_TRUE(d.ReadLayoutText(AnsiToOem(Utf8ToAnsi(source))));
                {
                    DumperPort port(&options, Path("document.lst"));
                    d.PrintDocument(port);
                }
                PrintLayout layout;
                // The layout must be read with the same language and mode as the options of the
                // port, or the two sides would draw different strings and layers.
                ReadLayoutSections(layout, *compiled, english, mode, 0);
                ASSERT_EQ(layout.problem, "");
                {
                    DumperPort port(&options, Path("layout.lst"));
                    DrawLoadedLayout(layout, port);
                }
                std::vector<std::string> fromDocument = Lines(Contents(Path("document.lst")), "\t\tDraw");
                std::vector<std::string> fromLayout = Lines(Contents(Path("layout.lst")), "\t\tDraw");
                // The document draws by z-order, DrawLoadedLayout by kind: texts, lines, boxes.
                // Sorting makes the comparison one of content, not of order.
                std::sort(fromDocument.begin(), fromDocument.end());
                std::sort(fromLayout.begin(), fromLayout.end());
                // In mode 1 the second source draws nothing, since its line is on layer 0 and its
                // field does not print; two empty lists are then the right result.
                if (mode == 0) {
                    EXPECT_FALSE(fromDocument.empty());
                }
                EXPECT_EQ(fromLayout, fromDocument) << "mode " << mode << " english " << english << "\n" << source;
            }
        }
    }
}

}  // namespace
}  // namespace quillon
