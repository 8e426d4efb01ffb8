// A preparer files a simple return through the window, in English and in
// French, by keys and mouse clicks only: a new return, the identification
// (names and SIN typed after clicks, marital status and province chosen
// from their lists), a T4 reached from line 101 by Expand, the return's
// totals and its balance band, an override and its removal, save, close
// and reopen, the return and the client letter printed into PDF files and
// read back, and the review. Leaves a picture of each step in test-output.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/cells/cell_library.h"
#include "core/model/form_registry.h"
#include "core/ui/return_document_adapter.h"
#include "core/ui/menu_commands.h"
#include "platform/letter_window.h"
#include "platform/qt_printing.h"
#include "platform/report_window.h"
#include "printing/devices/print_job_options.h"
#include "tests/app/app_fixture.h"
#include "tests/app/form_view_fixture.h"
#include "views/form_view.h"
#include "views/forms_manager.h"
#include "views/print_views.h"
#include "views/report_views.h"
#include "views/table_form_view.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

// "12,345.67" as cents; the text of an empty amount is 0.
long long CentsOf(std::string text)
{
    long long cents = 0;
    bool negative = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') cents = cents * 10 + (c - '0');
        if (c == '-') negative = true;
    }
    return negative ? -cents : cents;
}

// The program runs in its built tree (printer definitions, letter
// templates); the client files go to the test's folder.
class PreparerWalkTest : public testing::FormViewFixture, public ::testing::WithParamInterface<bool> {
protected:
    PreparerWalkTest() : previous_(fs::current_path())
    {
        fs::current_path(QUILLON_RUNTIME_DIR);
        InstallQtPrinting();
        InstallPrintViews();
        InstallReportViews();
    }
    ~PreparerWalkTest() override
    {
        SetUseWindowsDrivers(false);
        SetDesktopPrintsToFile(false);
        ForgetDesktopPrinterChoice();
        SetPrintSurfaceFactory(nullptr);
        fs::current_path(previous_);
    }
    void TearDown() override
    {
        if (french_) SwitchLanguage(false);
        FormViewFixture::TearDown();
    }

    std::string Language() const { return french_ ? "fr" : "en"; }
    // The whole frame, as the preparer sees it.
    void Snap(const std::string& step)
    {
        Settle();
        const auto path = testing::TestOutputFolder() / ("walk_" + Language() + "_" + step + ".png");
        ASSERT_TRUE(f_->frame->grab().save(QString::fromStdString(path.string())));
    }
    FormView* Find(std::uint16_t form)
    {
        for (DocumentView* view : document_->views())
            if (auto* v = dynamic_cast<FormView*>(view); v && v->location.form == form) return v;
        return nullptr;
    }
    // Print Setup of the desktop's printing, with a PDF file as the printer.
    void ChoosePdfFile(const fs::path& pdf)
    {
        QTimer::singleShot(0, f_->frame.get(), [pdf, french = french_] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
            ASSERT_NE(printers, nullptr);
            const int entry = printers->findText(QStringLiteral("PDF"), Qt::MatchContains);
            ASSERT_GE(entry, 0);
            // Qt's dialog speaks the program's language, its printer kinds too.
            const std::string kind = printers->itemText(entry).toStdString();
            EXPECT_EQ(kind.find("Print to File"), french ? std::string::npos : 0u) << kind;
            printers->setCurrentIndex(entry);
            dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(QString::fromStdString(pdf.string()));
            dialog->accept();
        });
        f_->Trigger(commands::kFilePrintSetup);
    }
    // Whether the view's layout holds the text now (its bands chosen).
    static bool ShowsText(const FormView& view, std::string_view text)
    {
        for (std::size_t i = 0; i < view.layout().texts.size(); ++i)
            if (view.layout().TextString(i) == text) return true;
        return false;
    }
    // The message boxes shown so far besides the expected ones.
    void ExpectNoOtherBoxes(std::size_t expected)
    {
        for (std::size_t i = expected; i < f_->boxes.Boxes().size(); ++i)
            ADD_FAILURE() << "unexpected message " << f_->boxes.Boxes()[i].group << "/" << f_->boxes.Boxes()[i].index
                          << ": " << f_->boxes.Boxes()[i].text;
    }

    fs::path previous_;
    bool french_ = false;
    const std::uint16_t identification_ = FindFormNumber("towidt");
    const std::uint16_t jacket_ = FindFormNumber("towjac");
    const std::uint16_t slip_ = FindFormNumber("toatsc");
    const std::uint16_t slips_ = FindFormNumber("towtsc");
};

