// New, Save, Close and Open of real return documents through the frame's
// menus, with the client-file dialogs answered by a script, and the form
// views that a Close or Exit takes down before their return.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QPointer>
#include <filesystem>
#include <fstream>

#include "core/model/form_registry.h"
#include "core/ui/return_document_adapter.h"
#include "core/ui/menu_commands.h"
#include "tests/app/app_fixture.h"
#include "tests/app/form_view_fixture.h"
#include "views/form_view.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

using testing::AnswerFileDialog;
using ReturnFilesTest = testing::RealReturnsTest;

TEST_F(ReturnFilesTest, NewSaveCloseAndOpenThroughTheFrame)
{
    if (!fs::exists(fs::path(QUILLON_RUNTIME_DIR) / "frms.db")) GTEST_SKIP() << "the forms database is not built";
    ReturnDocumentFactory factory(host_, settings_);
    testing::AppFixture f(&factory);
    host_.SetApplication(f.application.get());

    f.Trigger(commands::kFileNew);
    ASSERT_EQ(f.application->CountDocuments(), 1u);
    AppDocument* created = f.application->GetActiveDocument();
    created->MarkModified();
    f.application->UpdateMenus();
    ASSERT_TRUE(f.Enabled(commands::kFileSave));

    // Save of an untitled return asks for its name.
    const fs::path file = folder_ / "TREMBLAY.95";
    AnswerFileDialog(file);
    f.Trigger(commands::kFileSave);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(created->IsModified());
    EXPECT_EQ(created->TaxpayerFileName(), "TREMBLAY.95");

    f.Trigger(commands::kFileClose);
    EXPECT_EQ(f.application->CountDocuments(), 0u);

    // A cancelled open lists nothing; a chosen file opens.
    AnswerFileDialog({});
    f.Trigger(commands::kFileOpen);
    EXPECT_EQ(f.application->CountDocuments(), 0u);
    AnswerFileDialog(file);
    f.Trigger(commands::kFileOpen);
    ASSERT_EQ(f.application->CountDocuments(), 1u);
    EXPECT_EQ(f.application->GetActiveDocument()->TaxpayerFileName(), "TREMBLAY.95");

    // Exit closes it (unchanged, so nothing is asked) and ends the program.
    f.Trigger(commands::kFileExit);
    EXPECT_TRUE(f.application->HasEnded());
    for (const auto& box : f.boxes.Boxes())
        ADD_FAILURE() << "unexpected message " << box.group << "/" << box.index << ": " << box.text;
}

using ReturnViewsTest = testing::ProgramFrameTest;

// A return is never closed under a live view: Close and Exit commit the
// typed text, ask about saving, and close the views before the return goes,
// so a view that loses the focus as its window closes still finds its
// return (ASan reports it otherwise).
TEST_F(ReturnViewsTest, CloseAndExitTakeTheFormViewsDownBeforeTheirReturn)
{
    if (!fs::exists(fs::path(QUILLON_RUNTIME_DIR) / "frms.db")) GTEST_SKIP() << "the forms database is not built";
    for (const int command : {commands::kFileClose, commands::kFileExit}) {
        SCOPED_TRACE(command == commands::kFileClose ? "Close" : "Exit");
        ShowFrame(1000, 760);
        f_->Trigger(commands::kFileNew);
        auto* adapter = dynamic_cast<ReturnDocumentAdapter*>(f_->application->GetActiveDocument());
        ASSERT_NE(adapter, nullptr);
        ReturnDocument& document = adapter->Document();
        const Location jacket{FindFormNumber("towjac"), 0, 0, 0};
        document.DocumentMessage(kMsgOpenFormView, &jacket);
        QApplication::processEvents();
        FormView* view = nullptr;
        for (DocumentView* each : document.views())
            if (auto* form = dynamic_cast<FormView*>(each)) view = form;
        ASSERT_NE(view, nullptr);
        const auto field = view->FieldOfCell(2);
        ASSERT_TRUE(field.has_value());
        view->MoveToField(*field, true);
        view->editor()->EnterText("1234");  // typed, not yet committed
        const QPointer<QWidget> window = f_->system.WidgetOf(view->Window());
        ASSERT_FALSE(window.isNull());

        f_->boxes.Answer(kButtonNo);  // the changed return is not saved
        f_->Trigger(command);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_EQ(f_->application->CountDocuments(), 0u);
        EXPECT_TRUE(window.isNull()) << "the view's window is gone with its return";
        EXPECT_TRUE(f_->frame->MdiArea()->subWindowList().isEmpty());
        CloseFrame(nullptr);
    }
}

// A file that is not a return is refused as an error, with the stop icon.
// A new return is named in the program's language, each word numbering its
// own returns: Untitled1 (made by the fixture) in English, then SansTitre1
// and SansTitre2 in French.
using NewReturnNameTest = testing::FormViewFixture;

TEST_F(NewReturnNameTest, ANewReturnIsNamedInTheProgramsLanguage)
{
    Bind();
    std::vector<std::string> names = {f_->application->GetActiveDocument()->TaxpayerFileName()};
    SwitchLanguage(true);
    for (int i = 0; i < 2; ++i) {
        f_->Trigger(commands::kFileNew);
        names.push_back(f_->application->GetActiveDocument()->TaxpayerFileName());
    }
    SwitchLanguage(false);
    EXPECT_EQ(names, (std::vector<std::string>{"Untitled1", "SansTitre1", "SansTitre2"}));
    document_ = nullptr;
    f_->Trigger(commands::kFileExit);
}

TEST_F(ReturnFilesTest, ADamagedFileIsRefusedWithTheStopIcon)
{
    if (!fs::exists(fs::path(QUILLON_RUNTIME_DIR) / "frms.db")) GTEST_SKIP() << "the forms database is not built";
    {
        std::ofstream out(folder_ / "DAMAGED.95", std::ios::binary);
        out << "not a return at all";
    }
    testing::ScriptedMessageHost boxes;
    ReturnDocument document(host_, settings_);
    EXPECT_FALSE(document.OpenFile(FileSpec{folder_.string(), "DAMAGED.95"}));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].index, 23);
    EXPECT_EQ(boxes.Boxes()[0].icon, MessageIcon::Stop);
}

}  // namespace
}  // namespace quillon
