// A couple's client files named on Schedule 5 through the window, in English
// and in French: the spouse's file typed on the taxpayer's side, Save As,
// Switch Side, Close and Open from either file. Each side's "Spouse's client
// file" always names the partner's file and "Your client file" its own; a
// name that differs only in case is the same file, and a name that would
// leave the saved file behind asks first. Leaves pictures of both sides.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QTest>

#include <filesystem>
#include <set>
#include <string>

#include "core/model/form_registry.h"
#include "core/ui/menu_commands.h"
#include "core/ui/return_document_adapter.h"
#include "tests/app/app_fixture.h"
#include "tests/app/form_view_fixture.h"
#include "platform/window_controls.h"
#include "views/form_view.h"
#include "views/forms_manager.h"
#include "views/picture_button_bar.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

// towdep cells: 1 the partner's client file, 234 the side's own.
constexpr std::uint16_t kPartnerFile = 1;
constexpr std::uint16_t kOwnFile = 234;

class CoupleFilesTest : public testing::BilingualFormViewFixture {
protected:
    // Schedule 5 of the side, opened as the forms manager opens it.
    FormView* Schedule5(int side)
    {
        const Location at{FindFormNumber("towdep"), 0, 0, static_cast<std::int16_t>(side)};
        document_->DocumentMessage(kMsgOpenFormView, &at);
        Settle();
        for (DocumentView* view : document_->views())
            if (auto* form = dynamic_cast<FormView*>(view);
                form && form->location.form == at.form && form->location.side == side)
                return form;
        return nullptr;
    }
    // A click on the field of the cell, the text typed, then Tab.
    static void TypeInto(FormView& view, std::uint16_t cell, const char* text)
    {
        const auto field = view.FieldOfCell(cell);
        ASSERT_TRUE(field.has_value()) << cell;
        view.MoveToField(*field, true);  // scrolled into sight as the bar does
        Settle();
        const Rect r = view.FieldRectOnWindow(*field);
        QTest::mouseClick(f()->system.WidgetOf(view.Window()), Qt::LeftButton, Qt::NoModifier,
                          QPoint(r.left + 3, (r.top + r.bottom) / 2));
        Settle();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClicks(focus, QString::fromUtf8(text));
        QTest::keyClick(focus, Qt::Key_Tab);
        Settle();
    }
    // The identification's marital status chosen from its list (F3): the
    // list's first line, Married.
    void ChooseMarried()
    {
        const Location at{FindFormNumber("towidt"), 0, 0, 0};
        document_->DocumentMessage(kMsgOpenFormView, &at);
        Settle();
        auto* identification = dynamic_cast<FormView*>(document_->activeView());
        ASSERT_NE(identification, nullptr);
        GoTo(*identification, 26);
        QTimer::singleShot(0, f_->frame.get(), [this] {
            WindowHandle dialog = f_->system.ActiveModalDialog();
            ASSERT_NE(dialog, nullptr);
            auto* list = qobject_cast<QListWidget*>(f_->system.Control(dialog, 3));
            ASSERT_NE(list, nullptr);
            list->setCurrentRow(0);
            Q_EMIT list->itemDoubleClicked(list->item(0));
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        Settle();
        EXPECT_EQ(Shown(*identification, 26), GetParam() ? "Mari\xE9" : "Married");
    }
    // The active return after an Open or a New.
    void FollowActiveReturn()
    {
        auto* adapter = dynamic_cast<ReturnDocumentAdapter*>(f_->application->GetActiveDocument());
        document_ = adapter ? &adapter->Document() : nullptr;
    }
    void OpenFile(const fs::path& file)
    {
        testing::AnswerFileDialog(file);
        f_->Trigger(commands::kFileOpen);
        Settle();
        FollowActiveReturn();
        ASSERT_NE(document_, nullptr) << file;
        ASSERT_TRUE(document_->HasSpouse()) << "the couple opens together";
    }
    void CloseReturn()
    {
        f_->Trigger(commands::kFileClose);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Settle();
        ASSERT_EQ(f_->application->CountDocuments(), 0u);
        document_ = nullptr;
    }
    // Each side's Schedule 5 shows the partner's file and its own.
    void ExpectFileFields(const std::string& taxpayer, const std::string& spouse, const std::string& step)
    {
        FormView* mine = Schedule5(0);
        ASSERT_NE(mine, nullptr);
        EXPECT_EQ(Shown(*mine, kPartnerFile), spouse) << step;
        EXPECT_EQ(Shown(*mine, kOwnFile), taxpayer) << step;
        FormView* theirs = Schedule5(1);
        ASSERT_NE(theirs, nullptr);
        EXPECT_EQ(Shown(*theirs, kPartnerFile), taxpayer) << step;
        EXPECT_EQ(Shown(*theirs, kOwnFile), spouse) << step;
    }
    // The client files in the folder.
    std::set<std::string> ClientFiles() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_))
            if (entry.path().extension() == ".95") names.insert(entry.path().filename().string());
        return names;
    }
    void ExpectNoBoxes(const std::string& step)
    {
        for (const auto& box : f_->boxes.Boxes())
            ADD_FAILURE() << step << ": message " << box.group << "/" << box.index << ": " << box.text;
    }
};

