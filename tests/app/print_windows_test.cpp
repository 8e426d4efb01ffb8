// The letter window and the applicable forms window on the real frame. The
// letter window shows the letter of the return (read-only), Edit Mode shows
// its template to change, Preview Mode saves it and shows the new letter,
// Restore brings back the default after its question, Escape closes it, and
// a missing template says so and opens nothing. The applicable forms window
// lists the forms that will print and follows the return at each focus.
// Pictures of both windows are left in test-output/.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/cells/cell_library.h"
#include "core/settings/form_lists.h"
#include "core/settings/ini_settings.h"
#include "core/settings/resource_files.h"
#include "core/ui/return_document_adapter.h"
#include "core/ui/menu_commands.h"
#include "platform/applicable_forms_window.h"
#include "platform/letter_window.h"
#include "core/settings/ini_settings.h"
#include "platform/qt_printing.h"
#include "platform/qt_window_system.h"
#include "printing/devices/print_job_options.h"
#include "printing/jobs/print_dialogs.h"
#include "tests/app/app_fixture.h"
#include "views/print_views.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

constexpr std::uint16_t kLetterForm = 180;  // tovlet

LetterWindow* LetterOf(ReturnDocument& document)
{
    for (DocumentView* view : document.views())
        if (auto* letter = dynamic_cast<LetterWindow*>(view)) return letter;
    return nullptr;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs in the folder of the test's client files, which holds a copy of the
// built English letter template (the program reads templates from its
// current directory).
class PrintWindowsTest : public testing::RealReturnsTest {
protected:
    PrintWindowsTest() : RealReturnsTest(false)
    {
        InstallPrintViews();
        previous_ = fs::current_path();
        fs::copy_file(fs::path(QUILLON_RUNTIME_DIR) / "tovlet.let", folder_ / "tovlet.let");
        fs::current_path(folder_);
    }
    ~PrintWindowsTest() override { fs::current_path(previous_); }

    ReturnDocument& NewReturn(testing::AppFixture& f)
    {
        ReturnDocument* opened = NewReturnInFrame(f);
        EXPECT_NE(opened, nullptr);
        ReturnDocument& document = *opened;
        FormSet& set = *document.position().taxpayerSet;
        StoreText(*CellOf(237, 7, set), "Helen");
        StoreText(*CellOf(237, 8, set), "Lambert");
        StoreAmount(*CellOf(242, 134, set), -250.0);
        return document;
    }

    fs::path previous_;
};

TEST_F(PrintWindowsTest, TheLetterWindowShowsTheLetterAndEditsItsTemplate)
{
    ReturnDocumentFactory factory(host_, settings_);
    testing::AppFixture f(&factory);
    ReturnDocument& document = NewReturn(f);
    const Location letter = InitLocationCell(kLetterForm, 0, 0, 0);
    document.DocumentMessage(kMsgOpenFormView, &letter);
    QApplication::processEvents();
    LetterWindow* window = LetterOf(document);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->TextEdit(), nullptr);
    const auto text = [&] { return window->TextEdit()->toPlainText().toStdString(); };
    EXPECT_EQ(window->Mode(), 0);
    EXPECT_TRUE(window->TextEdit()->isReadOnly());
    EXPECT_NE(text().find("Dear Helen Lambert,"), std::string::npos) << text();
    EXPECT_NE(text().find("Your return shows a refund of $250.00."), std::string::npos) << text();
    EXPECT_EQ(window->Widget()->windowTitle().toStdString(), "tovlet.let");
    EXPECT_FALSE(window->Button(LetterWindow::kPreviewMode)->isEnabled());
    EXPECT_FALSE(window->Button(LetterWindow::kRestore)->isVisibleTo(window->Widget()));
    EXPECT_TRUE(f.Enabled(commands::kFilePrintForm));
    f.frame->MdiArea()->subWindowList().front()->resize(820, 500);
    f.frame->MdiArea()->setActiveSubWindow(f.frame->MdiArea()->subWindowList().front());
    QApplication::processEvents();
    const auto picture = testing::TestOutputFolder() / "letter_window_en.png";
    ASSERT_TRUE(f.frame->grab().save(QString::fromStdString(picture.string())));

    // Edit Mode: the template, editable; Preview Mode saves the change.
    window->Button(LetterWindow::kEditMode)->click();
    EXPECT_EQ(window->Mode(), 1);
    EXPECT_FALSE(window->TextEdit()->isReadOnly());
    EXPECT_NE(text().find("Dear @CELL(towlet6)"), std::string::npos);
    EXPECT_TRUE(window->Button(LetterWindow::kRestore)->isVisibleTo(window->Widget()));
    EXPECT_FALSE(window->Button(LetterWindow::kEvaluate)->isEnabled());
    window->TextEdit()->setPlainText(QString::fromStdString(text() + "\n  P.S. Thank you, @CELL(towidt7).\n"));
    window->Button(LetterWindow::kPreviewMode)->click();
    EXPECT_EQ(window->Mode(), 0);
    EXPECT_NE(text().find("P.S. Thank you, Helen."), std::string::npos) << text();
    EXPECT_NE(ReadFile(folder_ / "tovlet.let").find("P.S. Thank you"), std::string::npos);

    // Restore asks first; No keeps the change, Yes brings the default back.
    window->Button(LetterWindow::kEditMode)->click();
    f.boxes.Answer(kButtonNo);
    window->Button(LetterWindow::kRestore)->click();
    EXPECT_NE(ReadFile(folder_ / "tovlet.let").find("P.S. Thank you"), std::string::npos);
    f.boxes.Answer(kButtonYes);
    window->Button(LetterWindow::kRestore)->click();
    ASSERT_EQ(f.boxes.Boxes().size(), 2u);
    EXPECT_EQ(f.boxes.Boxes()[1].index, 90);
    EXPECT_EQ(ReadFile(folder_ / "tovlet.let"), ReadFile(fs::path(QUILLON_RUNTIME_DIR) / "tovlet.let"));
    EXPECT_EQ(text().find("P.S. Thank you"), std::string::npos);

    // Print Form prints the letter: its dialog, then the job of the letter form.
    static std::vector<std::pair<int, std::uint16_t>> jobs;
    jobs.clear();
    SetPrintJobRunner(
        [](ReturnDocument&, int mode, std::uint16_t form, PrintJobOptions&, bool&) { jobs.emplace_back(mode, form); });
    QTimer::singleShot(0, [] {
        auto* system = dynamic_cast<QtWindowSystem*>(GetWindowSystem());
        ASSERT_NE(system, nullptr);
        WindowHandle dialog = system->ActiveModalDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(system->WidgetOf(dialog)->windowTitle().toStdString(), "Print Form");
        qobject_cast<QPushButton*>(system->Control(dialog, 1))->click();
    });
    f.Trigger(commands::kFilePrintForm);
    SetPrintJobRunner(nullptr);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0], std::make_pair(1, kLetterForm));

    // Escape closes the window.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window->TextEdit(), &escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(LetterOf(document), nullptr);

    // Without its template the window says which file is missing.
    fs::remove(folder_ / "tovlet.let");
    document.DocumentMessage(kMsgOpenFormView, &letter);
    QApplication::processEvents();
    EXPECT_EQ(LetterOf(document), nullptr);
    ASSERT_EQ(f.boxes.Boxes().size(), 3u);
    EXPECT_EQ(f.boxes.Boxes()[2].index, 24);
    EXPECT_NE(f.boxes.Boxes()[2].text.find("tovlet.let"), std::string::npos);
    f.boxes.Answer(kButtonNo);
    f.Trigger(commands::kFileClose);
}