TEST_P(PreparerWalkTest, AT4ReturnFromTheNewReturnToItsPrintsAndReview)
{
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
    Bind();
    french_ = GetParam();
    if (french_) SwitchLanguage(true);
    f_->frame->activateWindow();
    Snap("1_new_return");

    // The identification: names and SIN typed after a click, Tab between
    // them; the marital status and the province from their lists (F3).
    const Location idLocation{identification_, 0, 0, 0};
    document_->DocumentMessage(kMsgOpenFormView, &idLocation);
    Settle();
    FormView* id = Find(identification_);
    ASSERT_NE(id, nullptr);
    ClickOn(*id, 8);
    EXPECT_EQ(Typed(), EditorOf(*id));
    TypeText("Tremblay");
    Press(Qt::Key_Tab);
    TypeText("Marie");
    Press(Qt::Key_Tab);
    TypeText("123456782");
    Press(Qt::Key_Tab);

    TypeText("01031965");
    Press(Qt::Key_Tab);
    ClickOn(*id, 26);
    ChooseFromList(4, french_ ? "Célibataire" : "Single");  // code 5, the fifth line
    Press(Qt::Key_F3);
    ClickOn(*id, 31);
    ChooseFromList(4, "Ontario");
    Press(Qt::Key_F3);
    ClickOn(*id, 97);
    TypeText("12 Harbour Road");
    Press(Qt::Key_Tab);
    FormSet& set = *document_->formSet(0);
    EXPECT_EQ(std::string(TextOf(*CellOf(identification_, 8, set))), "Tremblay");
    EXPECT_EQ(std::string(TextOf(*CellOf(identification_, 9, set))), "Marie");
    EXPECT_EQ(LongOf(*CellOf(identification_, 5, set)), 123456782);
    EXPECT_EQ(LongOf(*CellOf(identification_, 26, set)), 5);
    EXPECT_EQ(LongOf(*CellOf(identification_, 31, set)), 5);
    EXPECT_EQ(Shown(*id, 31), "Ontario");
    EXPECT_EQ(Shown(*id, 5), "123-456-782");
    // The form in front can be printed.
    EXPECT_TRUE(f_->Enabled(commands::kFilePrintForm));
    Snap("2_identification");

    // The T4: from line 101 of the return, Expand (F9) opens the table of
    // T4 slips; a new copy and Enter open the slip, whose boxes are typed.
    const Location jacLocation{jacket_, 0, 0, 0};
    document_->DocumentMessage(kMsgOpenFormView, &jacLocation);
    Settle();
    FormView* jac = Find(jacket_);
    ASSERT_NE(jac, nullptr);
    ClickOn(*jac, 1);
    Press(Qt::Key_F9);
    Settle();
    auto* table = dynamic_cast<TableFormView*>(document_->activeView());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->location.form, slips_);
    f_->Trigger(commands::kReturnNewCopy);
    Settle();
    Snap("3_t4_table");
    Key(f_->system.WidgetOf(table->Window()), Qt::Key_Return);
    Settle();
    FormView* slip = Find(slip_);
    ASSERT_NE(slip, nullptr);
    // Box 14 employment income, 16 CPP, 18 UI premiums, 22 tax deducted.
    ClickOn(*slip, 4);
    TypeText("40000");
    Press(Qt::Key_Tab);
    ClickOn(*slip, 5);
    TypeText("850.50");
    Press(Qt::Key_Tab);
    ClickOn(*slip, 6);
    TypeText("1200");
    Press(Qt::Key_Tab);
    ClickOn(*slip, 9);
    TypeText("8000");
    Press(Qt::Key_Tab);
    EXPECT_EQ(Shown(*slip, 4), "40,000.00");
    Snap("4_t4_slip");

    // The return: 101 and 150 are the slip's 40,000.00. The tax on 40,000
    // (17 % to 29,590 and 26 % above, less 17 % of 6,456 + 850.50 + 1,200,
    // a 3 % surtax, Ontario's 58 %: about 10,100) is above the 8,000
    // deducted, so the balance band shows line 485 = 435 - 482 and the
    // refund band is hidden.
    document_->DocumentMessage(kMsgOpenFormView, &jacLocation);
    Settle();
    EXPECT_EQ(Shown(*jac, 1), "40,000.00");
    EXPECT_EQ(Shown(*jac, 104), "40,000.00");
    const long long payable = CentsOf(Shown(*jac, 132));
    const long long credits = CentsOf(Shown(*jac, 133));
    EXPECT_EQ(credits, 800000);
    EXPECT_GT(payable, credits);
    EXPECT_TRUE(ShowsText(*jac, french_ ? "Solde d\xFB" : "Balance owing"));
    EXPECT_FALSE(ShowsText(*jac, french_ ? "Remboursement" : "Refund"));
    EXPECT_EQ(CentsOf(Shown(*jac, 134)), payable - credits);
    Snap("5_t1_totals");
    ClickOn(*jac, 99);
    Press(Qt::Key_PageDown);
    Snap("6_balance_band");

    // An override of line 101 asks first; Yes keeps it, and its removal
    // brings the slip's amount back.
    ClickOn(*jac, 1);
    const std::size_t before = f_->boxes.Boxes().size();
    f_->boxes.Answer(kButtonYes);
    TypeText("45000");
    Press(Qt::Key_Tab);
    ASSERT_EQ(f_->boxes.Boxes().size(), before + 1);
    EXPECT_TRUE(IsOverridden(*CellOf(jacket_, 1, set)));
    EXPECT_EQ(Shown(*jac, 1), "45,000.00");
    EXPECT_EQ(Shown(*jac, 104), "45,000.00");
    Snap("7_override");
    ClickOn(*jac, 1);
    Press(Qt::Key_U, Qt::ControlModifier);
    Settle();
    EXPECT_FALSE(IsOverridden(*CellOf(jacket_, 1, set)));
    EXPECT_EQ(Shown(*jac, 1), "40,000.00");
    EXPECT_EQ(Shown(*jac, 104), "40,000.00");
    ExpectNoOtherBoxes(before + 1);
    const std::size_t afterOverride = f_->boxes.Boxes().size();

    // Save, close and open again: what was typed and chosen comes back.
    const fs::path file = folder_ / "TREMBLAY.95";
    ASSERT_NO_FATAL_FAILURE(SaveAsAndClose(file));
    testing::AnswerFileDialog(file);
    f_->Trigger(commands::kFileOpen);
    auto* adapter = dynamic_cast<ReturnDocumentAdapter*>(f_->application->GetActiveDocument());
    ASSERT_NE(adapter, nullptr);
    document_ = &adapter->Document();
    document_->DocumentMessage(kMsgOpenFormView, &idLocation);
    Settle();
    id = Find(identification_);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(Shown(*id, 8), "Tremblay");
    EXPECT_EQ(Shown(*id, 31), "Ontario");
    EXPECT_EQ(Shown(*id, 72), "X");
    document_->DocumentMessage(kMsgOpenFormView, &jacLocation);
    Settle();
    jac = Find(jacket_);
    ASSERT_NE(jac, nullptr);
    EXPECT_EQ(Shown(*jac, 1), "40,000.00");
    const std::string balance = Shown(*jac, 134);
    EXPECT_EQ(CentsOf(balance), payable - credits);
    Snap("8_reopened");

    // The return printed into a PDF file through the desktop's printing.
    SetUseWindowsDrivers(true);
    const fs::path returnPdf = folder_ / ("walk_return_" + Language() + ".pdf");
    ChoosePdfFile(returnPdf);
    testing::AnswerPrintThenPdfFile(f_->system, returnPdf);
    f_->Trigger(commands::kFilePrintReturn);
    ASSERT_TRUE(fs::exists(returnPdf));
    const std::string printed = testing::PdfText(returnPdf, true);
    EXPECT_NE(printed.find("Tremblay"), std::string::npos) << printed;
    EXPECT_NE(printed.find("40,000.00"), std::string::npos);
    EXPECT_NE(printed.find(balance), std::string::npos) << balance;
    fs::copy_file(returnPdf, testing::TestOutputFolder() / returnPdf.filename(), fs::copy_options::overwrite_existing);

    // The client letter: its window, then Print Form into another file.
    const Location letter{180, 0, 0, 0};
    document_->DocumentMessage(kMsgOpenFormView, &letter);
    Settle();
    Snap("9_letter");
    const fs::path letterPdf = folder_ / ("walk_letter_" + Language() + ".pdf");
    ChoosePdfFile(letterPdf);
    LetterWindow* letterWindow = nullptr;
    for (DocumentView* view : document_->views())
        if (auto* w = dynamic_cast<LetterWindow*>(view)) letterWindow = w;
    ASSERT_NE(letterWindow, nullptr);
    // Back in the letter's window with a click.
    f_->frame->activateWindow();
    Settle();
    testing::ClickAt20(letterWindow->TextEdit()->viewport());
    Settle();
    EXPECT_TRUE(f_->Enabled(commands::kFilePrintForm));
    testing::AnswerPrintThenPdfFile(f_->system, letterPdf);
    f_->Trigger(commands::kFilePrintForm);
    ASSERT_TRUE(fs::exists(letterPdf));
    const std::string letterText = testing::PdfText(letterPdf, true);
    EXPECT_NE(letterText.find("Tremblay"), std::string::npos) << letterText;
    // The French letter writes the amount as French running text does.
    std::string written = balance;
    if (GetParam())
        for (char& c : written) c = c == ',' ? ' ' : c == '.' ? ',' : c;
    EXPECT_NE(letterText.find(written), std::string::npos) << letterText;
    fs::copy_file(letterPdf, testing::TestOutputFolder() / letterPdf.filename(), fs::copy_options::overwrite_existing);

    // The review: Show Diagnostics opens it over the return.
    f_->Trigger(commands::kFormsShowDiagnostics);
    Settle();
    ReportWindow* review = ViewOfKind<ReportWindow>();
    ASSERT_NE(review, nullptr);
    const std::string reviewText = review->TextEdit()->toPlainText().toStdString();
    EXPECT_EQ(reviewText.substr(0, reviewText.find('\n')), french_ ? "DIAGNOSTICS DE RÉVISION" : "REVIEW DIAGNOSTICS");
    Snap("10_review");
    // Each print said where it went, and nothing else was shown.
    ASSERT_EQ(f_->boxes.Boxes().size(), afterOverride + 2);
    EXPECT_NE(f_->boxes.Boxes()[afterOverride].text.find(returnPdf.string()), std::string::npos);
    EXPECT_NE(f_->boxes.Boxes()[afterOverride + 1].text.find(letterPdf.string()), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(InBothLanguages, PreparerWalkTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("French") : std::string("English");
                         });

