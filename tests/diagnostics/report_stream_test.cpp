// The report message stream and runner: numbers become lines of the
// report's text group in the order written, the once-only writer, flags
// other than 0, reports that write nothing, the title, and the temporary
// file that lives only for one run.
#include "diagnostics/report_stream.h"

#include "core/files/data_stream.h"
#include "core/document/form_position.h"
#include "core/files/temp_files.h"
#include "tests/support/resource_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace quillon::testing {
namespace {

std::string Output(std::uint16_t form, std::string& title)
{
    FormPosition position;
    MemoryStream out("report");
    RunReport(out, form, title, position);
    return std::string(out.bytes().begin(), out.bytes().end());
}

class ReportStreamTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        InstallReportRoutine(kReviewReportForm, nullptr);
        SetFormLabelLookup({});
    }

    ResourceFixture texts{{{
        {805, 1, "Diagnostics", "Diagnostics"},
        {805, 3, "three", "trois"},
        {805, 5, "five", "cinq"},
        {805, 7, "seven", "sept"},
        {805, 9, "nine", "neuf"},
    }}};
};

TEST_F(ReportStreamTest, LinesFollowTheOrderWrittenAndTheOnceWriterSkipsNumbersAlreadyThere)
{
    InstallReportRoutine(kReviewReportForm, [](FormPosition&) -> std::int32_t {
        ReportPutCode(5, 0);
        ReportPutCode(3, 0);
        ReportPutCode(5, 0);      // a check failing twice gives two lines
        ReportPutCodeOnce(0, 3);  // written by ReportPutCode already
        ReportPutCodeOnce(0, 7);
        ReportPutCodeOnce(0, 7);
        ReportPutCode(9, 1);  // flags other than 0 write nothing
        ReportPutCodeOnce(1, 9);
        ReportPutCode(4, 0);  // a number without a text: an empty line
        ReportPutCode(3, 0);  // the once writer never blocks the plain one
        return 0;
    });
    std::string title;
    EXPECT_EQ(Output(kReviewReportForm, title), "five\nthree\nfive\nseven\n\nthree\n");
    EXPECT_EQ(title, "Diagnostics");
}

TEST_F(ReportStreamTest, WritersOutsideAReportDoNothing)
{
    EXPECT_FALSE(ReportRunning());
    ReportPutCode(5, 0);
    ReportPutCodeOnce(0, 5);
    ReportPutCodeOnce(1, 5);
    InstallReportRoutine(kReviewReportForm, [](FormPosition&) -> std::int32_t {
        EXPECT_TRUE(ReportRunning());
        return 0;
    });
    std::string title;
    EXPECT_EQ(Output(kReviewReportForm, title), "");
    EXPECT_FALSE(ReportRunning());
}

TEST_F(ReportStreamTest, EmptyReportsKeepTheirTitle)
{
    std::string title = "old";
    EXPECT_EQ(Output(kReviewReportForm, title), "");  // no routine bound
    EXPECT_EQ(title, "Diagnostics");
    SetFormLabelLookup([](std::uint16_t form) { return form == 7 ? std::string("Errors") : std::string(); });
    EXPECT_EQ(Output(kReviewReportForm, title), "");
    EXPECT_EQ(title, "");  // a report form missing from the forms manager's lists
    EXPECT_EQ(Output(7, title), "");
    EXPECT_EQ(title, "Errors");
    EXPECT_EQ(Output(200, title), "");  // not a report
    EXPECT_FALSE(InstallReportRoutine(200, nullptr));
}

TEST_F(ReportStreamTest, TheTemporaryFileLivesForOneRunAndItsLackGivesAnEmptyReport)
{
    const ScratchFolder folder;
    const std::string previous = TempFilesDirectory();
    SetTempFilesDirectory(folder.Path().string());
    InstallReportRoutine(kReviewReportForm, [](FormPosition&) -> std::int32_t {
        ReportPutCode(5, 0);
        return 0;
    });
    const std::size_t records = ProgramTempFiles().size();
    std::string title;
    EXPECT_EQ(Output(kReviewReportForm, title), "five\n");
    EXPECT_EQ(ProgramTempFiles().size(), records);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    SetTempFilesDirectory((folder.Path() / "missing").string());
    EXPECT_EQ(Output(kReviewReportForm, title), "");
    EXPECT_EQ(title, "Diagnostics");
    EXPECT_EQ(ProgramTempFiles().size(), records);
    SetTempFilesDirectory(previous);
}

}  // namespace
}  // namespace quillon::testing
