// A 40,000-dollar Ontario employment return entered by script and printed
// to PDF through the desktop's printing: the text read back with pdftotext
// shows the forms in print order with their figures; the pages are left
// as pictures in the test output folder.
#include "assembly/install_program.h"
#include "platform/qt_printing.h"
#include "printing/devices/print_job_options.h"
#include "engine/rule_cells.h"
#include "tests/platform/qt_test_app.h"
#include "tests/support/script_fixture.h"

#include <cstdio>
#include <filesystem>

namespace quillon {
namespace {

namespace fs = std::filesystem;

std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

TEST(PrintJobPdf, OntarioEmploymentReturnPrintsItsFormsInOrder)
{
    testing::TestWindowSystem();
    if (Shell("command -v pdftotext pdftoppm").empty())
        GTEST_SKIP() << "pdftotext and pdftoppm (poppler-utils) are missing";
    InstallProgram();
    SetPrintSurfaceFactory(&CreateQtPrintSurface);
    PrintJobOptions& defaults = DefaultPrintJobOptions();
    defaults.override = 1;
    defaults.overrideDate = DayNumberOfDate(1996, 4, 15).value_or(0);
    const fs::path output = fs::path(QUILLON_RUNTIME_DIR).parent_path() / "test-output";
    const fs::path dir = fs::temp_directory_path() / "quillon-print-pdf";
    fs::remove_all(dir);
    fs::create_directories(dir);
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
    // The forms that apply, in the print list's order: the jacket's four
    // pages, the worksheet of its page 3-4, Schedule 1, the Ontario tax and
    // the tax-credits worksheet; a page's figures on that page.
    EXPECT_EQ(Shell("pdfinfo '" + pdf.string() + "' | sed -n 's/^Pages: *//p'"), "10\n");
    struct Page {
        int number;
        std::vector<const char*> words;
    };
    const Page pages[] = {
        {1, {"T1 GENERAL 1995", "Last name", "Tremblay", "First name", "Marie", "046-454-286", "40,000.00"}},
        {2, {"Net income and taxable income", "40,000.00"}},
        {3, {"Non-refundable tax credits", "6,456.00", "1,446.11"}},
        {4, {"Summary of tax and credits", "6,479.20", "3,648.48", "8,000.00", "Balance owing", "2,127.68"}},
        {5, {"T1-1995,", "Marie Tremblay", "SIN: 046-454-286", "Jacket page 4 - Return, refund or balance owing"}},
        {7, {"Schedule 1 - Federal Tax Calculation", "40,000.00", "6,479.20"}},
        {8, {"Ontario Tax Calculation (1995)", "3,648.48"}},
        {9, {"Transcript - Transcript of the return"}},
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
    Shell("pdftoppm -png -r 60 '" + pdf.string() + "' '" + (output / "print_job_ontario").string() + "'");
    EXPECT_TRUE(fs::exists(output / "print_job_ontario-01.png"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace quillon