// A business statement with a class 8 addition, entered through the views
// as a preparer enters it: the statement opened from the forms manager by
// its label, the gross income and an expense typed, the capital cost table
// opened from the statement's allowance line, the class chosen from the
// table's list, the class opened, and the asset bought in 1995 typed.
class CapitalCostWalkTest : public PreparerWalkTest {
protected:
    FormsManager* manager_ = nullptr;
    QWidget* ManagerList() const { return f_->system.WidgetOf(manager_->ListWindow()); }
    void ManagerKey(int key, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(ManagerList(), &press);
        Settle();
    }
    // A click on the cell's field, the text typed, Tab.
    void TypeInto(FormView& view, std::uint16_t cell, const char* text)
    {
        ClickOn(view, cell);
        TypeText(text);
        Press(Qt::Key_Tab);
    }
    TableFormView* ActiveTable() const { return dynamic_cast<TableFormView*>(document_->activeView()); }
    // Whether a line of the printed text holds both the label and the amount.
    static bool PrintedLineHas(const std::string& text, std::string_view label, std::string_view amount)
    {
        std::size_t at = 0;
        while ((at = text.find(label, at)) != std::string::npos) {
            const std::size_t end = text.find('\n', at);
            if (text.substr(at, end - at).find(amount) != std::string::npos) return true;
            at = end;
        }
        return false;
    }
    // The business statement opened from the forms manager by "T2124",
    // its name, sales of 60,000.00 and advertising of 7,500.00 typed, and
    // Expand on the allowance line into the capital cost table. Picture 1.
    TableFormView* OpenTheCapitalCostTable()
    {
        Bind();
        french_ = GetParam();
        if (french_) SwitchLanguage(true);
        f_->frame->activateWindow();

        // The forms manager: the label column, "T2124" typed, Enter.
        manager_ = FormsManager::Create(*f_->application, *f_->frame);
        EXPECT_NE(manager_, nullptr);
        if (!manager_) return nullptr;
        for (int e : {400, 410, 420}) manager_->OnUser(e, 0);
        manager_->SetDisplay(true, true, true);
        Settle();
        ManagerKey(Qt::Key_Home);
        while (manager_->selectedColumn() != 2)
            ManagerKey(manager_->selectedColumn() < 2 ? Qt::Key_Right : Qt::Key_Left);
        for (const QChar c : QStringLiteral("T2124")) ManagerKey(c.unicode(), QString(c));
        EXPECT_EQ(manager_->RowEntry(manager_->selectedRow()).form, FindFormNumber("toabua"));
        ManagerKey(Qt::Key_Return);
        FormView* statement = Find(FindFormNumber("toabua"));
        EXPECT_NE(statement, nullptr);
        if (!statement) return nullptr;
        Picture(*statement, "cca_walk_" + Language() + "_1_statement.png");

        // Sales of 60,000.00 and advertising of 7,500.00.
        TypeInto(*statement, 2, "Atelier Tremblay");
        TypeInto(*statement, 46, "60000");
        TypeInto(*statement, 60, "7500");
        EXPECT_EQ(Shown(*statement, 12), "60,000.00");

        // The allowance line: Expand opens the capital cost table.
        ClickOn(*statement, 80);
        Press(Qt::Key_F9);
        Settle();
        TableFormView* table = ActiveTable();
        EXPECT_NE(table, nullptr);
        if (!table) return nullptr;
        EXPECT_EQ(table->location.form, FindFormNumber("torcaa"));
        return table;
    }
    // The walk to the class worksheet: the capital cost table opened, a new
    // line of class 8 chosen from its list and opened. Pictures 1 to 3.
    FormView* OpenAClass8OfANewBusinessStatement()
    {
        TableFormView* table = OpenTheCapitalCostTable();
        if (!table) return nullptr;
        ChooseFromList(2, french_ ? "Catégorie 8" : "Class 8");
        f_->Trigger(commands::kReturnNewCopy);
        Settle();
        Picture(*table, "cca_walk_" + Language() + "_2_table.png");
        const std::uint16_t cls = FindFormNumber("towcls");
        FormSet& set = *document_->formSet(0);
        EXPECT_EQ(std::string(TextOf(*CellAt(cls, 2, CurrentFormCopyNumber(cls, set), set))), "8");
        EXPECT_EQ(AmountOf(*CellAt(cls, 1, CurrentFormCopyNumber(cls, set), set)), 20.0);
        Key(f_->system.WidgetOf(table->Window()), Qt::Key_Return);
        Settle();
        FormView* worksheet = Find(cls);
        EXPECT_NE(worksheet, nullptr);
        if (!worksheet) return nullptr;
        EXPECT_EQ(Shown(*worksheet, 2), "8");
        EXPECT_EQ(Shown(*worksheet, 1), "20.00");
        // The class names the statement it belongs to, the first business one.
        EXPECT_EQ(Shown(*worksheet, 38), french_ ? "\xC9tat entreprise 1" : "Business statement 1");
        Picture(*worksheet, "cca_walk_" + Language() + "_3_class.png");
        return worksheet;
    }
    // The return's first page, opened as from the forms manager.
    FormView* OpenTheReturn()
    {
        const Location at{jacket_, 0, 0, 0};
        document_->DocumentMessage(kMsgOpenFormView, &at);
        Settle();
        return Find(jacket_);
    }
    TableFormView* OpenTable(std::uint16_t form) const
    {
        for (DocumentView* view : document_->views())
            if (auto* t = dynamic_cast<TableFormView*>(view); t && t->location.form == form) return t;
        return nullptr;
    }
};

