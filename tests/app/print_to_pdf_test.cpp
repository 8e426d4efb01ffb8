// Printing from the window on a computer without a printer, with the
// program's default print settings, in English and in French: Print Return
// and the client letter's Print Form each offer a PDF file named after the
// client file (the letter's by its form too), a file there already is
// replaced only after a question, and a message says where the printout
// went.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/model/form_registry.h"
#include "core/ui/menu_commands.h"
#include "platform/letter_window.h"
#include "platform/qt_printing.h"
#include "printing/devices/print_job_options.h"
#include "tests/app/app_fixture.h"
#include "tests/app/form_view_fixture.h"
#include "tests/support/script_tool.h"
#include "views/form_view.h"
#include "views/print_views.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

constexpr int kReplaceQuestion = 111;
constexpr int kPrintedInto = 112;

class PrintToPdfTest : public testing::BilingualFormViewFixture {
protected:
    // The program runs in its built tree, where it finds its printer
    // definitions and letter templates.
    PrintToPdfTest() : previous_(fs::current_path())
    {
        fs::current_path(QUILLON_RUNTIME_DIR);
        InstallQtPrinting();
        InstallPrintViews();
    }
    ~PrintToPdfTest() override
    {
        ForgetDesktopPrinterChoice();
        SetPrintSurfaceFactory(nullptr);
        fs::current_path(previous_);
    }
    // The information that closed the last print, or -1.
    int LastBoxIndex() const { return f_->boxes.Boxes().empty() ? -1 : f_->boxes.Boxes().back().index; }

    fs::path previous_;
};

TEST_P(PrintToPdfTest, TheReturnAndTheLetterGoIntoTwoPdfFilesThatAreReplacedOnlyAfterAsking)
{
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is missing";
    if (DesktopHasPrinter() || fs::exists("/dev/lp0")) GTEST_SKIP() << "this computer has a printer";
    Bind();
    if (GetParam()) SwitchLanguage(true);
    ASSERT_FALSE(UseWindowsDrivers()) << "the program's default settings";
    f_->frame->activateWindow();

    // A named client on a saved return.
    FormView* identification = Open("towidt");
    ASSERT_NE(identification, nullptr);
    Enter(*identification, 8, "Gagnon");
    Enter(*identification, 9, "Jeanne");
    testing::AnswerFileDialog(folder_ / "gagnonj.95");
    f_->Trigger(commands::kFileSaveAs);
    Settle();
    ASSERT_TRUE(fs::exists(folder_ / "gagnonj.95"));
    const std::size_t before = f_->boxes.Boxes().size();

    // Print Return: the PDF file is named after the client file.
    const fs::path returnPdf = folder_ / "gagnonj.pdf";
    std::string proposed;
    testing::AnswerPrintThenPdfFile(f_->system, returnPdf, &proposed);
    f_->Trigger(commands::kFilePrintReturn);
    Settle();
    EXPECT_EQ(proposed, returnPdf.string());
    ASSERT_TRUE(fs::exists(returnPdf));
    EXPECT_NE(testing::PdfText(returnPdf, true).find("Gagnon"), std::string::npos);
    ASSERT_EQ(f_->boxes.Boxes().size(), before + 1) << "no error, one message";
    EXPECT_EQ(LastBoxIndex(), kPrintedInto);
    EXPECT_NE(f_->boxes.Boxes().back().text.find(returnPdf.string()), std::string::npos)
        << f_->boxes.Boxes().back().text;

    // The letter's Print Form offers a file of its own.
    const Location letter{180, 0, 0, 0};
    document_->DocumentMessage(kMsgOpenFormView, &letter);
    Settle();
    LetterWindow* letterWindow = ViewOfKind<LetterWindow>();
    ASSERT_NE(letterWindow, nullptr);
    testing::ClickAt20(letterWindow->TextEdit()->viewport());  // back in the letter
    Settle();
    std::string letterProposal;
    testing::AnswerPrintThenPdfFile(f_->system, {}, &letterProposal);  // the proposal taken as it is
    f_->Trigger(commands::kFilePrintForm);
    Settle();
    ASSERT_FALSE(letterProposal.empty());
    EXPECT_NE(letterProposal, returnPdf.string());
    EXPECT_EQ(fs::path(letterProposal).parent_path(), folder_);
    EXPECT_EQ(fs::path(letterProposal).filename().string().rfind("gagnonj - ", 0), 0u) << letterProposal;
    ASSERT_TRUE(fs::exists(letterProposal));
    EXPECT_NE(testing::PdfText(letterProposal, true).find("Gagnon"), std::string::npos);
    EXPECT_EQ(LastBoxIndex(), kPrintedInto);
    EXPECT_TRUE(fs::exists(returnPdf)) << "the letter left the return's file alone";

    // The return printed again into its file: No keeps the file untouched.
    const Location identificationForm{FindFormNumber("towidt"), 0, 0, 0};
    document_->DocumentMessage(kMsgOpenFormView, &identificationForm);
    Settle();
    const auto written = fs::last_write_time(returnPdf);
    const std::size_t kept = f_->boxes.Boxes().size();
    f_->boxes.Answer(kButtonNo);
    testing::AnswerPrintThenPdfFile(f_->system, returnPdf, &proposed);
    f_->Trigger(commands::kFilePrintReturn);
    Settle();
    ASSERT_EQ(f_->boxes.Boxes().size(), kept + 1);
    EXPECT_EQ(LastBoxIndex(), kReplaceQuestion);
    EXPECT_EQ(fs::last_write_time(returnPdf), written);
    // Yes replaces it.
    f_->boxes.Answer(kButtonYes);
    testing::AnswerPrintThenPdfFile(f_->system, returnPdf, &proposed);
    f_->Trigger(commands::kFilePrintReturn);
    Settle();
    ASSERT_EQ(f_->boxes.Boxes().size(), kept + 3);
    EXPECT_EQ(f_->boxes.Boxes()[kept + 1].index, kReplaceQuestion);
    EXPECT_EQ(LastBoxIndex(), kPrintedInto);
    EXPECT_NE(fs::last_write_time(returnPdf), written);
    fs::copy_file(returnPdf, testing::TestOutputFolder() / ("print_to_pdf_return_" + Language() + ".pdf"),
                  fs::copy_options::overwrite_existing);
    fs::copy_file(letterProposal, testing::TestOutputFolder() / ("print_to_pdf_letter_" + Language() + ".pdf"),
                  fs::copy_options::overwrite_existing);
}

INSTANTIATE_TEST_SUITE_P(Languages, PrintToPdfTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "French" : "English"; });

}  // namespace
}  // namespace quillon
