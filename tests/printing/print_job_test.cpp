// The print job on returns entered by script: a 40,000-dollar Ontario
// employment return printed to PCL against the expected file, passes and
// group copies repeating the forms, and batch printing of several client
// files (only the records of each pass's slot, a Cancel ending the run);
// printer definition files that cannot be read print nothing.
#include "printing/jobs/print_job.h"

#include "assembly/install_program.h"
#include "core/document/return_opener.h"
#include "core/document/print_format.h"
#include "core/document/return_document.h"
#include "core/model/form_numbers.h"
#include "core/settings/ini_settings.h"
#include "core/ui/progress_window.h"
#include "engine/rule_cells.h"
#include "printing/devices/print_job_options.h"
#include "printing/jobs/print_batch.h"
#include "printing/jobs/printer_definitions.h"
#include "tests/support/couple_fixture.h"
#include "tests/support/document_fixtures.h"
#include "tests/support/script_fixture.h"
#include "tests/support/scripted_message_host.h"
#include "tests/support/script_tool.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace quillon {
namespace {

namespace fs = std::filesystem;

using test_support::Count;
using test_support::ReadAll;

fs::path TestOutput()
{
    const auto folder = quillon::testing::OutputFolder();
    fs::create_directories(folder);
    return folder;
}

class PrintJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ =
            fs::temp_directory_path() / ("quillon-print-" + std::string(test->name()) + "-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        InstallProgram();
        SetPrinterDefinitionFolder(fs::path(QUILLON_RUNTIME_DIR) / "sys_data");
        // A fixed print date, so that the output is the same every day.
        PrintJobOptions& defaults = DefaultPrintJobOptions();
        defaults.override = 1;
        defaults.overrideDate = DayNumberOfDate(1996, 4, 15).value_or(0);
        defaults.copies = 1;
        settings_.clientsDirectory = dir_.string();
        settings_.fmtsDirectory = (fs::path(QUILLON_RUNTIME_DIR) / "fmts").string();
        settings_.formsDatabasePath = (fs::path(QUILLON_RUNTIME_DIR) / "frms.db").string();
    }
    void TearDown() override
    {
        SetProgressDisplayFactory(nullptr);
        ResetPrintJobDefaults();
        DefaultPrintJobOptions().english = 1;
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::string Script(const std::string& text)
    {
        const auto outcome = test_support::RunScriptText(text, dir_.string());
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        return outcome.out;
    }
    // A client file of an Ontario employee.
    std::string SaveClient(const std::string& first, const std::string& last)
    {
        const std::string path = (dir_ / (last + ".c95")).string();
        Script(test_support::OntarioEmployeeScript(first, last) + "save " + path + "\n");
        return path;
    }
    // Each return opened with its print format on plain paper and the
    // slots on the output file.
    ReturnOpener PlainPaperOpener(const fs::path& output)
    {
        return [this, output](const std::string& path) {
            auto document = OpenClientReturn(host_, settings_, path);
            if (document) {
                UsePlainPaper(*document->printFormatTable(document->currentSide()));
                FilePrinting::PointSlotsAtFile(output.string(), false);
            }
            return document;
        };
    }

    // Print Batch of the files on plain paper into one PCL file.
    BatchResult PrintBatchTo(const fs::path& pcl, const std::vector<std::string>& files)
    {
        const FilePrinting printing(pcl.string(), false);
        return PrintBatch(files, "", PlainPaperOpener(pcl));
    }

    fs::path dir_;
    testing::ScriptedHost host_;
    DocumentSettings settings_;
};

TEST_F(PrintJobTest, OntarioEmploymentReturnToPcl)
{
    const std::string out = Script(test_support::OntarioEmployeeScript("Marie", "Tremblay") + "print ontario.pcl\n");
    EXPECT_NE(out.find("printed ontario.pcl"), std::string::npos) << out;
    const std::string pcl = ReadAll(dir_ / "ontario.pcl");
    ASSERT_FALSE(pcl.empty());
    // The jacket's four pages first, then the schedules that apply, in the
    // print list's order; the figures on them.
    std::size_t at = 0;
    for (const char* word : {"T1 GENERAL 1995", "Tremblay", "130-692-544", "40,000.00", "Net income",
                             "Taxable income and non-refundable tax credits", "Summary of tax and credits", "2,127.68",
                             "Schedule 1 - Federal Tax Calculation", "Ontario Tax Calculation (1995)", "3,648.48"}) {
        const std::size_t found = pcl.find(word, at);
        ASSERT_NE(found, std::string::npos) << word << " after offset " << at;
        at = found;
    }
    const fs::path expected = fs::path(QUILLON_SOURCE_DIR) / "tests/data/printing/ontario_40000.pcl";
    if (pcl != ReadAll(expected)) {
        std::ofstream(TestOutput() / "ontario_40000.pcl", std::ios::binary) << pcl;
        ADD_FAILURE() << "the PCL differs from " << expected << "; the output is in test-output/ontario_40000.pcl";
    }
}

// Printed in French, the pages come in French while the program itself
// stays in English. (The identification lines of long forms, with their
// "NAS: " label, are read back from a printed return in both languages in
// the PDF print tests.)
TEST_F(PrintJobTest, TheReturnPrintsInTheLanguageOfThePrint)
{
    const std::string file = SaveClient("Marie", "Tremblay");
    auto document = OpenClientReturn(host_, settings_, file);
    ASSERT_TRUE(document);
    const fs::path pcl = dir_ / "francais.pcl";
    ASSERT_EQ(PrintReturnToFile(*document, pcl.string(), false), "");
    const std::string bytes = ReadAll(pcl);
    EXPECT_NE(bytes.find("1995 - D"), std::string::npos) << "the French title of the jacket";
    EXPECT_NE(bytes.find("2,127.68"), std::string::npos) << "the balance owing";
    EXPECT_EQ(bytes.find("Income Tax and Benefit Return"), std::string::npos);
    EXPECT_EQ(bytes.find("SIN: "), std::string::npos);
    EXPECT_FALSE(CurrentOptions().UseFrench());
}

TEST_F(PrintJobTest, PassesTimesGroupCopiesRepeatTheForms)
{
    const std::string file = SaveClient("Marie", "Tremblay");
    const std::string title = "Schedule 1 - Federal Tax Calculation";
    struct Case {
        int passes;
        int groupCopies;
    };
    std::size_t once = 0;
    for (const Case& k : {Case{1, 1}, Case{2, 1}, Case{1, 3}, Case{2, 3}}) {
        auto document = OpenClientReturn(host_, settings_, file);
        ASSERT_TRUE(document);
        (*document->printFormatTable(0))[259].copies = static_cast<std::uint8_t>(k.groupCopies);
        DefaultPrintJobOptions().copies = static_cast<std::uint8_t>(k.passes);
        const fs::path pcl = dir_ / "copies.pcl";
        ASSERT_EQ(PrintReturnToFile(*document, pcl.string(), true), "");
        const std::string bytes = ReadAll(pcl);
        if (once == 0) once = Count(bytes, title);
        ASSERT_GT(once, 0u);
        EXPECT_EQ(Count(bytes, title), once * static_cast<std::size_t>(k.passes * k.groupCopies))
            << k.passes << " passes, " << k.groupCopies << " copies of the group";
        EXPECT_EQ(Count(bytes, "T1 GENERAL 1995"), static_cast<std::size_t>(k.passes)) << "the jacket once a pass";
    }
}

TEST_F(PrintJobTest, BatchPrintsEachFileOnlyInThePassOfItsSlot)
{
    const std::vector<std::string> files = {SaveClient("Anne", "Arsenault"), dir_.string() + "/missing.c95",
                                            SaveClient("Bruno", "Bouchard"), SaveClient("Chloe", "Cormier")};
    const fs::path pcl = dir_ / "batch.pcl";
    const BatchResult result = PrintBatchTo(pcl, files);
    EXPECT_FALSE(result.stopped);
    // Passes 3, 4 and 5 print every return, but on plain paper only pass 4
    // (the laser's slot) has records of it: one job a return.
    EXPECT_EQ(result.printed, 3);
    EXPECT_EQ(result.unopened, 8);
    const std::string bytes = ReadAll(pcl);
    std::size_t at = 0;
    for (const char* name : {"Arsenault", "Bouchard", "Cormier"}) {
        const std::size_t found = bytes.find(name, at);
        ASSERT_NE(found, std::string::npos) << name;
        at = found;
    }
    EXPECT_EQ(Count(bytes, "T1 GENERAL 1995"), 3u);
}

// A progress window whose Cancel is pressed as the second job starts.
int g_shown = 0;
class CancellingDisplay final : public ProgressDisplay {
public:
    explicit CancellingDisplay(ProgressWindow& window) : window_(window) {}
    void Show(const ProgressWindow&) override
    {
        if (++g_shown == 2) window_.OnCancel();
    }
    void SetMessage(const std::string&) override {}
    void ShowCancel(bool) override {}
    void SetPercentage(const std::string&) override {}
    void DrawBar(std::uint32_t, std::uint32_t) override {}
    void Repaint() override {}
    void ProcessEvents() override {}
    void Close() override {}

private:
    ProgressWindow& window_;
};

TEST_F(PrintJobTest, CancelInTheProgressWindowEndsTheBatch)
{
    const std::vector<std::string> files = {SaveClient("Anne", "Arsenault"), SaveClient("Bruno", "Bouchard"),
                                            SaveClient("Chloe", "Cormier")};
    g_shown = 0;
    SetProgressDisplayFactory([](ProgressWindow& window) -> std::unique_ptr<ProgressDisplay> {
        return std::make_unique<CancellingDisplay>(window);
    });
    const fs::path pcl = dir_ / "cancelled.pcl";
    const BatchResult result = PrintBatchTo(pcl, files);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.printed, 2);
    EXPECT_EQ(g_shown, 2);
    const std::string bytes = ReadAll(pcl);
    EXPECT_NE(bytes.find("Arsenault"), std::string::npos);
    // The cancelled job stops after its first page and takes what it had
    // sent back out of the file; the third return is never printed.
    EXPECT_EQ(bytes.find("Bouchard"), std::string::npos);
    EXPECT_EQ(bytes.find("Cormier"), std::string::npos);
    EXPECT_EQ(Count(bytes, "T1 GENERAL 1995"), 1u);
    EXPECT_EQ(Count(bytes, "Ontario Tax Calculation (1995)"), 1u) << "the first return whole";
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

TEST(BatchPasses, WhichPassesPrintAReturn)
{
    PrintFormatEntry preprintedJacket{2, 0, 1, 0xFF, 1, 0}, laserJacket{2, 0, 1, 0xFF, 4, 0};
    PrintFormatEntry never{2, 0, 1, 0xFF, 2, 1}, applicable{2, 0, 1, 0xFF, 2, 0};
    struct Case {
        int pass;
        const PrintFormatEntry& jacket;
        const PrintFormatEntry& other;
        bool printed;
    };
    const Case cases[] = {
        {1, preprintedJacket, applicable, true}, {1, laserJacket, applicable, false},
        {2, laserJacket, never, true},           {2, laserJacket, applicable, false},
        {3, laserJacket, applicable, true},      {4, laserJacket, applicable, true},
        {5, laserJacket, applicable, true},      {6, laserJacket, never, true},
        {6, laserJacket, applicable, false},     {7, preprintedJacket, never, false},
        {8, preprintedJacket, never, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(PrintedInBatchPass(k.pass, k.jacket, k.other, k.other), k.printed) << "pass " << k.pass;
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

TEST_F(PrintJobTest, AFormWithoutACopyPrintsFromATemporaryOne)
{
    const std::string path = (dir_ / "empty.c95").string();
    Script("new\nset towidt.8 Roy\nrecalc\nsave " + path + "\n");
    auto document = OpenClientReturn(host_, settings_, path);
    ASSERT_TRUE(document);
    constexpr std::uint16_t kSlip = 106;  // toatsc
    FormSet& set = *document->formSet(0);
    ASSERT_EQ(CountFormCopies(kSlip, set), 0);
    UsePlainPaper(*document->printFormatTable(0));
    const fs::path pcl = dir_ / "slip.pcl";
    bool stop = false;
    {
        const FilePrinting printing(pcl.string(), false);
        PrintJobOptions options = DefaultPrintJobOptions();
        RunPrintJob(*document, kJobOneForm, kSlip, options, stop);
    }
    EXPECT_FALSE(stop);
    EXPECT_NE(ReadAll(pcl).find("T4 - Statement of Remuneration Paid (1995)"), std::string::npos);
    EXPECT_EQ(CountFormCopies(kSlip, set), 0) << "the copy made for the print is removed";
}

// The jacket's page of notes holds no figure of any return: a whole
// return leaves it out, unless its print format prints that form always,
// which prints it as the blank form it is.
TEST_F(PrintJobTest, APageWithoutAFigurePrintsOnlyWhenThePrintFormatPrintsItsFormAlways)
{
    const std::string path = SaveClient("Anne", "Roy");
    for (const std::uint8_t choice : {std::uint8_t{0}, std::uint8_t{2}}) {
        auto document = OpenClientReturn(host_, settings_, path);
        ASSERT_TRUE(document);
        PrintFormatTable& table = *document->printFormatTable(0);
        UsePlainPaper(table);
        table[forms::kToajac].printChoice = choice;
        const fs::path pcl = dir_ / ("whole" + std::to_string(choice) + ".pcl");
        bool stop = false;
        {
            const FilePrinting printing(pcl.string(), false);
            PrintJobOptions options = DefaultPrintJobOptions();
            RunPrintJob(*document, kJobWholeReturn, 0, options, stop);
        }
        const std::string printed = ReadAll(pcl);
        EXPECT_NE(printed.find("Summary of tax and credits"), std::string::npos) << int{choice};
        EXPECT_EQ(printed.find("Jacket page 4 - Return, refund or balance owing") != std::string::npos, choice == 2)
            << int{choice};
    }
}

TEST_F(PrintJobTest, AlignmentTestSendsTestLinesUntilThePaperIsAligned)
{
    const fs::path lines = dir_ / "align.txt";
    const FilePrinting printing((dir_ / "unused.pcl").string(), false);
    PrinterSlotRecord(1) = PrinterSlot{60, 5, lines.string(), ""};  // the character printer, to a file
    std::vector<AlignmentAnswer> answers;
    std::size_t asked = 0;
    SetAlignmentQuestion([&] { return answers[asked++]; });
    answers = {AlignmentAnswer::kTestLine, AlignmentAnswer::kTestLine, AlignmentAnswer::kAligned};
    EXPECT_EQ(AlignmentTest(1), 1);
    EXPECT_EQ(ReadAll(lines), "XXX\r" + std::string(18, ' ') + "XXX\r");
    asked = 0;
    answers = {AlignmentAnswer::kStop};
    EXPECT_EQ(AlignmentTest(1), 0);
    asked = 0;
    EXPECT_EQ(AlignmentTest(0), 1) << "a laser printer is not asked";
    EXPECT_EQ(asked, 0u);
    SetAlignmentQuestion(nullptr);
}

// A printer definition file that cannot be read whole: the job prints
// nothing rather than print without the printers' control strings, and the
// file is named once as damaged (message 23), however many slots print.
TEST_F(PrintJobTest, PrinterDefinitionsThatCannotBeReadPrintNothing)
{
    const std::string file = SaveClient("Marie", "Tremblay");
    const fs::path built = fs::path(QUILLON_RUNTIME_DIR) / "sys_data";
    const std::string shipped = ReadAll(built / "printdef.drv");
    ASSERT_FALSE(shipped.empty());
    struct Case {
        const char* name;
        std::string shipped;              // printdef.drv
        std::optional<std::string> user;  // printusr.drv, when there is one
        const char* named;
    };
    const Case cases[] = {
        {"cut short", shipped.substr(0, shipped.size() - 1), std::nullopt, "printdef.drv"},
        {"empty", "", std::nullopt, "printdef.drv"},
        // Definition 60, 64 bytes of body, of which one is there.
        {"user file cut short", shipped, std::string("\x3c\x00\x40\x00\x01", 5), "printusr.drv"},
    };
    testing::BuiltResources resources;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir_ / c.name;
        fs::create_directories(folder);
        std::ofstream(folder / "printdef.drv", std::ios::binary) << c.shipped;
        if (c.user) std::ofstream(folder / "printusr.drv", std::ios::binary) << *c.user;
        SetPrinterDefinitionFolder(folder);
        auto document = OpenClientReturn(host_, settings_, file);
        ASSERT_TRUE(document);
        const fs::path pcl = dir_ / (std::string(c.name) + ".pcl");
        testing::ScriptedMessageHost boxes;
        EXPECT_NE(PrintReturnToFile(*document, pcl.string(), true), "");
        EXPECT_FALSE(fs::exists(pcl));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].index, 23);
        EXPECT_NE(boxes.Boxes()[0].text.find(c.named), std::string::npos) << boxes.Boxes()[0].text;
        // An earlier print in its place stays as it was, and nothing is
        // left beside it.
        const fs::path earlier = dir_ / (std::string(c.name) + " earlier.pcl");
        std::ofstream(earlier, std::ios::binary) << "an earlier print";
        EXPECT_NE(PrintReturnToFile(*document, earlier.string(), true), "");
        EXPECT_EQ(ReadAll(earlier), "an earlier print");
        for (const auto& entry : fs::directory_iterator(dir_))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
    SetPrinterDefinitionFolder(built);
}

}  // namespace
}  // namespace quillon
