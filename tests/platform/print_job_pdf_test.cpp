// A 40,000-dollar Ontario employment return entered by script and printed
// to PDF through the desktop's printing: the text read back with pdftotext
// shows the forms in print order with their figures, the return's numbered
// lines each once with its amount (also with a T5 slip and a donation);
// the pages are left as pictures in the test output folder. Every output of
// a return is made for its owner alone.
#include "assembly/install_program.h"
#include "core/document/engine_hooks.h"
#include "core/model/form_registry.h"
#include "engine/calc_table.h"
#include "platform/qt_printing.h"
#include "printing/devices/print_job_options.h"
#include "engine/rule_cells.h"
#include "tests/platform/qt_test_app.h"
#include "tests/support/script_fixture.h"
#include "tests/support/script_tool.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <unistd.h>

namespace quillon {
namespace {

namespace fs = std::filesystem;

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

// Every word of the PDF (of one page, or of all when page is 0) lies inside
// the printable area of a letter page, a quarter inch (18 points) in from
// each edge of 612 x 792 points.
void ExpectInsideThePrintableArea(const fs::path& pdf, int page = 0)
{
    for (const testing::PdfWord& word : testing::PdfWords(pdf)) {
        if (page != 0 && word.page != page) continue;
        EXPECT_TRUE(word.xMin >= 18.0 && word.yMin >= 18.0 && word.xMax <= 594.0 && word.yMax <= 774.0)
            << "page " << word.page << ": \"" << word.text << "\" at " << word.xMin << "," << word.yMin << " - "
            << word.xMax << "," << word.yMax;
    }
}

// A new empty folder of this process for a test's files.
fs::path FreshFolder(const std::string& name)
{
    const fs::path dir = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The lines of one page as pdftotext -layout lays them out.
std::vector<std::string> PageLines(const fs::path& pdf, int page)
{
    const std::string n = std::to_string(page);
    std::istringstream text(Shell("pdftotext -f " + n + " -l " + n + " -layout '" + pdf.string() + "' -"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

// A numbered line of the return's four pages and its amount as printed.
struct Amount {
    int page;
    std::string line;
    std::string amount;
};

// Every numbered line of pages 1 to 4 that carries an amount other than
// 0.00 stands once on its page, with its number at both ends of the row and
// its amount, and no other numbered line carries one.
void ExpectNumberedLines(const fs::path& pdf, const std::vector<Amount>& amounts)
{
    const std::regex numbered(R"re(^(\d{3}) .* (\d{3}) +([\d,]+\.\d\d)$)re");
    std::vector<Amount> printed;
    for (int page = 1; page <= 4; ++page) {
        for (const std::string& line : PageLines(pdf, page)) {
            std::smatch m;
            if (std::regex_search(line, m, numbered) && m[3] != "0.00") {
                EXPECT_EQ(m[1], m[2]) << "page " << page << ": " << line;
                printed.push_back({page, m[1], m[3]});
            }
        }
    }
    const auto same = [](const Amount& a, const Amount& b) {
        return a.page == b.page && a.line == b.line && a.amount == b.amount;
    };
    for (const Amount& want : amounts) {
        EXPECT_EQ(std::count_if(printed.begin(), printed.end(), [&](const Amount& a) { return same(a, want); }), 1)
            << "page " << want.page << " line " << want.line << " " << want.amount;
    }
    for (const Amount& got : printed) {
        EXPECT_TRUE(std::any_of(amounts.begin(), amounts.end(), [&](const Amount& a) { return same(a, got); }))
            << "page " << got.page << " line " << got.line << " shows " << got.amount;
    }
}

// The whole program is installed for each test and taken down after it, so
// that the tests after these meet no routine of the program's forms.
class PrintJobPdf : public ::testing::Test {
protected:
    void TearDown() override
    {
        ResetCalcTable();
        UninstallFormRoutines();
        ResetEngineHooks();
    }
};

TEST_F(PrintJobPdf, OntarioEmploymentReturnPrintsItsFormsInOrder)
{
    testing::TestWindowSystem();
    if (Shell("command -v pdftotext pdftoppm").empty())
        GTEST_SKIP() << "pdftotext and pdftoppm (poppler-utils) are missing";
    InstallProgram();
    SetPrintSurfaceFactory(&CreateQtPrintSurface);
    PrintJobOptions& defaults = DefaultPrintJobOptions();
    defaults.override = 1;
    defaults.overrideDate = DayNumberOfDate(1996, 4, 15).value_or(0);
    const fs::path output = quillon::testing::OutputFolder();
    const fs::path dir = FreshFolder("quillon-print-pdf");
    fs::create_directories(output);
    const auto outcome = test_support::RunScriptText(
        test_support::OntarioEmployeeScript("Marie", "Tremblay") + "print ontario.pdf\n", dir.string());
    SetPrintSurfaceFactory(nullptr);
    ResetPrintJobDefaults();
    defaults.english = 1;
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const fs::path pdf = dir / "ontario.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    fs::copy_file(pdf, output / "print_job_ontario.pdf", fs::copy_options::overwrite_existing);
    // The forms that apply, in the print list's order: the return's four
    // pages, Schedule 1, the instalments for 1996 (its net tax owing is
    // filled: 10,127.68 - 8,000.00 = 2,127.68), the Ontario tax and the
    // transcript's first page; a page's figures on that page. Every form
    // takes the sheets its lines need, and no more: the jacket's page of
    // notes and the transcript's second page hold no figure of this return
    // and are left out.
    EXPECT_EQ(Shell("pdfinfo '" + pdf.string() + "' | sed -n 's/^Pages: *//p'"), "8\n");
    struct Page {
        int number;
        std::vector<const char*> words;
    };
    const Page pages[] = {
        {1, {"T1 GENERAL 1995", "Last name", "Tremblay", "First name", "Marie", "130-692-544", "40,000.00"}},
        {2, {"Net income", "40,000.00"}},
        {3, {"Taxable income and non-refundable tax credits", "6,456.00", "1,446.11"}},
        {4, {"Summary of tax and credits", "6,479.20", "3,648.48", "8,000.00", "Balance owing", "2,127.68"}},
        {5, {"Schedule 1 - Federal Tax Calculation", "40,000.00", "6,479.20"}},
        {6, {"Instalment Payments for 1996", "2,127.68"}},
        {7, {"Ontario Tax Calculation (1995)", "3,648.48"}},
        {8, {"Transcript - Transcript of the return"}},
    };
    for (const Page& page : pages) {
        const std::string n = std::to_string(page.number);
        const std::string words = Shell("pdftotext -f " + n + " -l " + n + " -layout '" + pdf.string() + "' -");
        std::size_t at = 0;
        for (const char* word : page.words) {
            const std::size_t found = words.find(word, at);
            EXPECT_NE(found, std::string::npos) << "page " << n << ": " << word << " in:\n" << words;
            at = found == std::string::npos ? at : found;
        }
    }
    // The return's four pages, worked by hand for 40,000.00 of employment
    // income, 850.50 of CPP, 1,200.00 of UI premiums and 8,000.00 of tax
    // deducted: no deductions, so 150, 234, 236 and 260 are 40,000.00; the
    // credit amounts 6,456.00 + 850.50 + 1,200.00 = 8,506.50 at 17 % give
    // 350 = 1,446.11; Schedule 1: 5,030.00 + 26 % of (40,000 - 29,590) =
    // 7,736.60, less 1,446.11 = 400 6,290.49; surtax 3 % of it = 419 188.71;
    // 420 = 6,479.20; Ontario 58 % of 6,290.49 = 428 3,648.48; 435 =
    // 10,127.68; 437 = 482 = 8,000.00; 485 = 10,127.68 - 8,000.00 = 2,127.68.
    ExpectNumberedLines(
        pdf, {
                 {1, "101", "40,000.00"}, {1, "150", "40,000.00"}, {2, "150", "40,000.00"}, {2, "234", "40,000.00"},
                 {2, "236", "40,000.00"}, {3, "236", "40,000.00"}, {3, "260", "40,000.00"}, {3, "300", "6,456.00"},
                 {3, "308", "850.50"},    {3, "312", "1,200.00"},  {3, "350", "1,446.11"},  {4, "400", "6,290.49"},
                 {4, "419", "188.71"},    {4, "420", "6,479.20"},  {4, "428", "3,648.48"},  {4, "435", "10,127.68"},
                 {4, "437", "8,000.00"},  {4, "482", "8,000.00"},  {4, "485", "2,127.68"},
             });
    ExpectInsideThePrintableArea(pdf);
    Shell("pdftoppm -png -r 60 '" + pdf.string() + "' '" + (output / "print_job_ontario").string() + "'");
    EXPECT_TRUE(fs::exists(output / "print_job_ontario-1.png"));  // eight pages: one digit
    fs::remove_all(dir);
}

// The reference employee with a T5 slip of 250.00 of interest (box 13) and
// 300.00 of charitable donations in box 46 of the T4, printed to PDF: the
// return's numbered lines each once with its amount. Worked by hand: line
// 121 250.00, total and net income 40,250.00; the credit amounts 8,506.50
// at 17 % = 1,446.11, donations 300.00 (under 20 % of net income): 17 % of
// 200.00 + 29 % of 100.00 = 63.00, line 350 = 1,509.11; Schedule 1:
// 5,030.00 + 26 % of 10,660.00 = 7,801.60, less 1,509.11 = 400 6,292.49;
// surtax 3 % = 419 188.77; 420 = 6,481.26; Ontario 58 % of 6,292.49 = 428
// 3,649.64; 435 = 10,130.90; 485 = 10,130.90 - 8,000.00 = 2,130.90.
TEST_F(PrintJobPdf, TheReferenceReturnWithInterestAndADonationPrintsEachLineOnce)
{
    testing::TestWindowSystem();
    if (Shell("command -v pdftotext").empty()) GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
    InstallProgram();
    const fs::path dir = FreshFolder("quillon-print-reference");
    SetPrintSurfaceFactory(&CreateQtPrintSurface);
    const auto outcome = test_support::RunScriptText(test_support::OntarioEmployeeScript("Marie", "Tremblay") +
                                                         "set toatsc.22 300\n"
                                                         "copy toatsg 1\n"
                                                         "set toatsg.6 250\n"
                                                         "recalc\n"
                                                         "print reference.pdf\n",
                                                     dir.string());
    SetPrintSurfaceFactory(nullptr);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const fs::path pdf = dir / "reference.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    fs::copy_file(pdf, quillon::testing::OutputFolder() / "print_job_reference.pdf",
                  fs::copy_options::overwrite_existing);
    ExpectNumberedLines(
        pdf, {
                 {1, "101", "40,000.00"}, {1, "121", "250.00"},    {1, "150", "40,250.00"}, {2, "150", "40,250.00"},
                 {2, "234", "40,250.00"}, {2, "236", "40,250.00"}, {3, "236", "40,250.00"}, {3, "260", "40,250.00"},
                 {3, "300", "6,456.00"},  {3, "308", "850.50"},    {3, "312", "1,200.00"},  {3, "340", "300.00"},
                 {3, "350", "1,509.11"},  {4, "400", "6,292.49"},  {4, "419", "188.77"},    {4, "420", "6,481.26"},
                 {4, "428", "3,649.64"},  {4, "435", "10,130.90"}, {4, "437", "8,000.00"},  {4, "482", "8,000.00"},
                 {4, "485", "2,130.90"},
             });
    fs::remove_all(dir);
}

// The reference employee with two employment slips, a pension slip, interest
// and donations, printed to PDF and to PCL in each language. A form that
// runs to more pages heads each with the identification lines: the
// "T1-1995," line, the client's name and SIN ("NAS" in French), then the
// form's title and label. The pension slip's form is one page (box 16 holds
// the 2,400.00 pension), so it carries none and no page is left holding
// only those lines. No page is blank, and no PCL text stands above the top
// margin.
TEST_F(PrintJobPdf, StampedPagesShowTheirTitleAndNoPageIsBlank)
{
    testing::TestWindowSystem();
    if (Shell("command -v pdftotext").empty()) GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
    InstallProgram();
    std::ifstream in(fs::path(QUILLON_SOURCE_DIR) / "tests" / "data" / "reference_returns" / "single_employee.txt");
    std::string script;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("save", 0) != 0) script += line + "\n";
    }
    struct Case {
        const char* language;
        const char* sin;
    };
    for (const Case c : {Case{"en", "SIN:"}, Case{"fr", "NAS:"}}) {
        SCOPED_TRACE(c.language);
        const fs::path dir = FreshFolder("quillon-print-stamped");
        SetPrintSurfaceFactory(&CreateQtPrintSurface);
        const auto outcome = test_support::RunScriptText(script + "recalc\nprint employee.pdf\nprint employee.pcl\n",
                                                         dir.string(), c.language);
        SetPrintSurfaceFactory(nullptr);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        const fs::path pdf = dir / "employee.pdf";
        ASSERT_TRUE(fs::exists(pdf));

        const int pages = std::stoi(Shell("pdfinfo '" + pdf.string() + "' | sed -n 's/^Pages: *//p'"));
        int stamped = 0;
        int pensionSlips = 0;
        for (int page = 1; page <= pages; ++page) {
            const std::string n = std::to_string(page);
            std::vector<std::string> lines;  // the page's text lines, blank ones left out
            for (const std::string& line : PageLines(pdf, page)) {
                if (line.find_first_not_of(" \f") != std::string::npos) lines.push_back(line);
            }
            const bool identified = !lines.empty() && lines[0].find("T1-1995,") != std::string::npos;
            const bool pensionSlip = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
                return line.find("T4A - ") != std::string::npos;
            });
            if (pensionSlip) {
                ++pensionSlips;
                // The slip's boxes stand side by side: box 16's amount is the
                // first thing after its number on its line.
                EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                        [](const std::string& line) {
                                            for (std::size_t box = line.find("16 "); box != std::string::npos;
                                                 box = line.find("16 ", box + 1)) {
                                                if (box > 0 && line[box - 1] != ' ') continue;
                                                const std::size_t amount = line.find_first_not_of(' ', box + 2);
                                                if (amount != std::string::npos &&
                                                    line.compare(amount, 8, "2,400.00") == 0)
                                                    return true;
                                            }
                                            return false;
                                        }))
                    << "page " << n << ": the pension of box 16";
            }
            if (!identified) {
                EXPECT_FALSE(lines.empty()) << "page " << n << " is blank";
                continue;
            }
            ++stamped;
            ASSERT_GE(lines.size(), 3u) << "page " << n;
            EXPECT_NE(lines[1].find(c.sin), std::string::npos) << "page " << n << ": " << lines[1];
            // The title line ends with the form's label as the forms
            // manager lists it: only Schedule 9, for the donations of the
            // T4 slip's box 46, takes more than one page.
            EXPECT_TRUE(lines[2].ends_with(" Schedule 9") || lines[2].ends_with(" Annexe 9"))
                << "page " << n << ": the title line is missing: " << lines[2];
            EXPECT_GT(lines.size(), 3u) << "page " << n << " holds only its identification lines";
        }
        EXPECT_EQ(pensionSlips, 1) << "the one page of the pension slip's form";
        EXPECT_EQ(stamped, 2) << "Schedule 9's two pages, and no one-page form, carry identification lines";

