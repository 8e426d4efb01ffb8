// Printing through Qt: the desktop printing device's fonts, lines and boxes
// on a recording surface; a designed layout printed to a PDF file whose
// text is read back with pdftotext and whose page is left as a picture;
// and the progress window with its Cancel.
#include "platform/qt_printing.h"

#include "core/ui/progress_window.h"
#include "printing/devices/driver_port.h"
#include "printing/layout/layout_document.h"
#include "tests/platform/qt_test_app.h"
#include "tests/support/script_tool.h"

#include <QLabel>
#include <QPushButton>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace quillon {
namespace {

std::filesystem::path TestOutput()
{
    const auto folder = quillon::testing::OutputFolder();
    std::filesystem::create_directories(folder);
    return folder;
}

// What a device asked of its surface, one line per call.
std::vector<std::string>& Calls()
{
    // The surface is made inside the device through the factory, out of the test's reach, so the
    // log is kept here and outlasts both.
    static std::vector<std::string> calls;
    return calls;
}

class RecordingSurface final : public PrintSurface {
public:
    bool Ok() const override { return true; }
    std::string Error() const override { return {}; }
    // The page size sets the scale the expected coordinates rest on: x is multiplied by 5 (60
    // becomes 300) and y by 3300 / 720, cut to whole dots (100 becomes 458, 130 becomes 595).
    int PageWidth() const override { return 2550; }
    int PageHeight() const override { return 3300; }
    void StartPage() override { Calls().push_back("page"); }
    void EndPage() override { Calls().push_back("end page"); }
    void SetFont(const SurfaceFont& f) override
    {
        Calls().push_back("font " + f.face + " h" + std::to_string(f.height) + " w" + std::to_string(f.width) + " " +
                          std::to_string(f.weight) + (f.underline ? " u" : "") + (f.italic ? " i" : ""));
    }
    // Fixed sizes in place of real font metrics, so no result depends on the fonts installed.
    int TextWidth(std::string_view ansi) override { return static_cast<int>(ansi.size()) * 25; }
    int TextHeight() override { return 40; }
    void DrawText(int x, int y, std::string_view ansi, int align, std::uint32_t) override
    {
        Calls().push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " + std::string(ansi) + " a" +
                          std::to_string(align));
    }
    void SetPen(int style, int width, std::uint32_t) override
    {
        Calls().push_back("pen " + std::to_string(style) + " " + std::to_string(width));
    }
    void DrawLine(int x1, int y1, int x2, int y2) override
    {
        Calls().push_back("line " + std::to_string(x1) + "," + std::to_string(y1) + " " + std::to_string(x2) + "," +
                          std::to_string(y2));
    }
    void DrawRect(int l, int t, int r, int b, bool outline, bool fill, std::uint32_t colour) override
    {
        Calls().push_back("rect " + std::to_string(l) + "," + std::to_string(t) + " " + std::to_string(r) + "," +
                          std::to_string(b) + (outline ? " outline" : "") +
                          (fill ? " fill " + std::to_string(colour) : ""));
    }
    void EndDocument() override { Calls().push_back("end"); }
};

std::unique_ptr<PrintSurface> Recording(const std::string&, const std::string&)
{
    return std::make_unique<RecordingSurface>();
}

