// Dialogs from definitions: French texts from group 1200 and the result
// codes of every way a dialog ends, on real Qt dialogs.
#include "core/ui/window_object.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QKeyEvent>
#include <QTimer>
#include <functional>

#include "core/ui/table_ui_resources.h"
#include "tests/platform/qt_test_app.h"

namespace quillon {
namespace {

// Builds one small sample dialog from a definition table and checks it in two ways: the item texts
// held by the object once it is constructed, and the code Run returns for each way of ending. The
// resource table and the French flag are shared by the program, and a DialogObject takes its texts
// from them, so both are set before the object is made. For running dialogs a step is queued
// first, and Run then blocks until that step has ended the dialog.
constexpr int kDialog = 501;

// The first item is the dialog itself, so its caption counts as text 0 when translations are
// matched by position. Ids 1 and 2 are the OK and Cancel buttons, and 4 is a further button with
// its own result code.
DialogDefinition SampleDialog()
{
    DialogDefinition d;
    d.id = kDialog;
    d.items = {
        {DialogItemKind::Dialog, 0, {0, 0, 300, 140}, "Sample"},
        {DialogItemKind::StaticText, 3, {10, 10, 200, 30}, "&Name:"},
        {DialogItemKind::Edit, 7, {10, 40, 200, 64}, ""},
        {DialogItemKind::DefaultButton, 1, {10, 100, 80, 124}, "O&K"},
        {DialogItemKind::Button, 2, {100, 100, 170, 124}, "&Cancel"},
        {DialogItemKind::Button, 4, {180, 100, 250, 124}, "&Other"},
    };
    return d;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::TestWindowSystem();
        resources_.AddDialog(SampleDialog());
        SetUiResources(&resources_);
    }
    void TearDown() override
    {
        // The shared pointer is cleared here because the table it points to is destroyed with the
        // fixture.
        SetUiResources(nullptr);
        SetProgramUsesFrench(false);
    }
    TableUiResources resources_;
};

struct TranslationCase {
    const char* name;
    const char* french;                 // text (1200, dialog); nullptr when absent
    std::vector<std::string> expected;  // item texts after translation
};

TEST_F(DialogTest, FrenchTextsReplaceTheItemTextsInOrder)
{
    // Each non-blank line goes to the next item in order. In the blank-line row,
    // \n\nExemple\n\n&Nom :\n yields two lines, so items 0 and 1 change and the other four keep
    // their texts; in the row with eight lines, g and h find no item and are dropped.
    const TranslationCase cases[] = {
        {"every item",
         "Exemple\n&Nom :\nx\nO&K\n&Annuler\n&Autre",
         {"Exemple", "&Nom :", "x", "O&K", "&Annuler", "&Autre"}},
        {"byte 1 keeps a text", "Exemple\n\x01\n\x01\nO&K", {"Exemple", "&Name:", "", "O&K", "&Cancel", "&Other"}},
        {"blank lines use no item", "\n\nExemple\n\n&Nom :\n", {"Exemple", "&Nom :", "", "O&K", "&Cancel", "&Other"}},
        {"fewer lines", "Exemple", {"Exemple", "&Name:", "", "O&K", "&Cancel", "&Other"}},
        {"more lines", "a\nb\nc\nd\ne\nf\ng\nh", {"a", "b", "c", "d", "e", "f"}},
        {"no text", nullptr, {"Sample", "&Name:", "", "O&K", "&Cancel", "&Other"}},
    };
    for (const TranslationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh table for each row keeps one row's French text from reaching the next, above all
        // the last row, which needs the text to be absent.
        TableUiResources resources;
        resources.AddDialog(SampleDialog());
        if (c.french) resources.AddText(1200, kDialog, "", c.french);
        SetUiResources(&resources);
        SetProgramUsesFrench(true);
        DialogObject dialog(kDialog);
        ASSERT_TRUE(dialog.IsBuilt());
        std::vector<std::string> texts;
        for (const DialogItem& item : dialog.Definition().items) texts.push_back(item.text);
        EXPECT_EQ(texts, c.expected);
    }
    // The loop's tables are gone by now, so the shared pointer goes back to the fixture's own
    // table.
    SetUiResources(&resources_);
}

TEST_F(DialogTest, EnglishProgramKeepsTheDefinitionsTexts)
{
    // The French text is present but the flag is off, so the flag decides and not the mere
    // presence of a translation.
    resources_.AddText(1200, kDialog, "", "Exemple");
    DialogObject dialog(kDialog);
    EXPECT_EQ(dialog.Definition().items[0].text, "Sample");
}

// Runs the dialog while a scripted step acts on it once it is shown.
int RunWith(DialogObject& dialog, std::function<void(QtWindowSystem&, WindowHandle)> step)
{
    QtWindowSystem& system = testing::TestWindowSystem();
    QTimer::singleShot(0, [&system, step] {
        WindowHandle shown = system.ActiveModalDialog();
        ASSERT_NE(shown, nullptr);
        step(system, shown);
    });
    return dialog.Run();
}

void Click(QtWindowSystem& system, WindowHandle dialog, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(system.Control(dialog, id));
    ASSERT_NE(button, nullptr);
    button->click();
}

TEST_F(DialogTest, ResultCodesFollowTheWayTheDialogEnds)
{
    struct Case {
        const char* name;
        std::function<void(QtWindowSystem&, WindowHandle)> step;
        int result;
    };
    const Case cases[] = {
        {"OK", [](QtWindowSystem& s, WindowHandle d) { Click(s, d, 1); }, kDialogOk},
        {"Cancel", [](QtWindowSystem& s, WindowHandle d) { Click(s, d, 2); }, kDialogCancel},
        {"third button", [](QtWindowSystem& s, WindowHandle d) { Click(s, d, 4); }, kDialogButton4},
        {"close box", [](QtWindowSystem& s, WindowHandle d) { s.WidgetOf(d)->close(); }, kDialogCancel},
        {"Escape",
         [](QtWindowSystem& s, WindowHandle d) {
             // sendEvent delivers the key before it returns, so the event may live on the stack.
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(s.WidgetOf(d), &esc);
         },
         kDialogCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogObject dialog(kDialog);
        EXPECT_EQ(RunWith(dialog, c.step), c.result);
        // Once Run has returned, the object no longer holds a window handle.
        EXPECT_EQ(dialog.Window(), nullptr);
    }
}

TEST_F(DialogTest, ControlsAreReachedByIdWhileTheDialogRuns)
{
    // An OK handler that reads the edit before the dialog ends.
    class NameDialog : public DialogObject {
    public:
        NameDialog() : DialogObject(kDialog) {}
        void OnCreate() override
        {
            DialogObject::OnCreate();
            SetControlText(7, "Tremblay");
        }
        void OnOk() override
        {
            // The edit is read before the base OnOk, which ends the dialog.
            name = GetControlText(7);
            DialogObject::OnOk();
        }
        std::string name;
    };
    NameDialog dialog;
    EXPECT_EQ(RunWith(dialog, [](QtWindowSystem& s, WindowHandle d) { Click(s, d, 1); }), kDialogOk);
    EXPECT_EQ(dialog.name, "Tremblay");
}

TEST_F(DialogTest, AMissingDefinitionShowsNothingAndAnswersZero)
{
    // No step is queued: with no definition Run returns without showing a window, so nothing has
    // to close it.
    DialogObject dialog(9999);
    EXPECT_FALSE(dialog.IsBuilt());
    EXPECT_EQ(dialog.Run(), kDialogNotShown);
}

}  // namespace
}  // namespace quillon
