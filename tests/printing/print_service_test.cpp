// The print service: request and result names (letters and digits only),
// the header line of a return, a run over client files into one result
// file (a request of its own, no link written through, its print format
// required); and the export of a return's data, with its number lines.
#include "printing/jobs/print_batch.h"
#include "printing/jobs/print_job.h"
#include "printing/jobs/print_service_export.h"

#include "assembly/install_program.h"
#include "core/document/return_opener.h"
#include "core/document/print_format.h"
#include "core/document/return_document.h"
#include "printing/devices/print_job_options.h"
#include "tests/support/couple_fixture.h"
#include "tests/support/document_fixtures.h"
#include "tests/support/script_fixture.h"
#include "tests/support/scripted_message_host.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace quillon {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(PrintService, RequestAndResultNames)
{
    EXPECT_EQ(PrintServiceFileName('E', "1234567", ".tmp"), "FE123456.tmp");
    EXPECT_EQ(PrintServiceFileName('U', "A1", ".psr"), "FUA1.psr");
    // No office number gives the region's own result file.
    EXPECT_EQ(PrintServiceFileName('U', "", ".psr"), "FU.psr");
    for (const char* refused : {"../x", "a/b", "12 34", "caf\xE9"})
        EXPECT_EQ(PrintServiceFileName('E', refused, ".tmp"), "") << refused;
    EXPECT_EQ(PrintServiceFileName('/', "1234", ".tmp"), "");
}

TEST(PrintService, HeaderLine)
{
    PrintServiceJob request;
    request.office = "OFF1";
    request.client = "1234567";
    request.copies = 2;
    request.federal = true;
    request.provincial = false;
    EXPECT_EQ(PrintServiceHeader(request, true, 4, 15, 9, 5, 7, 42, 3),
              "!1OFF1  1234567  E2 0         T951      041509050700000004203\r\n");
    request.provincial = true;
    request.office = "OFFICE-NUMBER";
    EXPECT_EQ(PrintServiceHeader(request, false, 12, 1, 0, 0, 0, 0, 0).substr(0, 22), "!1OFFICE1234567  F2 2 ");
}

TEST(PrintServiceExport, NumberLinesBreakAfterSeventyCharacters)
{
    EXPECT_EQ(BreakNumberText("0071250$0081525$"), std::vector<std::string>{"0071250$0081525$"});
    std::string items;
    for (int i = 0; i < 8; ++i) items += "0101234567$";  // 11 characters an item
    // The line ends at the first non-digit after 70 characters: the
    // seventh item's "$" (the 77th character).
    const std::vector<std::string> lines = BreakNumberText(items);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], items.substr(0, 77));
    EXPECT_EQ(lines[1], items.substr(77));
}

class PrintServiceRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The umask most desktops have: a file made without a mode of its
        // own is readable by everyone.
        umask_ = ::umask(022);
        dir_ = fs::temp_directory_path() /
               ("quillon-service-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        InstallProgram();
        settings_.clientsDirectory = dir_.string();
        settings_.fmtsDirectory = (fs::path(QUILLON_RUNTIME_DIR) / "fmts").string();
        settings_.formsDatabasePath = (fs::path(QUILLON_RUNTIME_DIR) / "frms.db").string();
    }
    void TearDown() override
    {
        ::umask(umask_);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::string SaveClient(const std::string& last)
    {
        const std::string path = (dir_ / (last + ".c95")).string();
        const auto outcome = test_support::RunScriptText("new\nset towidt.9 Marie\nset towidt.8 " + last +
                                                             "\nset towidt.31 5\ncopy toatsc 1\nset toatsc.4 40000\n"
                                                             "set toatsc.9 8000\nrecalc\nsave " +
                                                             path + "\n",
                                                         dir_.string());
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        return path;
    }
    // Office 77, client 1234567, region E (the default): request
    // FE123456.tmp and result FE77.psr in the test's folder.
    PrintServiceJob Request(std::vector<std::string> files) const
    {
        PrintServiceJob request;
        request.office = "77";
        request.client = "1234567";
        request.directory = dir_.string();
        request.files = std::move(files);
        return request;
    }
    ReturnOpener Opener()
    {
        return [this](const std::string& path) { return OpenClientReturn(host_, settings_, path); };
    }

    // "number: first argument" of every message shown, by the returns and
    // in boxes, in that order.
    std::vector<std::string> Shown(const testing::ScriptedMessageHost& boxes) const
    {
        std::vector<std::string> shown;
        for (const testing::ShownMessage& message : host_.shown)
            shown.push_back(std::to_string(message.number) + ": " + (message.args.empty() ? "" : message.args[0]));
        for (const testing::RecordedBox& box : boxes.Boxes())
            shown.push_back(std::to_string(box.index) + ": " + box.text);
        return shown;
    }

    fs::path dir_;
    testing::ScriptedHost host_;
    DocumentSettings settings_;
    mode_t umask_ = 0;
};

