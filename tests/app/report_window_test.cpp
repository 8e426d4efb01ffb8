// The report window on the real frame: Show Diagnostics recalculates and
// opens the review of the active return as text, its title names the side
// and the report; the window runs the report again each time it gains the
// focus (not while it keeps it); Escape closes it, and so does closing the
// return. Leaves a picture of the
// window in test-output/. And the cutting of the report's text into lines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <filesystem>

#include "core/cells/cell_library.h"
#include "core/files/data_stream.h"
#include "core/model/form_registry.h"
#include "core/settings/form_lists.h"
#include "core/ui/return_document_adapter.h"
#include "core/ui/menu_commands.h"
#include "diagnostics/diagnostics_install.h"
#include "diagnostics/report_stream.h"
#include "platform/report_window.h"
#include "tests/app/app_fixture.h"
#include "views/form_views.h"
#include "views/report_views.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

ReportWindow* ReportOf(ReturnDocument& document)
{
    for (DocumentView* view : document.views()) {
        if (auto* report = dynamic_cast<ReportWindow*>(view)) return report;
    }
    return nullptr;
}

class ReportWindowTest : public testing::RealReturnsTest {
protected:
    ReportWindowTest() : RealReturnsTest(false)
    {
        InstallDiagnostics();
        InstallReportViews();
        InstallFormViews();
    }
    ~ReportWindowTest() override { InstallReportRoutine(kReviewReportForm, nullptr); }
};

TEST_F(ReportWindowTest, ShowDiagnosticsOpensTheReviewAndRunsItAgainAtEachFocus)
{
    ReturnDocumentFactory factory(host_, settings_);
    testing::AppFixture f(&factory);
    ReturnDocument* opened = NewReturnInFrame(f);
    ASSERT_NE(opened, nullptr);
    ReturnDocument& document = *opened;

    f.Trigger(commands::kFormsShowDiagnostics);
    QApplication::processEvents();
    ReportWindow* report = ReportOf(document);
    ASSERT_NE(report, nullptr);
    ASSERT_NE(report->TextEdit(), nullptr);
    const auto text = [&] { return report->TextEdit()->toPlainText().toStdString(); };
    EXPECT_EQ(text().substr(0, text().find('\n')), "REVIEW DIAGNOSTICS");
    EXPECT_NE(text().find("The date of birth is missing (Identification)."), std::string::npos);
    EXPECT_NE(text().find("End of the review diagnostics."), std::string::npos);
    EXPECT_EQ(report->Widget()->windowTitle().toStdString(),
              document.GetClientFileName(0) + " - " + document.GetSideTitle(0) + " : Diagnostics");
    EXPECT_EQ(document.activeView(), report);
    EXPECT_NE(f.frame->StatusPaneText(kPaneMessages).toStdString().find("Esc"), std::string::npos);
    EXPECT_TRUE(f.Enabled(commands::kFilePrintForm));
    // The window opens large enough for its lines and a screenful of them.
    const QFontMetrics metrics(report->TextEdit()->font());
    const QStringList lines = report->TextEdit()->toPlainText().split(QLatin1Char('\n'));
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), report->TextEdit()->viewport()->width()) << line.toStdString();
    EXPECT_GE(report->TextEdit()->viewport()->height(), 20 * metrics.lineSpacing());

    // A double click on a line that names a form opens that form; the line
    // names it by its label in the form lists the forms manager reads.
    ASSERT_EQ(LoadFormLists(), "");
    const QTextBlock birth = report->TextEdit()->document()->find(QStringLiteral("(Identification)")).block();
    ASSERT_TRUE(birth.isValid());
    QTextCursor at(birth);
    const QPoint point = report->TextEdit()->cursorRect(at).center() + QPoint(4, 0);
    QMouseEvent press(QEvent::MouseButtonPress, point, report->TextEdit()->viewport()->mapToGlobal(point),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent twice(QEvent::MouseButtonDblClick, point, report->TextEdit()->viewport()->mapToGlobal(point),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(report->TextEdit()->viewport(), &press);
    QApplication::sendEvent(report->TextEdit()->viewport(), &twice);
    QApplication::processEvents();
    const auto isIdentification = [](DocumentView* view) { return view->location.form == 237; };
    const auto identification = std::find_if(document.views().begin(), document.views().end(), isIdentification);
    ASSERT_NE(identification, document.views().end());
    dynamic_cast<WindowObject*>(*identification)->OnClose();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    report->Focus();
    QApplication::processEvents();

    f.frame->MdiArea()->setActiveSubWindow(f.frame->MdiArea()->subWindowList().front());
    QApplication::processEvents();
    const auto picture = testing::TestOutputFolder() / "report_window_en.png";
    ASSERT_TRUE(f.frame->grab().save(QString::fromStdString(picture.string())));
    EXPECT_GT(fs::file_size(picture), 1000u);

    // A change while the window keeps the focus shows at its next focus.
    StoreLong(*CellOf(237, 89, *document.position().taxpayerSet), 716000);
    QApplication::processEvents();
    EXPECT_NE(text().find("The date of birth is missing"), std::string::npos);
    report->TextEdit()->clearFocus();
    QApplication::processEvents();
    EXPECT_EQ(document.activeView(), nullptr);
    report->Focus();
    QApplication::processEvents();
    EXPECT_EQ(text().find("The date of birth is missing"), std::string::npos);
    EXPECT_EQ(document.activeView(), report);

    // A switch to French opens the views again: the new window shows the
    // French lines.
    f.services.featuresFlags = static_cast<std::uint16_t>(CurrentOptions().flags | ProgramOptions::kUseFrench);
    f.Trigger(commands::kOptionsChangeFeatures);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    report = ReportOf(document);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(text().substr(0, text().find('\n')), "DIAGNOSTICS DE RÉVISION");
    const auto french = testing::TestOutputFolder() / "report_window_fr.png";
    ASSERT_TRUE(f.frame->grab().save(QString::fromStdString(french.string())));

    // Escape closes the window without a question.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(report->TextEdit(), &escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ReportOf(document), nullptr);

    for (const auto& box : f.boxes.Boxes()) ADD_FAILURE() << "unexpected message " << box.index << ": " << box.text;

    // Closing the return closes its report window with it.
    f.Trigger(commands::kFormsShowDiagnostics);
    QApplication::processEvents();
    ASSERT_NE(ReportOf(document), nullptr);
    const std::size_t windows = f.frame->MdiArea()->subWindowList().size();
    f.boxes.Answer(kButtonNo);  // the changed return is not saved
    f.Trigger(commands::kFileClose);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.application->CountDocuments(), 0u);
    EXPECT_EQ(f.frame->MdiArea()->subWindowList().size(), windows - 1);
}