TEST_P(CoupleFilesTest, EachSideShowsItsOwnFileAndThePartnersThroughSaveSwitchAndOpen)
{
    Bind();
    if (GetParam()) SwitchLanguage(true);
    f_->frame->activateWindow();

    // The spouse's file typed on the married taxpayer's Schedule 5 makes
    // the spouse's return; the name is upper-cased.
    ChooseMarried();
    FormView* schedule = Schedule5(0);
    ASSERT_NE(schedule, nullptr);
    TypeInto(*schedule, kPartnerFile, "gagnonp");
    ASSERT_TRUE(document_->HasSpouse());
    EXPECT_EQ(document_->clientFile(1).name, "GAGNONP.95");
    ExpectNoBoxes("spouse named");
    // The spouse's date of birth takes a four-digit year, as the
    // identification's does.
    TypeInto(*schedule, 7, "14041961");
    EXPECT_EQ(Shown(*schedule, 7), "14-04-1961");
    ExpectNoBoxes("spouse's date of birth");

    // Save As names the taxpayer's file; both returns are saved.
    testing::AnswerFileDialog(folder_ / "gagnonj.95");
    f_->Trigger(commands::kFileSaveAs);
    Settle();
    EXPECT_EQ(ClientFiles(), (std::set<std::string>{"GAGNONP.95", "gagnonj.95"}));
    ExpectFileFields("gagnonj", "GAGNONP", "after Save As");

    // Switch Side from the taxpayer's Schedule 5: the spouse's own Schedule 5
    // says the same the other way round.
    ASSERT_NE(Schedule5(0), nullptr);
    f_->Trigger(commands::kViewSwitchSide);
    Settle();
    EXPECT_EQ(document_->currentSide(), 1);
    ASSERT_NE(document_->activeView(), nullptr);
    EXPECT_EQ(document_->activeView()->location.side, 1) << "the spouse's Schedule 5 is shown";
    ExpectFileFields("gagnonj", "GAGNONP", "after Switch Side");
    Picture(*Schedule5(1), "couple_files_spouse_" + Language() + ".png");
    CloseReturn();

    // Opened from the taxpayer's file, then from the spouse's.
    OpenFile(folder_ / "gagnonj.95");
    ExpectFileFields("gagnonj", "GAGNONP", "opened from the taxpayer's file");
    Picture(*Schedule5(0), "couple_files_taxpayer_" + Language() + ".png");
    CloseReturn();
    OpenFile(folder_ / "GAGNONP.95");
    ExpectFileFields("gagnonj", "GAGNONP", "opened from the spouse's file");

    // From the spouse's side the taxpayer's name typed in capitals is the
    // same file: nothing is asked or renamed, the field shows the file's
    // name, and Save leaves no second copy.
    FormView* spouses = Schedule5(1);
    ASSERT_NE(spouses, nullptr);
    TypeInto(*spouses, kPartnerFile, "GAGNONJ");
    EXPECT_EQ(document_->clientFile(0).name, "gagnonj.95");
    ExpectFileFields("gagnonj", "GAGNONP", "the same name in capitals");
    f_->Trigger(commands::kFileSave);
    Settle();
    EXPECT_EQ(ClientFiles(), (std::set<std::string>{"GAGNONP.95", "gagnonj.95"}));
    ExpectNoBoxes("same name");

    // Another name would leave gagnonj.95 behind: asked first; No keeps the file.
    f_->boxes.Answer(kButtonNo);
    TypeInto(*spouses, kPartnerFile, "tremblay");
    ASSERT_EQ(f_->boxes.Boxes().size(), 1u);
    EXPECT_EQ(f_->boxes.Boxes()[0].index, 110);
    EXPECT_NE(f_->boxes.Boxes()[0].text.find("gagnonj.95"), std::string::npos) << f_->boxes.Boxes()[0].text;
    EXPECT_NE(f_->boxes.Boxes()[0].text.find("TREMBLAY.95"), std::string::npos) << f_->boxes.Boxes()[0].text;
    EXPECT_EQ(document_->clientFile(0).name, "gagnonj.95");
    ExpectFileFields("gagnonj", "GAGNONP", "the other name refused");

    // Yes renames it: the next save writes TREMBLAY.95, gagnonj.95 stays as
    // the question said, and both returns name TREMBLAY.
    f_->boxes.Answer(kButtonYes);
    TypeInto(*spouses, kPartnerFile, "tremblay");
    ASSERT_EQ(f_->boxes.Boxes().size(), 2u);
    EXPECT_EQ(document_->clientFile(0).name, "TREMBLAY.95");
    ExpectFileFields("TREMBLAY", "GAGNONP", "renamed");
    f_->Trigger(commands::kFileSave);
    Settle();
    EXPECT_EQ(ClientFiles(), (std::set<std::string>{"GAGNONP.95", "TREMBLAY.95", "gagnonj.95"}));
    CloseReturn();
    OpenFile(folder_ / "GAGNONP.95");
    ExpectFileFields("TREMBLAY", "GAGNONP", "reopened after the rename");
}