TEST_F(PrintServiceRun, ReturnsGoIntoOneResultFileAndTheRequestIsDeleted)
{
    PrintServiceJob request = Request({SaveClient("Arsenault"), SaveClient("Bouchard")});
    bool stopped = true;
    ASSERT_TRUE(PrintService(request, Opener(), &stopped));
    EXPECT_FALSE(stopped);
    EXPECT_TRUE(host_.shown.empty()) << "the service's print format is shipped";
    EXPECT_FALSE(fs::exists(dir_ / "FE123456.tmp"));
    // The returns' data is the client's: the result is its owner's alone.
    EXPECT_EQ(fs::status(dir_ / "FE77.psr").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    const std::string result = ReadAll(dir_ / "FE77.psr");
    std::size_t headers = 0;
    for (std::size_t at = result.find("!177    1234567  "); at != std::string::npos;
         at = result.find("!177    1234567  ", at + 1))
        ++headers;
    EXPECT_EQ(headers, 2u);
    // Each form's values as service lines after its header.
    const std::size_t second = result.find("!177", 1);
    const std::size_t first = result.find("!Awone\r\n");
    ASSERT_NE(first, std::string::npos) << result.substr(0, 400);
    EXPECT_LT(first, second);
    EXPECT_NE(result.find("!Awone\r\n", second), std::string::npos);
    EXPECT_NE(result.find("     40,000.00\r\n", first), std::string::npos);

    request.client = "../up";
    EXPECT_FALSE(PrintService(request, Opener()));
    EXPECT_FALSE(PrintServiceMode());
}

// What stands under the request's or the result's name before a run: a
// request an interrupted run left is not sent again, a link is never
// written through (a link as the request is replaced by the run's own file;
// a link as the result fails the run with message 24 naming it).
TEST_F(PrintServiceRun, StaleRequestsAndPlantedLinksAreNeverWritten)
{
    const PrintServiceJob request = Request({SaveClient("Arsenault")});
    const fs::path requestFile = dir_ / "FE123456.tmp";
    const fs::path resultFile = dir_ / "FE77.psr";
    const fs::path victim = dir_ / "victim.txt";
    struct Case {
        const char* name;
        fs::path planted;  // made a link to the victim; none: a stale request
        bool succeeds;
    };
    const Case cases[] = {
        {"stale request", {}, true},
        {"request is a link", requestFile, true},
        {"result is a link", resultFile, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::path& file : {requestFile, resultFile}) fs::remove(file);
        std::ofstream(victim, std::ios::binary) << "kept\n";
        if (c.planted.empty())
            std::ofstream(requestFile, std::ios::binary) << "!1STALE   1234567  E1 0\r\n!Awone\r\n";
        else
            fs::create_symlink(victim, c.planted);
        testing::ScriptedMessageHost boxes;
        EXPECT_EQ(PrintService(request, Opener()), c.succeeds);
        EXPECT_TRUE(ReadAll(victim) == "kept\n") << "written through the link";
        EXPECT_FALSE(fs::exists(fs::symlink_status(requestFile))) << "the request is always deleted";
        if (c.succeeds) {
            const std::string result = ReadAll(resultFile);
            EXPECT_EQ(result.find("STALE"), std::string::npos);
            EXPECT_EQ(test_support::Count(result, "!177    1234567  "), 1u) << result.substr(0, 200);
            EXPECT_FALSE(fs::is_symlink(resultFile));
        } else {
            EXPECT_TRUE(fs::is_symlink(resultFile));
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].index, 24);
        }
    }
}