TEST_F(PrintWindowsTest, InFrenchTheLetterWindowShowsTheFrenchTemplate)
{
    ReturnDocumentFactory factory(host_, settings_);
    testing::AppFixture f(&factory);
    ReturnDocument& document = NewReturn(f);
    fs::copy_file(fs::path(QUILLON_RUNTIME_DIR) / "fovlet.let", folder_ / "fovlet.let");
    // French chosen as the preparer chooses it: the menu bar and the
    // calculation pane of the picture are French too.
    f.services.featuresFlags = static_cast<std::uint16_t>(CurrentOptions().flags | ProgramOptions::kUseFrench);
    f.Trigger(commands::kOptionsChangeFeatures);
    StoreAmount(*CellOf(242, 134, *document.position().taxpayerSet), 125.40);
    const Location letter = InitLocationCell(kLetterForm, 0, 0, 0);
    document.DocumentMessage(kMsgOpenFormView, &letter);
    QApplication::processEvents();
    LetterWindow* window = LetterOf(document);
    ASSERT_NE(window, nullptr);
    const std::string text = window->TextEdit()->toPlainText().toStdString();
    EXPECT_EQ(window->TemplateName(), "fovlet.let");
    EXPECT_NE(text.find("Madame, Monsieur,"), std::string::npos) << text;
    EXPECT_NE(text.find("solde dû de 125,40 $"), std::string::npos) << text;
    EXPECT_NE(text.find(" 2026"), std::string::npos);
    EXPECT_EQ(text.find("\n  0 "), std::string::npos) << text;  // the date's day comes first
    EXPECT_EQ(window->Button(LetterWindow::kEditMode)->text().toStdString(), "Mode édition");
    f.frame->MdiArea()->subWindowList().front()->resize(820, 500);
    QApplication::processEvents();
    const auto picture = testing::TestOutputFolder() / "letter_window_fr.png";
    EXPECT_TRUE(f.frame->grab().save(QString::fromStdString(picture.string())));
    f.services.featuresFlags = static_cast<std::uint16_t>(CurrentOptions().flags & ~ProgramOptions::kUseFrench);
    f.Trigger(commands::kOptionsChangeFeatures);
    QApplication::processEvents();
    if (LetterWindow* reopened = LetterOf(document)) reopened->OnClose();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f.boxes.Answer(kButtonNo);
    f.Trigger(commands::kFileClose);
}

