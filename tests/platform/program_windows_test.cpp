// The Help menu's windows through the services the menu commands call:
// About shows what the system reports and ends with 1 from either button;
// the support dialog too; the version-note window shows the notes up to
// the line that begins with "#", puts its status text in the frame's
// status bar, follows a language change and closes with Escape. Pictures
// of each in English and French go to the test output folder.
#include "platform/program_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QTextEdit>

#include "platform/qt_app_services.h"
#include "tests/platform/dialog_steps.h"

namespace quillon {
namespace {

using testing::Click;
using testing::Picture;
using testing::WhenShown;

// A frame that keeps what the windows put in its status bar (ANSI texts).
class StatusFrame final : public FrameHost {
public:
    void SetMenuBar(const MenuTree&) override {}
    void EnableMenuItem(int, bool) override {}
    void CheckMenuItem(int, bool) override {}
    void SetMenuItemText(int, const std::string&) override {}
    void EnableToolbarButton(int, bool) override {}
    void SetToolbarLanguage(bool) override {}
    void SetStatusPaneText(int pane, const std::string& text) override
    {
        // Texts for other panes are dropped, so they cannot overwrite the message the test looks
        // for.
        if (pane == kPaneMessages) status = text;
    }
    void SetFrameTitle(const std::string&) override {}
    void LocalizeWindowMenu() override {}
    void EndApplication() override {}
    [[nodiscard]] WindowHandle FrameHandle() const override { return nullptr; }
    // Only the latest message is kept; a test that waits for a new one has to clear it first.
    std::string status;
};

class ProgramWindowsTest : public testing::DialogTest {};

TEST_F(ProgramWindowsTest, AboutShowsTheSystemAndEitherButtonEndsItWithOne)
{
    QtAppServices services;
    for (const bool french : {false, true}) {
        SetProgramUsesFrench(french);
        WhenShown([french](QtWindowSystem& s, WindowHandle d) {
            EXPECT_FALSE(s.ControlText(d, 5107).empty());
            // The screen's size, never the name of the toolkit's plugin.
            EXPECT_NE(s.ControlText(d, 5108).find(" x "), std::string::npos) << s.ControlText(d, 5108);
            EXPECT_EQ(s.ControlText(d, 5108).find("offscreen"), std::string::npos);
            EXPECT_NE(s.ControlText(d, 5111).find(" %"), std::string::npos);
            EXPECT_NE(s.ControlText(d, 5112).find(french ? " Ko libres" : " Kb Free"), std::string::npos);
            Picture(s, d, french ? "about_fr.png" : "about_en.png");
            Click(s, d, 1);
        });
        services.About();
        // About has returned, and no modal dialog may be left behind it.
        EXPECT_EQ(testing::TestWindowSystem().ActiveModalDialog(), nullptr);
    }
    SetProgramUsesFrench(false);
    EXPECT_EQ(ProcessorText(""), "???");
    EXPECT_EQ(ProcessorText("x86_64"), "x86_64");
    // Resources is the free share of the total in percent, and memory is the free bytes in whole
    // kilobytes: 512 * 1024 of 2048 * 1024 gives 25 % and 512 Kb, and 1023 of 1023 gives 100 % but
    // 0 Kb. A total of 0 must give 0 % without a division.
    const struct {
        std::uint64_t free;
        std::uint64_t total;
        const char* resources;
        const char* memory;
    } cases[] = {{0, 0, "0 %", "0 Kb Free"},
                 {512 * 1024, 2048 * 1024, "25 %", "512 Kb Free"},
                 {1023, 1023, "100 %", "0 Kb Free"}};
    for (const auto& c : cases) {
        AboutSystemTexts texts;
        FormatMemoryTexts(c.free, c.total, texts);
        EXPECT_EQ(texts.resources, c.resources);
        EXPECT_EQ(texts.memory, c.memory);
    }
    // In French the same kilobytes: 512 Ko libres.
    SetProgramUsesFrench(true);
    AboutSystemTexts french;
    FormatMemoryTexts(512 * 1024, 2048 * 1024, french);
    EXPECT_EQ(french.memory, "512 Ko libres");
    SetProgramUsesFrench(false);
    EXPECT_EQ(DisplayText(1024, 768, 24), "1024 x 768, 24 bits");
    // Sizes of zero mean that nothing is known of the screen, and the text says so with question
    // marks, as ProcessorText does for an empty name.
    EXPECT_EQ(DisplayText(0, 0, 0), "???");
    for (const bool french : {false, true}) {
        SetProgramUsesFrench(french);
        for (const int button : {1, 2}) {
            WhenShown([french, button](QtWindowSystem& s, WindowHandle d) {
                if (button == 2) Picture(s, d, french ? "support_fr.png" : "support_en.png");
                Click(s, d, button);
            });
            // Here button 2 ends the dialog with kDialogOk as well, unlike the dialogs where it
            // means Cancel.
            EXPECT_EQ(RunSupportDialog(), kDialogOk);
        }
    }
}

TEST_F(ProgramWindowsTest, VersionNoteShowsTheNotesUpToTheFirstHashLine)
{
    QMdiArea area;
    area.resize(1000, 600);
    area.show();
    area.activateWindow();
    QApplication::processEvents();
    QtWindowSystem& system = testing::TestWindowSystem();
    // The window system is shared with the other tests while area is a local, so the pointer is
    // taken out again at the end.
    system.SetDocumentArea(&area);
    // frame comes before services so that it is destroyed after it; services is given only its
    // address.
    StatusFrame frame;
    QtAppServices services;
    services.SetFrame(&frame);
    for (const bool french : {false, true}) {
        SetProgramUsesFrench(french);
        // The program flag and the resources each hold a language, and the test switches both
        // together.
        Resources().SetFrench(french);
        services.VersionNote();
        QApplication::processEvents();
        ASSERT_FALSE(area.subWindowList().isEmpty());
        // The list is in order of creation, so the last entry is the window just opened.
        QMdiSubWindow* window = area.subWindowList().back();
        EXPECT_EQ(window->windowTitle().toStdString(), french ? "Note de Version" : "Version Note");
        // A QPointer turns null when its widget is destroyed, which is how the end of the pass
        // sees that the window is gone.
        QPointer<QTextEdit> text = window->findChild<QTextEdit*>(QStringLiteral("VersionNoteText"));
        ASSERT_NE(text, nullptr);
        const QString notes = text->toPlainText();
        EXPECT_TRUE(notes.startsWith(QStringLiteral("Quillon T1 1995, version 1.0")));
        EXPECT_TRUE(notes.contains(french ? QStringLiteral("Ce que fait cette version")
                                          : QStringLiteral("What this version does")));
        EXPECT_FALSE(notes.contains(QLatin1Char('#')));
        EXPECT_FALSE(notes.contains(french ? QStringLiteral("prochaine version") : QStringLiteral("next version")));
        // The status text is ANSI, with \xC9 for the capital E acute. The literal is split after
        // it because the c that follows is a hex digit and would be read as part of the escape.
        EXPECT_EQ(frame.status, french ? "Notes de version. \xC9"
                                         "chap ferme la fen\xEAtre."
                                       : "Version notes. Esc closes the window.");
        // It opens wide enough for its lines: nothing to scroll sideways.
        EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0);
        Picture(window, french ? "version_note_fr.png" : "version_note_en.png");
        // A language change reads the status text again.
        SetProgramUsesFrench(!french);
        Resources().SetFrench(!french);
        // The way from the Qt widget to the program's own object goes through the window handle.
        ObjectBase* object = system.ObjectOf(system.HandleOf(window->widget()));
        ASSERT_NE(object, nullptr);
        // Emptied so that the text from opening cannot pass for the one read again.
        frame.status.clear();
        area.setActiveSubWindow(window);
        window->widget()->setFocus();
        object->OnCommand(600, false, false);
        auto* note = dynamic_cast<WindowObject*>(object);
        ASSERT_NE(note, nullptr);
        ASSERT_TRUE(note->IsFocusWindow());
        // The expected languages are swapped here, because the language was switched after the
        // window opened.
        EXPECT_EQ(frame.status, french ? "Version notes. Esc closes the window."
                                       : "Notes de version. \xC9"
                                         "chap ferme la fen\xEAtre.");
        SetProgramUsesFrench(french);
        Resources().SetFrench(french);
        // Escape closes the window.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(text, &escape);
        QApplication::processEvents();
        // processEvents leaves deferred deletions alone outside an event loop, so they are sent by
        // hand; otherwise text would still point at a live widget.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(text.isNull());
    }
    SetProgramUsesFrench(false);
    Resources().SetFrench(false);
    system.SetDocumentArea(nullptr);
}

}  // namespace
}  // namespace quillon