// The service's print format missing or damaged: the run sends nothing and
// fails, the format named once (24: cannot be opened, 23: damaged).
TEST_F(PrintServiceRun, ARunThatCannotUseItsPrintFormatFails)
{
    const PrintServiceJob request = Request({SaveClient("Arsenault"), SaveClient("Bouchard")});
    const fs::path formats = dir_ / "fmts";
    fs::create_directories(formats);
    fs::copy_file(fs::path(settings_.fmtsDirectory) / "default.fmt", formats / "default.fmt");
    settings_.fmtsDirectory = formats.string();
    struct Case {
        const char* name;
        const char* bytes;  // of eprnserv.fmt; null: no such file
        const char* shown;
    };
    const Case cases[] = {
        {"missing", nullptr, "24: eprnserv.fmt"},
        {"damaged", "VLNFMT", "23: eprnserv.fmt"},
    };
    testing::BuiltResources resources;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes) std::ofstream(formats / "eprnserv.fmt", std::ios::binary) << c.bytes;
        host_.shown.clear();
        testing::ScriptedMessageHost boxes;
        EXPECT_FALSE(PrintService(request, Opener()));
        const std::vector<std::string> shown = Shown(boxes);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].substr(0, 4), std::string(c.shown).substr(0, 4));
        EXPECT_NE(shown[0].find("eprnserv.fmt"), std::string::npos) << shown[0];
        EXPECT_FALSE(fs::exists(dir_ / "FE77.psr"));
        EXPECT_FALSE(fs::exists(dir_ / "FE123456.tmp"));
        EXPECT_FALSE(PrintServiceMode());
    }
}

TEST_F(PrintServiceRun, ExportListsThePagesCellsAsTextAndNumberLines)
{
    auto document = OpenClientReturn(host_, settings_, SaveClient("Tremblay"));
    ASSERT_TRUE(document);
    PrintFormatTable& table = *document->printFormatTable(0);
    UsePlainPaper(table);
    const fs::path file = dir_ / "export.txt";
    ASSERT_TRUE(PrintServiceExport(file.string(), *document));
    const std::string text = ReadAll(file);
    EXPECT_EQ(text.substr(0, 25), "!1MORE_STUFF_TO_BE_ADDED\n");
    // The jacket's first page: the identification (cells of other forms
    // numbered from 800) and line 101 of the jacket itself (its cell 1).
    const std::size_t page = text.find("!A4242\n");
    ASSERT_NE(page, std::string::npos) << text.substr(0, 300);
    EXPECT_NE(text.find("800Tremblay\n", page), std::string::npos);
    EXPECT_NE(text.find("801Marie\n", page), std::string::npos);
    const std::size_t numbers = text.find("!N4242\n", page);
    ASSERT_NE(numbers, std::string::npos);
    EXPECT_NE(text.find("0014000000$", numbers), std::string::npos);
    EXPECT_EQ(text.find("!A36\n"), std::string::npos) << "the worksheet of the jacket's page 3-4 writes nothing";

    for (PrintFormatEntry& entry : table) entry.printChoice = 1;  // nothing printed
    ASSERT_TRUE(PrintServiceExport(file.string(), *document));
    EXPECT_EQ(ReadAll(file), "!1MORE_STUFF_TO_BE_ADDED\n");
    EXPECT_FALSE(PrintServiceExport((dir_ / "no-folder" / "x.txt").string(), *document));
}

}  // namespace
}  // namespace quillon