// The form a line opens: the first word that is a form's code.
TEST(ReportWindowText, ALineOpensTheFormItsCodeOrLabelNames)
{
    // A small form list: the line names a form by its label or title.
    const FormLists kept = ProgramFormLists();
    const auto entry = [](std::int16_t form, const char* label, const char* title) {
        FormListEntry e;
        e.form = form;
        e.label = label;
        e.title = title;
        return e;
    };
    ProgramFormLists().tree = {
        entry(237, "Identification", "Identification"),
        entry(242, "T1 General", "The return"),
        entry(106, "T4", "Statement of remuneration paid"),
        entry(105, "T4A", "Statement of pension and other income"),
    };
    ProgramFormLists().extra.clear();
    struct Case {
        const char* line;
        const char* form;  // nullptr: none
    };
    const Case cases[] = {
        {"The date of birth is missing (towidt).", "towidt"},
        {"Check towtsb lines 9, 11, 61, 62.", "towtsb"},
        {"The date of birth is missing (Identification).", "towidt"},
        {"T1 General, line 113 Old Age Security pension: check the amount.", "towjac"},
        {"T4A, box 22 Income tax deducted is more than the income.", "toatsb"},
        {"T4, box 14 is empty.", "toatsc"},
        {"T4s of the return", nullptr},  // no whole word
        {"REVIEW DIAGNOSTICS", nullptr},
        {"Total income: see line 150 of the return.", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportWindow::FormNamedIn(c.line), c.form ? FindFormNumber(c.form) : kNoFormNumber) << c.line;
    ProgramFormLists() = kept;
}

TEST(ReportWindowText, LongLinesBecomeSeveralParagraphsAndAnUnendedLastLineIsDropped)
{
    const std::string longLine(1200, 'x');
    MemoryStream text("report\r\n" + longLine + "\r\n\r\nlast", "report", true);
    const QStringList paragraphs = ReportWindow::ParagraphsOf(text);
    ASSERT_EQ(paragraphs.size(), 5);
    EXPECT_EQ(paragraphs[0], QStringLiteral("report"));
    EXPECT_EQ(paragraphs[1].size(), ReportWindow::kMaxLineLength);
    EXPECT_EQ(paragraphs[2].size(), ReportWindow::kMaxLineLength);
    EXPECT_EQ(paragraphs[3].size(), 1200 - 2 * ReportWindow::kMaxLineLength);
    EXPECT_EQ(paragraphs[4], QString());
}

}  // namespace
}  // namespace quillon