TEST_F(PrintWindowsTest, TheApplicableFormsWindowListsWhatWillPrint)
{
    ReturnDocumentFactory factory(host_, settings_);
    testing::AppFixture f(&factory);
    ReturnDocument* document = &NewReturn(f);
    PrintFormatTable& table = *document->printFormatTable(0);
    for (PrintFormatEntry& entry : table) entry.printChoice = 1;
    table[243].printChoice = 2;  // towlet: always
    table[242].printChoice = 0;  // towjac: as it applies
    table[242].applicableChoice = 2;
    // Forms are named by the forms manager's labels and titles.
    ASSERT_EQ(LoadFormLists(), "");
    ApplicableFormsWindow* window = ApplicableFormsWindow::Open([&document]() { return document; }, f.frame.get());
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->TextEdit(), nullptr);
    const auto text = [&] { return window->TextEdit()->toPlainText().toStdString(); };
    EXPECT_EQ(text().rfind("\n 1      Client letter        Letter to the client ", 0), 0u) << text();
    EXPECT_NE(text().find("\n\n 2      T1 General           Income Tax and Benefit Return "), std::string::npos)
        << text();
    EXPECT_EQ(text().find(" 3 "), std::string::npos);
    EXPECT_EQ(window->Widget()->windowTitle().toStdString(),
              document->GetClientFileName(0) + " - " + document->GetSideTitle(0) + " : Show applicable form");
    EXPECT_NE(f.frame->StatusPaneText(kPaneMessages).toStdString().find("Esc"), std::string::npos);
    f.frame->MdiArea()->subWindowList().front()->resize(820, 300);
    QApplication::processEvents();
    const auto picture = testing::TestOutputFolder() / "applicable_forms_window_en.png";
    ASSERT_TRUE(f.frame->grab().save(QString::fromStdString(picture.string())));

    // In French: the French title and status text.
    SetProgramUsesFrench(true);
    CurrentOptions().Set(ProgramOptions::kUseFrench, true);
    Resources().SetFrench(true);
    Resources().DropCache();
    ASSERT_EQ(LoadFormLists(), "");
    window->OnCommand(600, false, false);
    window->Refill();
    EXPECT_EQ(window->Widget()->windowTitle().toStdString(),
              document->GetClientFileName(0) + " - " + document->GetSideTitle(0) + " : Formulaires Applicables");
    EXPECT_NE(text().find(" 2      T1 Générale "), std::string::npos) << text();
    EXPECT_NE(text().find(" Déclaration de revenus et de prestations "), std::string::npos) << text();
    EXPECT_NE(f.frame->StatusPaneText(kPaneMessages).toStdString().find("chap"), std::string::npos)
        << f.frame->StatusPaneText(kPaneMessages).toStdString();
    QApplication::processEvents();
    const auto french = testing::TestOutputFolder() / "applicable_forms_window_fr.png";
    EXPECT_TRUE(f.frame->grab().save(QString::fromStdString(french.string())));
    Resources().SetFrench(false);
    Resources().DropCache();
    CurrentOptions().Set(ProgramOptions::kUseFrench, false);
    SetProgramUsesFrench(false);
    ASSERT_EQ(LoadFormLists(), "");
    window->OnCommand(600, false, false);

    // A change shows at the next focus gain; without a return the list is empty.
    table[242].applicableChoice = 0;
    window->Refill();
    EXPECT_EQ(text().find("T1 General"), std::string::npos);
    document = nullptr;
    window->Refill();
    EXPECT_EQ(text(), "");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window->TextEdit(), &escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f.boxes.Answer(kButtonNo);
    f.Trigger(commands::kFileClose);
    ProgramFormLists() = FormLists{};
}