TEST(DriverPort, FontsLinesAndBoxesOnTheDevice)
{
    SetPrintSurfaceFactory(&Recording);
    struct Case {
        const char* what;
        std::uint16_t laserMode;
        std::function<void(WindowsDriverPort&)> draw;
        std::vector<std::string> calls;
    };
    const Rect box{100, 100, 160, 130};
    const Case cases[] = {
        {"text mode: every font 10 units high",
         0,
         [](WindowsDriverPort& p) {
             // Fonts 16 and 0 differ in face, width and weight, but both come out 50 high.
             p.SelectFont(16);
             p.SelectFont(0);
         },
         {"font Times New Roman h50 w0 700", "font Courier h50 w27 400"}},
        {"laser mode: points, compressed width and height",
         1,
         [](WindowsDriverPort& p) {
             // The same font 16 is 75 high here. Font 2 lowers Courier from 40 to 30 and narrows
             // it from 27 to 13, while font 4 keeps the size of font 0 and adds the underline.
             p.SelectFont(16);
             p.SelectFont(2);
             p.SelectFont(4);
         },
         {"font Times New Roman h75 w0 700", "font Courier h30 w13 400", "font Courier h40 w27 400 u"}},
        {"aligned text, mapped",
         1,
         [](WindowsDriverPort& p) {
             p.SelectFont(0);
             p.SetTextAlign(align_right);
             // The point is mapped but not moved for the alignment: x is 480 * 5 = 2400, and the
             // surface receives align 2 to place the text itself.
             p.DrawText(480, 100, "Total");
         },
         {"font Courier h40 w27 400", "text 2400,458 Total a2"}},
        {"a double horizontal line is two lines two units apart",
         1,
         [](WindowsDriverPort& p) {
             // The surface gets a plain pen, style 0; the device makes the double line itself, one
             // dot above and one below 458. The end goes one dot past 600, to 601.
             p.SelectPen(0, pen_style::kDouble, 1);
             p.DrawLine(60, 100, 120, 100);
             // A slanted line leaves no call in the expected list.
             p.DrawLine(0, 0, 10, 10);
         },
         {"pen 0 1", "line 300,457 601,457", "line 300,459 601,459"}},
        {"a vertical dotted line keeps its end point",
         1,
         [](WindowsDriverPort& p) {
             // y 160 maps to 733, and one dot is added so that the end point itself is drawn: 734.
             p.SelectPen(0, pen_style::kDotted, 2);
             p.DrawLine(60, 100, 60, 160);
         },
         {"pen 1 2", "line 300,458 300,734"}},
        {"boxes: outline, filled and outlined, shaded without outline",
         1,
         [&](WindowsDriverPort& p) {
             // Without a fill, the box is drawn as four separate lines, each running one dot past
             // its far corner.
             p.SelectFillBrush(0, fill_style::kNoFill);
             p.DrawBox(&box);
             p.SelectFillBrush(255, fill_style::kSolid);
             p.DrawBox(&box);
             // Shading uses a colour of its own and not the 0 passed in, and it leaves the outline
             // away.
             p.SelectFillBrush(0, fill_style::kLightGray);
             p.DrawBox(&box);
         },
         {"line 500,458 801,458", "line 800,458 800,596", "line 500,595 801,595", "line 500,458 500,596",
          "rect 500,458 800,595 outline fill 255", "rect 500,458 800,595 fill 16048352"}},
    };
    for (const Case& c : cases) {
        PrintJobOptions options;
        options.laserMode = c.laserMode;
        {
            WindowsDriverPort port(&options, "");
            ASSERT_TRUE(port.Ok());
            port.BeginJob(0);
            port.BeginPage();
            // Starting the job and the page makes calls of its own; they are thrown away so that
            // the list holds only what draw did.
            Calls().clear();
            c.draw(port);
            EXPECT_EQ(Calls(), c.calls) << c.what;
        }
    }
    // The information pass draws nothing and opens no page.
    Calls().clear();
    {
        PrintJobOptions options;
        WindowsDriverPort port(&options, "");
        // The argument 1 asks for the information pass, where the loop above passed 0 to print.
        port.BeginJob(1);
        port.BeginPage();
        port.SelectFont(0);
        port.DrawText(10, 10, "x");
        port.EndPage();
    }
    // Pen and font still reach the surface, but there is no page and no text. The port is gone by
    // now, so what it does on closing is in the list too.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"pen 0 1", "font Courier h50 w27 400", "end"}));
    SetPrintSurfaceFactory(nullptr);
}

// Returns whatever the command writes to standard output, read until the pipe ends. A pipe that
// cannot be opened gives an empty string, and the exit status is not passed on, so callers judge
// by the text alone.
std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