        // PCL: every text is placed at a vertical position (ESC & a # V, in
        // decipoints below the top margin) at least a 10-point line down.
        std::ifstream pclFile(dir / "employee.pcl", std::ios::binary);
        const std::string pcl((std::istreambuf_iterator<char>(pclFile)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(pcl.empty());
        const std::regex position("\x1b&a(\\d+)h(\\d+)V([^\x1b])");
        for (auto it = std::sregex_iterator(pcl.begin(), pcl.end(), position); it != std::sregex_iterator(); ++it) {
            const auto at = pcl.begin() + it->position(0);
            const auto page = 1 + std::count(pcl.begin(), at, '\f');
            EXPECT_GE(std::stoi((*it)[2]), 100) << "PCL page " << page << ": text at " << (*it)[2] << " decipoints";
        }
        fs::remove_all(dir);
    }
}

// A single Ontario tenant born in 1965, $24,000 of employment income and
// nothing else, $12,000 of rent on Schedule 5 with the Ontario claim
// ticked, $1,000 paid into an OHOSP and $300 given to Ontario parties. By
// hand: basic federal tax 17% x 24,000 - 17% x 6,456 = 2,982.48; Ontario
// tax 58% = 1,729.84, no surtax, the reduction 3 x 205 - 2 x 1,729.84 nil.
// Property tax credit: occupancy cost 20% x 12,000 = 2,400; 250 of it up
// to the limit + 10% of it 240 = 490. Sales tax credit: 100 for the
// taxpayer alone. Family income 24,000 - 4,000 = 20,000 x 2% = 400 off the
// 590: 190. OHOSP: the rate 25% - 1.25% x (24,000 - 20,000) / 1,000 = 20%
// of 1,000 = 200. Political: 75% x 200 + 50% x 100 = 200, under the tax
// left (1,729.84 - 190 = 1,539.84). Line 479: 190 + 200 + 200 = 590.00.
// The worksheet prints on one page, every line with its figure and the
// total last.
TEST_F(PrintJobPdf, OntarioCreditsOfATenantPrintWholeOnTheirPage)
{
    testing::TestWindowSystem();
    if (Shell("command -v pdftotext").empty()) GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
    InstallProgram();
    const fs::path dir = FreshFolder("quillon-print-ontario-credits");
    SetPrintSurfaceFactory(&CreateQtPrintSurface);
    const auto outcome = test_support::RunScriptText(
        "new\n"
        "set towidt.9 Anne\n"
        "set towidt.8 Lavoie\n"
        "set towidt.5 130692544\n"
        "set towidt.26 5\n"
        "set towidt.31 5\n"
        "set towidt.89 1965-03-01\n"
        "copy toatsc 1\n"
        "set toatsc.4 24000\n"
        "set towdep.292 12000\n"
        "set towdep.243 X\n"
        "set towcre.36 1000\n"
        "set towcre.46 300\n"
        "recalc\n"
        "print credits.pdf\n",
        dir.string());
    SetPrintSurfaceFactory(nullptr);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const fs::path pdf = dir / "credits.pdf";
    ASSERT_TRUE(fs::exists(pdf));

    const int pages = std::stoi(Shell("pdfinfo '" + pdf.string() + "' | sed -n 's/^Pages: *//p'"));
    int page = 0;
    std::vector<std::string> lines;
    for (int p = 1; p <= pages && page == 0; ++p) {
        const std::vector<std::string> read = PageLines(pdf, p);
        for (const std::string& line : read) {
            if (line.find("Ontario Tax Credits (1995)") != std::string::npos) {
                page = p;
                lines = read;
                break;
            }
        }
    }
    ASSERT_NE(page, 0) << "no page of the Ontario tax credits";
    const struct {
        const char* label;
        const char* amount;
    } expected[] = {
        {"Rent paid (typed on Schedule 5)", "12,000.00"},
        {"Property tax paid (typed on Schedule 5)", "0.00"},
        {"20% of the rent paid", "2,400.00"},
        {"Occupancy cost (20% of rent, property tax, residence)", "2,400.00"},
        {"Limit ($250, or $500 at 65 or older)", "250.00"},
        {"Occupancy cost up to the limit", "250.00"},
        {"10% of the occupancy cost", "240.00"},
        {"Property tax credit", "490.00"},
        {"Yourself ($100)", "100.00"},
        {"Your spouse ($100)", "0.00"},
        {"Sales tax credit", "100.00"},
        {"Total of the credits", "590.00"},
        {"Family income", "24,000.00"},
        {"Family income over the threshold", "20,000.00"},
        {"Reduction rate (2%, or 4% at 65 or older)", "2"},
        {"Reduction", "400.00"},
        {"Property and sales tax credits (at most $1,000)", "190.00"},
        {"Eligible for the OHOSP credit (Y or N)", "Y"},
        {"Your OHOSP contributions (at most $2,000)", "1,000.00"},
        {"Credit rate (25%, nil at an income of $40,000)", "20.00"},
        {"OHOSP credit", "200.00"},
        {"Ontario political contributions", "300.00"},
        {"75% of the first $200", "150.00"},
        {"50% of the next $600", "50.00"},
        {"Credit on the contributions (at most $750)", "200.00"},
        {"Net Ontario tax", "1,729.84"},
        {"Ontario tax less those credits", "1,539.84"},
        {"Political contribution tax credit", "200.00"},
        {"Ontario tax credits (to line 479)", "590.00"},
    };
    // In the form's order, each label on a line of its own that ends with
    // its figure.
    std::size_t at = 0;
    for (const auto& e : expected) {
        const std::size_t from = at;
        for (; at < lines.size(); ++at) {
            const std::string& line = lines[at];
            const std::size_t start = line.find_first_not_of(' ');
            const std::size_t end = line.find_last_not_of(' ');
            if (start == std::string::npos || line.compare(start, std::strlen(e.label), e.label) != 0) continue;
            const std::string after = line.substr(start + std::strlen(e.label), end + 1 - start - std::strlen(e.label));
            if (after.find_first_not_of(' ') == std::string::npos) continue;  // a section's heading
            if (after.substr(after.find_first_not_of(' ')) == e.amount) break;
        }
        EXPECT_LT(at, lines.size()) << "page " << page << ": " << e.label << " " << e.amount;
        if (at == lines.size())
            at = from;
        else
            ++at;
    }
    // Nothing of the page is cut off.
    ExpectInsideThePrintableArea(pdf, page);
    const fs::path output = quillon::testing::OutputFolder();
    fs::create_directories(output);
    const std::string n = std::to_string(page);
    Shell("pdftoppm -f " + n + " -l " + n + " -singlefile -png -r 60 '" + pdf.string() + "' '" +
          (output / "print_job_ontario_credits").string() + "'");
    fs::remove_all(dir);
}

// Every file a script writes from a return carries the client's data and
// is made for its owner alone (0600), like the client file itself, under
// the usual umask that leaves other files readable by everyone.
TEST_F(PrintJobPdf, EveryOutputOfAReturnIsItsOwnersAlone)
{
    testing::TestWindowSystem();
    InstallProgram();
    SetPrintSurfaceFactory(&CreateQtPrintSurface);
    const mode_t previous = ::umask(022);
    const fs::path dir = FreshFolder("quillon-output-modes");
    const std::vector<std::string> outputs = {"save client.95", "print return.pdf", "print return.pcl",
                                              "letter letter.txt", "letter letter.pdf"};
    std::string script = test_support::OntarioEmployeeScript("Marie", "Tremblay");
    for (const std::string& output : outputs) {
        const std::size_t blank = output.find(' ');
        script += output.substr(0, blank) + " " + (dir / output.substr(blank + 1)).string() + "\n";
    }
    const auto outcome = test_support::RunScriptText(script, dir.string());
    ::umask(previous);
    SetPrintSurfaceFactory(nullptr);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    for (const std::string& output : outputs) {
        SCOPED_TRACE(output);
        const fs::path file = dir / output.substr(output.find(' ') + 1);
        ASSERT_TRUE(fs::exists(file));
        EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace quillon