// Printing from the frame on a computer without a printer.
class WindowPrintingTest : public testing::ProgramFrameTest {
protected:
    // Runs in the program's built tree, where it finds its printer
    // definitions.
    WindowPrintingTest() : previous_(fs::current_path())
    {
        fs::current_path(QUILLON_RUNTIME_DIR);
        InstallQtPrinting();
        InstallPrintViews();
    }
    ~WindowPrintingTest() override
    {
        fs::current_path(previous_);
        SetUseWindowsDrivers(false);
        ForgetDesktopPrinterChoice();
        SetDesktopPrintsToFile(false);
        SetPrintSurfaceFactory(nullptr);
    }
    // Answers the program's Print Return or Print Form dialog with OK.
    void AnswerPrintDialogOk()
    {
        QTimer::singleShot(0, [this] {
            WindowHandle dialog = f_->system.ActiveModalDialog();
            ASSERT_NE(dialog, nullptr);
            qobject_cast<QPushButton*>(f_->system.Control(dialog, 1))->click();
        });
    }

    fs::path previous_;
};

// With the program's own printers, a printer port that leads nowhere (a
// folder named as LPT1's device) says why nothing was printed.
TEST_F(WindowPrintingTest, APrintThatCannotReachItsPrinterSaysWhy)
{
    const fs::path ports = folder_ / "ports.ini";
    ASSERT_TRUE(IniWriteKey(ports, "Ports", "LPT1", folder_.string()));
    SetUserIniName(ports.string());
    struct Restore {
        ~Restore() { SetUserIniName(""); }
    } restore;
    ShowFrame(900, 620);
    f_->Trigger(commands::kFileNew);
    auto* adapter = dynamic_cast<ReturnDocumentAdapter*>(f_->application->GetActiveDocument());
    ASSERT_NE(adapter, nullptr);
    ASSERT_FALSE(UseWindowsDrivers());
    adapter->Document().SetRecalculationPending(true);
    adapter->Document().DocumentMessage(kDocMsgRecalculate);
    AnswerPrintDialogOk();
    f_->Trigger(commands::kFilePrintReturn);
    // Each slot that prints on the port says so (the laser slot as well as slot 0).
    ASSERT_FALSE(f_->boxes.Boxes().empty());
    for (const auto& box : f_->boxes.Boxes()) {
        EXPECT_EQ(box.index, 36) << box.text;
        EXPECT_NE(box.text.find("LPT1"), std::string::npos) << "[" << box.text << "]";
    }
    CloseFrame(&adapter->Document());
}

// With the desktop's printing, Print Setup offers a PDF file, which the
// return and a form are then printed into.
TEST_F(WindowPrintingTest, TheDesktopPrinterSetupPrintsTheReturnIntoAPdfFile)
{
    ShowFrame(900, 620);
    f_->Trigger(commands::kFileNew);
    auto* adapter = dynamic_cast<ReturnDocumentAdapter*>(f_->application->GetActiveDocument());
    ASSERT_NE(adapter, nullptr);
    ReturnDocument& document = adapter->Document();
    FormSet& set = *document.position().taxpayerSet;
    StoreText(*CellOf(237, 8, set), "Helen");
    StoreText(*CellOf(237, 9, set), "Lambert");
    document.SetRecalculationPending(true);
    document.DocumentMessage(kDocMsgRecalculate);
    SetUseWindowsDrivers(true);
    const fs::path pdf = folder_ / "lambert.pdf";
    QTimer::singleShot(0, [pdf] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "the desktop's print dialog is shown";
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        ASSERT_NE(printers, nullptr);
        const int pdfEntry = printers->findText(QStringLiteral("PDF"), Qt::MatchContains);
        ASSERT_GE(pdfEntry, 0) << "the dialog offers a PDF file";
        printers->setCurrentIndex(pdfEntry);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(pdf.string()));
        dialog->accept();
    });
    f_->Trigger(commands::kFilePrintSetup);
    // The print offers a file named after the return, in the folder of
    // the file chosen; the preparer types the chosen name again.
    std::string proposed;
    testing::AnswerPrintThenPdfFile(f_->system, pdf, &proposed);
    f_->Trigger(commands::kFilePrintReturn);
    ASSERT_EQ(f_->boxes.Boxes().size(), 1u);
    EXPECT_EQ(f_->boxes.Boxes()[0].index, 112) << "where the printout went: " << f_->boxes.Boxes()[0].text;
    EXPECT_EQ(fs::path(proposed).parent_path(), pdf.parent_path());
    ASSERT_TRUE(fs::exists(pdf));
    const std::string text = testing::PdfText(pdf, true);
    EXPECT_NE(text.find("T1 GENERAL 1995"), std::string::npos) << text;
    EXPECT_NE(text.find("Lambert"), std::string::npos) << text;
    CloseFrame(&document);
}

}  // namespace
}  // namespace quillon