TEST(DriverPort, PrintsADesignedLayoutToPdf)
{
    testing::TestWindowSystem();
    if (Shell("command -v pdftotext pdftoppm").empty())
        GTEST_SKIP() << "pdftotext and pdftoppm (poppler-utils) are missing";
    SetPrintSurfaceFactory(&CreateQtPrintSurface);
    std::ifstream in(std::filesystem::path(QUILLON_SOURCE_DIR) / "data/layouts/towidt.lay", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    LayoutDocument layout;
    ASSERT_TRUE(layout.ReadLayoutText(text.str()));
    const auto pdf = TestOutput() / "driver_port_towidt.pdf";
    // A file left by an earlier run would satisfy the exists check.
    std::filesystem::remove(pdf);
    {
        PrintJobOptions options;
        options.laserMode = 1;
        options.english = 1;
        WindowsDriverPort port(&options, pdf.string());
        ASSERT_TRUE(port.Ok()) << port.Error();
        // The port has a block of its own so that it is destroyed, and whatever it writes on
        // closing is in the file, before pdftotext reads it.
        layout.PrintDocument(port);
    }
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string words = Shell("pdftotext -layout '" + pdf.string() + "' -");
    for (const char* expected : {"Identification", "Information about you", "First name", "Social insurance number",
                                 "Marital status on December 31, 1995", "Home address", "Postal code"}) {
        EXPECT_NE(words.find(expected), std::string::npos) << expected << " in:\n" << words;
    }
    EXPECT_EQ(words.find("Prénom"), std::string::npos);  // the English side only
    // 612 by 792 points is 8.5 by 11 inches; grep counts the matching lines, so the answer is a
    // single 1.
    EXPECT_EQ(Shell("pdfinfo '" + pdf.string() + "' | grep -c 'Page size: *612 x 792'"), "1\n");
    const auto png = TestOutput() / "driver_port_towidt";
    Shell("pdftoppm -png -r 75 -singlefile '" + pdf.string() + "' '" + png.string() + "'");
    EXPECT_TRUE(std::filesystem::exists(png.string() + ".png"));
    SetPrintSurfaceFactory(nullptr);
}

TEST(DriverPort, MissingPrinterIsReported)
{
    testing::TestWindowSystem();
    SetPrintSurfaceFactory(&CreateQtPrintSurface);
    const auto bad = CreateQtPrintSurface("/nonexistent-folder/x.pdf", "t");
    // A PDF writer opens its file only at the first page.
    bad->StartPage();
    // Neither call may bring the test down, although the folder does not exist and nothing can be
    // written.
    bad->EndDocument();
    EXPECT_FALSE(std::filesystem::exists("/nonexistent-folder/x.pdf"));
    EXPECT_EQ(InstalledFamilyFor("Arial"), "Liberation Sans");
    EXPECT_EQ(InstalledFamilyFor("Courier"), "Liberation Mono");
    EXPECT_EQ(InstalledFamilyFor("Times New Roman"), "Liberation Serif");
    SetPrintSurfaceFactory(nullptr);
}

TEST(ProgressWindow, PercentageCancelAndPicture)
{
    testing::TestWindowSystem();
    SetProgressDisplayFactory(&CreateQtProgressDisplay);
    auto* window = new ProgressWindow;
    SetProgressMessage(window, "Sending the fonts to the printer...");  // before opening: kept for the window
    OpenProgress(window, nullptr, 1, 100);
    QWidget* widget = ProgressDisplayWidget(window->display());
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->windowTitle(), "Progress");
    // The percentage is the second label in the window, so this depends on the order in which the
    // display creates its labels.
    auto* percentage = widget->findChildren<QLabel*>().at(1);
    struct Step {
        std::uint32_t value;
        const char* shown;
    };
    // The label changes only when the tens of the percentage change: 9 is still in the tens of 0,
    // 19 enters the next ten and shows as 19%, 20 shows at once, and 29 stays at 20%.
    const Step steps[] = {{5, "0%"}, {9, "0%"}, {19, "19%"}, {20, "20%"}, {29, "20%"}, {64, "64%"}};
    for (const Step& s : steps) {
        SetProgress(window, s.value);
        EXPECT_EQ(percentage->text().toStdString(), s.shown) << s.value;
    }
    auto* cancel = widget->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isVisible());
    widget->grab().save(QString::fromStdString((TestOutput() / "progress_window.png").string()));
    widget->close();  // the close box does nothing
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(EnableProgressCancel(window, 0), 1);
    EXPECT_FALSE(cancel->isVisible());
    window->OnCancel();  // not allowed: not counted
    EXPECT_EQ(window->cancelled, 0);
    EnableProgressCancel(window, 1);
    cancel->click();
    cancel->click();
    EXPECT_EQ(window->cancelled, 1);
    // The label still reads 64%, so the 0% below shows that it was redrawn and that no division by
    // zero took place.
    SetProgressTotal(window, 0);
    SetProgress(window, 100);  // a total of 0 shows 0 %
    EXPECT_EQ(percentage->text().toStdString(), "0%");
    CloseProgress(window);
    SetProgressDisplayFactory(nullptr);
}

}  // namespace
}  // namespace quillon
