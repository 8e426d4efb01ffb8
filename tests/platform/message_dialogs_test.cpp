// Message boxes and the prompt drawn as real dialogs: the ids of their
// items, the button that ends them, the close box, the masked prompt.
#include "platform/message_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>

#include "core/ui/resource_ui.h"
#include "core/ui/table_ui_resources.h"
#include "tests/platform/qt_test_app.h"
#include "tests/support/script_tool.h"

namespace quillon {
namespace {

MessageBoxRequest ThreeButtonQuestion(const std::string& text)
{
    // The tests reach these buttons by item id: Yes is 1, No is 4 and Cancel is 2.
    MessageBoxRequest box;
    box.title = "Quillon";
    box.text = text;
    // The layout has to come from the same text as the box, since both go into the request.
    box.layout = LayoutMessageText(text);
    box.icon = MessageIcon::Question;
    box.buttons = {{kButtonYes, "&Yes", 3}, {kButtonNo, "&No", 4}, {kButtonCancel, "Cancel", 2}};
    return box;
}

TEST(MessageDefinition, HasTheButtonsLinesAndIconUnderTheirIds)
{
    // Text lines take the ids from 6 upward, so three lines fill 6, 7 and 8 and leave 9 unused.
    // With a line height of 16, the two extra lines move the buttons down by 2 x 16 = 32.
    const DialogDefinition d =
        QtMessageBoxHost::BuildMessageDefinition(ThreeButtonQuestion("one\ntwo\nthree"), 16, 1024, 768);
    ASSERT_NE(d.Find(1), nullptr);
    ASSERT_NE(d.Find(4), nullptr);
    ASSERT_NE(d.Find(2), nullptr);
    EXPECT_EQ(d.Find(6)->text, "one");
    EXPECT_EQ(d.Find(8)->text, "three");
    EXPECT_EQ(d.Find(9), nullptr);
    ASSERT_NE(d.Find(5), nullptr);
    EXPECT_EQ(d.Find(5)->kind, DialogItemKind::Icon);
    // Three lines: two line heights more than the template, buttons moved down as much.
    const MessageTemplate& tmpl = MessageTemplateFor(3);
    EXPECT_EQ(d.Find(1)->rect.top, tmpl.buttons[0].top + 32);
}

class MessageHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::TestWindowSystem();
        testing::LoadProgramResources();
        // A failed assertion here ends the setup, and the test body is then not run.
        ASSERT_TRUE(AddResourceUi(resources_, Resources()));
        SetUiResources(&resources_);
    }
    // The program-wide pointer must not outlive resources_, which is destroyed with the fixture.
    void TearDown() override { SetUiResources(nullptr); }

    // Acts on the dialog once it is shown.
    static void WhenShown(std::function<void(QtWindowSystem&, WindowHandle)> step)
    {
        // Running a dialog blocks in its own event loop, so the step is queued beforehand and the
        // zero timer fires once that loop runs. The step is captured by value because WhenShown
        // has returned by then.
        QTimer::singleShot(0, [step] {
            QtWindowSystem& system = testing::TestWindowSystem();
            WindowHandle shown = system.ActiveModalDialog();
            ASSERT_NE(shown, nullptr);
            step(system, shown);
        });
    }
    TableUiResources resources_;
    QtMessageBoxHost host_;
};

TEST_F(MessageHostTest, TheButtonPressedIsTheAnswerAndTheCloseBoxIsCancel)
{
    // The close box has no item id, so its case closes the widget itself and expects the same
    // answer as Cancel.
    const struct {
        const char* name;
        std::function<void(QtWindowSystem&, WindowHandle)> step;
        int answer;
    } cases[] = {
        {"No", [](QtWindowSystem& s, WindowHandle d) { qobject_cast<QAbstractButton*>(s.Control(d, 4))->click(); },
         kButtonNo},
        {"Yes", [](QtWindowSystem& s, WindowHandle d) { qobject_cast<QAbstractButton*>(s.Control(d, 1))->click(); },
         kButtonYes},
        {"close box", [](QtWindowSystem& s, WindowHandle d) { s.WidgetOf(d)->close(); }, kButtonCancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This has to come before RunMessageBox, which returns only when the step has ended the
        // box.
        WhenShown(c.step);
        EXPECT_EQ(host_.RunMessageBox(ThreeButtonQuestion("Save the changes to R1?")), c.answer);
    }
}

TEST_F(MessageHostTest, APasswordPromptMasksItsFieldAndReturnsTheAnswer)
{
    PromptRequest prompt;
    prompt.title = "Lock Return";
    prompt.prompt = "Password for Taxpayer:";
    prompt.masked = true;
    std::string answer;
    WhenShown([](QtWindowSystem& s, WindowHandle d) {
        // In the prompt, item 3 is the field, 4 the label, 1 the accepting button and 2 Cancel.
        auto* edit = qobject_cast<QLineEdit*>(s.Control(d, 3));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        EXPECT_EQ(qobject_cast<QLabel*>(s.Control(d, 4))->text(), QStringLiteral("Password for Taxpayer:"));
        edit->setText(QStringLiteral("abc"));
        qobject_cast<QAbstractButton*>(s.Control(d, 1))->click();
    });
    // The prompt reports acceptance as kButtonYes, the same value a message box gives for Yes.
    EXPECT_EQ(host_.RunPrompt(prompt, answer), kButtonYes);
    EXPECT_EQ(answer, "abc");

    WhenShown([](QtWindowSystem& s, WindowHandle d) { qobject_cast<QAbstractButton*>(s.Control(d, 2))->click(); });
    // The string starts with a value so that a write on Cancel would show: the caller's text has
    // to stay as it was.
    std::string kept = "old";
    EXPECT_EQ(host_.RunPrompt(prompt, kept), kButtonCancel);
    EXPECT_EQ(kept, "old");
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

TEST_F(MessageHostTest, WritesAPictureOfAQuestionBox)
{
    const auto folder = quillon::testing::OutputFolder();
    std::filesystem::create_directories(folder);
    const auto file = folder / "message_box.png";
    // The path is copied into the step, which runs later from the event loop.
    WhenShown([file](QtWindowSystem& s, WindowHandle d) {
        // The picture is taken before the click, since the click ends the box.
        EXPECT_TRUE(s.WidgetOf(d)->grab().save(QString::fromStdString(file.string())));
        qobject_cast<QAbstractButton*>(s.Control(d, 2))->click();
    });
    // The text has no line breaks of its own, unlike the three-line text used for the definition.
    EXPECT_EQ(host_.RunMessageBox(ThreeButtonQuestion(
                  "The return R1 has changed since it was last saved. Save the changes before closing it?")),
              kButtonCancel);
    EXPECT_TRUE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace quillon