TEST_P(CapitalCostWalkTest, AClass8AdditionOf1995ReachesLine135AndThePrintedStatements)
{
    FormView* worksheet = OpenAClass8OfANewBusinessStatement();
    ASSERT_NE(worksheet, nullptr);
    const std::uint16_t cls = FindFormNumber("towcls");

    // The desk bought in 1995 for 10,000.00. With no list of assets under
    // the class, the year's additions line is the calculation's and keeps
    // a typed amount as an override, which the program asks about first.
    ClickOn(*worksheet, 32);
    const std::size_t before = f_->boxes.Boxes().size();
    f_->boxes.Answer(kButtonYes);
    TypeText("10000");
    Press(Qt::Key_Tab);
    Settle();
    ASSERT_EQ(f_->boxes.Boxes().size(), before + 1);
    // Half-year rule on an addition of the year: UCC after the addition
    // 10,000.00, adjustment 1/2 x 10,000.00 = 5,000.00, base 5,000.00,
    // allowance 20 % x 5,000.00 = 1,000.00 (= 20 % x cost / 2), UCC at the
    // end 10,000.00 - 1,000.00 = 9,000.00.
    EXPECT_EQ(Shown(*worksheet, 7), "10,000.00");
    EXPECT_EQ(Shown(*worksheet, 8), "5,000.00");
    EXPECT_EQ(Shown(*worksheet, 9), "5,000.00");
    EXPECT_EQ(Shown(*worksheet, 10), "1,000.00");
    EXPECT_EQ(Shown(*worksheet, 11), "9,000.00");
    Picture(*worksheet, "cca_walk_" + Language() + "_4_class_addition.png");

    // Back in the table, its row and totals; then the statement: expenses
    // 7,500.00 + 1,000.00 = 8,500.00, net income 60,000.00 - 8,500.00 =
    // 51,500.00, which is line 135 of the return.
    Press(Qt::Key_Escape);
    Settle();
    EXPECT_EQ(Find(cls), nullptr) << "Escape closes the class";
    TableFormView* table = OpenTable(FindFormNumber("torcaa"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(Shown(*table, 10), "1,000.00");
    EXPECT_EQ(Shown(*table, 31), "1,000.00");
    Picture(*table, "cca_walk_" + Language() + "_5_table_with_class.png");
    Key(f_->system.WidgetOf(table->Window()), Qt::Key_Escape);
    Settle();
    FormView* statement = Find(FindFormNumber("toabua"));
    ASSERT_NE(statement, nullptr);
    EXPECT_EQ(Shown(*statement, 80), "1,000.00");
    EXPECT_EQ(Shown(*statement, 14), "8,500.00");
    EXPECT_EQ(Shown(*statement, 22), "51,500.00");
    Picture(*statement, "cca_walk_" + Language() + "_6_statement_with_cca.png");
    FormView* jac = OpenTheReturn();
    ASSERT_NE(jac, nullptr);
    EXPECT_EQ(Shown(*jac, 17), "51,500.00");
    GoTo(*jac, 17);
    Picture(*jac, "cca_walk_" + Language() + "_7_line_135.png");

    // The return printed into a PDF file: the statement with its allowance
    // and net income, and the capital cost table with its class row.
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
    SetUseWindowsDrivers(true);
    const fs::path pdf = folder_ / ("cca_return_" + Language() + ".pdf");
    ChoosePdfFile(pdf);
    testing::AnswerPrintThenPdfFile(f_->system, pdf);
    f_->Trigger(commands::kFilePrintReturn);
    ASSERT_TRUE(fs::exists(pdf));
    const std::string printed = testing::PdfText(pdf, true);
    fs::copy_file(pdf, testing::TestOutputFolder() / pdf.filename(), fs::copy_options::overwrite_existing);
    EXPECT_NE(printed.find("Atelier Tremblay"), std::string::npos) << printed;
    EXPECT_TRUE(PrintedLineHas(printed, french_ ? "Déduction pour amortissement (DPA)" : "Capital cost allowance (CCA)",
                               "1,000.00"))
        << printed;
    EXPECT_TRUE(PrintedLineHas(
        printed, french_ ? "Revenu net (perte nette) de l'entreprise" : "Net income (loss) of the business",
        "51,500.00"))
        << printed;
    EXPECT_TRUE(PrintedLineHas(printed, french_ ? "Revenus d'entreprise nets" : "Business income (net)", "51,500.00"))
        << printed;
    // The statement's capital cost schedule, printed from its own copy: the
    // class 8 line and the allowance claimed.
    EXPECT_TRUE(PrintedLineHas(
        printed, french_ ? "Total de la déduction pour amortissement demandée" : "Total capital cost allowance claimed",
        "1,000.00"))
        << printed;
    EXPECT_TRUE(PrintedLineHas(printed, "8 ", "9,000.00")) << printed;
    // Only where the printout went was said after the override.
    ASSERT_EQ(f_->boxes.Boxes().size(), before + 2);
    EXPECT_NE(f_->boxes.Boxes()[before + 1].text.find(pdf.string()), std::string::npos);
}

// The same desk entered as an asset of the class: Expand on the year's
// additions opens the class's asset list (made the first time), a new line
// of the kind chosen from its list, the asset opened by Enter, its date and
// cost typed. No override and no message: the list carries the addition
// to the class.
TEST_P(CapitalCostWalkTest, AnAssetEnteredThroughTheClassesAssetListReachesTheClassAndLine135)
{
    FormView* worksheet = OpenAClass8OfANewBusinessStatement();
    ASSERT_NE(worksheet, nullptr);
    const std::size_t before = f_->boxes.Boxes().size();
    const std::uint16_t cls = FindFormNumber("towcls"), asset = FindFormNumber("towfa");
    ClickOn(*worksheet, 32);
    Press(Qt::Key_F9);
    Settle();
    TableFormView* list = ActiveTable();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->location.form, FindFormNumber("torfa"));
    ChooseFromList(1, french_ ? "Mobilier et agencements" : "Furniture and fixtures");
    f_->Trigger(commands::kReturnNewCopy);
    Settle();
    Key(f_->system.WidgetOf(list->Window()), Qt::Key_Return);
    Settle();
    FormView* desk = Find(asset);
    ASSERT_NE(desk, nullptr);
    // The kind chosen starts the description; the class is the class's.
    EXPECT_EQ(Shown(*desk, 4), french_ ? "Mobilier et agencements" : "Furniture and fixtures");
    EXPECT_EQ(Shown(*desk, 2), "8");
    TypeInto(*desk, 10, "15-06-95");
    TypeInto(*desk, 12, "10000");
    // Acquired within the fiscal period (1995): the cost of the addition is
    // the capital cost, 10,000.00.
    EXPECT_EQ(Shown(*desk, 19), "10,000.00");
    Picture(*desk, "cca_walk_" + Language() + "_8_asset.png");
    Press(Qt::Key_Escape);
    Settle();
    list = OpenTable(FindFormNumber("torfa"));
    ASSERT_NE(list, nullptr);
    // The half-year rule applies to the desk (its default): an addition
    // under the rule, 10,000.00.
    EXPECT_EQ(Shown(*list, 9), "10,000.00");
    EXPECT_EQ(Shown(*list, 8), "0.00");
    Picture(*list, "cca_walk_" + Language() + "_9_asset_list.png");
    Key(f_->system.WidgetOf(list->Window()), Qt::Key_Escape);
    Settle();
    worksheet = Find(cls);
    ASSERT_NE(worksheet, nullptr);
    // As with the addition typed on the class: 10,000.00 added, half of it
    // 5,000.00 taken off for the year, allowance 20 % x 5,000.00 =
    // 1,000.00, UCC at the end 9,000.00.
    EXPECT_EQ(Shown(*worksheet, 32), "10,000.00");
    EXPECT_EQ(Shown(*worksheet, 8), "5,000.00");
    EXPECT_EQ(Shown(*worksheet, 10), "1,000.00");
    EXPECT_EQ(Shown(*worksheet, 11), "9,000.00");
    Picture(*worksheet, "cca_walk_" + Language() + "_10_class_from_assets.png");
    // Net income 60,000.00 - 7,500.00 - 1,000.00 = 51,500.00 on line 135.
    FormView* jac = OpenTheReturn();
    ASSERT_NE(jac, nullptr);
    EXPECT_EQ(Shown(*jac, 17), "51,500.00");
    ExpectNoOtherBoxes(before);
}

// The capital cost table worked by the keys its status bar names: Ctrl+K
// offers the kinds of property with none chosen yet, the new class row and
// the table's totals show once each, and Ctrl+D deletes the row again.
TEST_P(CapitalCostWalkTest, CtrlKAddsAClassRowAndCtrlDDeletesIt)
{
    TableFormView* table = OpenTheCapitalCostTable();
    ASSERT_NE(table, nullptr);
    QWidget* widget = f_->system.WidgetOf(table->Window());
    const std::uint16_t cls = FindFormNumber("towcls");
    FormSet& set = *document_->formSet(0);
    ASSERT_EQ(table->rowCount(), 0u);

    // Ctrl+K: the list opens with no line chosen, so that Enter alone
    // cannot add a class the preparer did not pick; class 8 is chosen.
    int preselected = -2;
    QTimer::singleShot(0, f_->frame.get(), [this, &preselected] {
        WindowHandle dialog = f_->system.ActiveModalDialog();
        auto* list = qobject_cast<QListWidget*>(f_->system.Control(dialog, 3));
        ASSERT_NE(list, nullptr);
        preselected = list->selectedItems().isEmpty() ? -1 : list->currentRow();
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_EQ(f_->system.ActiveModalDialog(), dialog) << "Enter with no line chosen leaves the list open";
        ASSERT_GT(list->count(), 2);
        EXPECT_NE(list->item(2)->text().toStdString().find(french_ ? "Catégorie 8" : "Class 8"), std::string::npos);
        list->setCurrentRow(2);
        Q_EMIT list->itemDoubleClicked(list->item(2));
    });
    PressAsTyped(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(preselected, -1) << "no kind of property is chosen for the preparer";
    ASSERT_EQ(table->rowCount(), 1u);
    ASSERT_EQ(FormSlotOf(cls, set)->copies.size(), 1u);
    EXPECT_EQ(std::string(TextOf(*CellAt(cls, 2, CurrentFormCopyNumber(cls, set), set))), "8");
    SaveOnScreen(widget, "cca_table_ctrl_k_" + Language() + ".png");
    EXPECT_EQ(StaleRows(widget), std::vector<int>{}) << "the screen shows the table once, its total row once";

    // Ctrl+D on the selected row: the class goes, the table is empty again.
    PressAsTyped(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(table->rowCount(), 0u);
    EXPECT_TRUE(FormSlotOf(cls, set)->copies.empty());
    SaveOnScreen(widget, "cca_table_ctrl_d_" + Language() + ".png");
    EXPECT_EQ(StaleRows(widget), std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(InBothLanguages, CapitalCostWalkTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("French") : std::string("English");
                         });

}  // namespace
}  // namespace quillon