// The side's own client file typed in "Your client file" of a new return is
// the preparer's entry: no override question, the name upper-cased, and
// Save proposes it instead of the Untitled name. A calculated text field
// still asks, in words of a text rather than of an amount: the T183's first
// name, copied from the identification.
TEST_P(CoupleFilesTest, TheOwnFileTypedIsTakenWithoutQuestionAndSaveProposesIt)
{
    Bind();
    if (GetParam()) SwitchLanguage(true);
    f_->frame->activateWindow();
    FormView* schedule = Schedule5(0);
    ASSERT_NE(schedule, nullptr);
    TypeInto(*schedule, kOwnFile, "gagnonj");
    ExpectNoBoxes("own file typed");
    EXPECT_EQ(Shown(*schedule, kOwnFile), "GAGNONJ");
    EXPECT_EQ(document_->clientFile(0).name, "GAGNONJ.95");
    Picture(*schedule, "couple_files_own_file_" + Language() + ".png");

    // Save of the new return asks where, proposing the typed name.
    std::string proposed;
    QTimer::singleShot(0, [&proposed] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "Save of a new return asks where";
        const QStringList files = dialog->selectedFiles();
        if (!files.isEmpty()) proposed = fs::path(files.front().toStdString()).filename().string();
        QMetaObject::invokeMethod(dialog, "accept");
    });
    f_->Trigger(commands::kFileSave);
    Settle();
    EXPECT_EQ(proposed, "GAGNONJ.95");
    EXPECT_EQ(ClientFiles(), (std::set<std::string>{"GAGNONJ.95"}));
    ExpectNoBoxes("saved");

    // The T183's first name is calculated from the identification: typing
    // over it asks, naming no amount.
    FormView* t183 = Open("toaefa");
    ASSERT_NE(t183, nullptr);
    f_->boxes.Answer(kButtonNo);
    TypeInto(*t183, 28, "Jean");
    ASSERT_EQ(f_->boxes.Boxes().size(), 1u);
    const std::string& asked = f_->boxes.Boxes()[0].text;
    EXPECT_EQ(f_->boxes.Boxes()[0].index, 8) << asked;
    for (const char* word : {"amount", "montant"}) EXPECT_EQ(asked.find(word), std::string::npos) << asked;
}

// The forms manager follows Switch Side of the View menu: its side list
// and its title name the side the preparer is now on, and Switch Side
// again brings the taxpayer back.
TEST_P(CoupleFilesTest, TheFormsManagerFollowsSwitchSide)
{
    Bind();
    if (GetParam()) SwitchLanguage(true);
    f_->frame->activateWindow();
    FormsManager* manager = FormsManager::Create(*f_->application, *f_->frame);
    ASSERT_NE(manager, nullptr);
    services_.manager = manager;
    f_->services.manager = manager;
    for (int e : {400, 410, 420}) manager->OnUser(e, 0);
    Settle();
    ChooseMarried();
    FormView* schedule = Schedule5(0);
    ASSERT_NE(schedule, nullptr);
    TypeInto(*schedule, kPartnerFile, "gagnonp");
    ASSERT_TRUE(document_->HasSpouse());
    const WindowHandle bar = manager->buttonBar()->Window();
    const auto title = [&] { return f_->system.WidgetOf(manager->Window())->windowTitle().toStdString(); };
    EXPECT_EQ(DropDownLines(bar, kSideList).size(), 2u) << "both sides are listed once the spouse's file is named";

    for (const int side : {1, 0}) {
        ASSERT_TRUE(f_->Enabled(commands::kViewSwitchSide)) << "the spouse's return is there to switch to";
        f_->Trigger(commands::kViewSwitchSide);
        Settle();
        ASSERT_EQ(document_->currentSide(), side);
        ASSERT_NE(document_->activeView(), nullptr);
        EXPECT_EQ(document_->activeView()->location.side, side) << "Schedule 5 of that side is shown";
        EXPECT_EQ(SelectedDropDownLine(bar, kSideList), side);
        const std::string own = document_->GetClientFileName(side) + " - " + document_->GetSideTitle(side);
        EXPECT_NE(title().find(own), std::string::npos) << title() << " / " << own;
    }
    f_->Trigger(commands::kViewSwitchSide);
    Settle();
    ASSERT_TRUE(f_->frame->grab().save(QString::fromStdString(
        (testing::TestOutputFolder() / ("couple_manager_spouse_side_" + Language() + ".png")).string())));
    services_.manager = f_->services.manager = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Languages, CoupleFilesTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "French" : "English"; });

}  // namespace
}  // namespace quillon
