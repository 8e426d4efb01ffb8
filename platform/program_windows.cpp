// The About and support dialogs from their dialog resources, and the
// version-note window: the lines of resource (1600, 0) up to the first
// that begins with "#", in a read-only text window like the reports'.
#include "platform/program_windows.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QTextEdit>

#include <cinttypes>
#include <cstdio>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include "core/settings/ini_settings.h"
#include "core/settings/resource_files.h"
#include "core/text/charset.h"
#include "core/ui/application.h"
#include "core/ui/resource_ui.h"
#include "core/ui/window_object.h"
#include "core/ui/window_system.h"
#include "platform/qt_text.h"
#include "platform/qt_window_system.h"
#include "platform/report_window.h"

namespace quillon {

namespace {

constexpr std::size_t kNoteLineMax = 4095;

class AboutDialog final : public DialogObject {
public:
    AboutDialog() : DialogObject(kAboutDialog) {}
    void OnCreate() override
    {
        DialogObject::OnCreate();
        // The texts are read once as the dialog opens, so the memory figures stand still while it
        // is shown.
        const AboutSystemTexts texts = ReadAboutSystemTexts();
        SetControlText(5107, texts.processor);
        SetControlText(5108, texts.display);
        SetControlText(5111, texts.resources);
        SetControlText(5112, texts.memory);
    }
    void OnControl(int id, long information) override
    {
        // Cancel ends with the OK result too, so the caller cannot tell the two buttons apart;
        // other controls keep the base handling.
        if (id == kDialogOk || id == kDialogCancel) {
            EndDialog(kDialogOk);
            return;
        }
        DialogObject::OnControl(id, information);
    }
};

class SupportDialog final : public DialogObject {
public:
    SupportDialog() : DialogObject(kSupportDialog) {}
    void OnControl(int id, long information) override
    {
        if (id == kDialogOk || id == kDialogCancel) {
            EndDialog(kDialogOk);
            return;
        }
        DialogObject::OnControl(id, information);
    }
};

QtWindowSystem* QtSystem()
{
    // Null when no window system is installed or it is not the Qt one, so callers test the result.
    return dynamic_cast<QtWindowSystem*>(GetWindowSystem());
}

// The release notes of the current language, one paragraph per line.
QStringList VersionNoteLines()
{
    QStringList lines;
    const std::optional<std::vector<std::uint8_t>> bytes = Resources().Read(1600, 0);
    if (!bytes) return lines;
    const std::string text(bytes->begin(), bytes->end());
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        // An overlong line loses its tail, because `at` still moves past the whole line. For the
        // four lines "A", "", "#x" and "B" the result is "A" and the empty line: "#x" ends the
        // note and "B" is never reached.
        const std::string line = text.substr(at, std::min(end - at, kNoteLineMax));
        if (!line.empty() && line.front() == '#') break;
        lines.push_back(FromAnsi(OemToAnsi(line)));
        at = end + 1;
    }
    return lines;
}

class VersionNoteWindow final : public WindowObject {
public:
    explicit VersionNoteWindow(FrameHost* frame) : frame_(frame), status_(GetText(1000, 13)) {}

    void OnCreate() override
    {
        QWidget* widget = QtSystem() ? QtSystem()->WidgetOf(Window()) : nullptr;
        if (!widget) return;
        // The control's callback is passed on as character 27, Escape, so closing takes the one
        // path through OnChar. ShowWhole uses the control and the two measures, so it must come
        // after this.
        edit_ = CreateReportTextEdit(
            widget, [this] { OnChar(27, false, false); }, characterWidth_, lineHeight_);
        edit_->setObjectName(QStringLiteral("VersionNoteText"));
        edit_->setPlainText(VersionNoteLines().join(QLatin1Char('\n')));
    }
    void OnFocus(bool gained) override
    {
        if (gained) ShowStatusText();
        WindowObject::OnFocus(gained);
    }
    // Opened wide enough for the note's lines (its text is 100 characters
    // wide) and a screenful of them.
    void ShowWhole()
    {
        OpenTextWindowLargeEnough(QtSystem() ? QtSystem()->WidgetOf(Window()) : nullptr, edit_, characterWidth_,
                                  lineHeight_, 101, 24);
    }
    void OnChar(int character, bool, bool) override
    {
        if (character == 27) OnClose();
    }
    void OnCommand(long tag, bool, bool) override
    {
        if (tag != kLanguageChangedCommand) return;
        // The cached status text is in the old language and must be fetched again. It goes to the
        // pane at once only if this window has the focus; otherwise OnFocus shows it later.
        status_ = GetText(1000, 13);
        if (IsFocusWindow()) ShowStatusText();
    }

private:
    void ShowStatusText()
    {
        if (frame_) frame_->SetStatusPaneText(kPaneMessages, status_);
    }

    FrameHost* frame_;
    std::string status_;
    // Stays null when the window has no Qt widget.
    QTextEdit* edit_ = nullptr;
    int characterWidth_ = 0;
    int lineHeight_ = 0;
};

}  // namespace

std::string ProcessorText(const std::string& machine)
{
    return machine.empty() ? "???" : machine;
}

void FormatMemoryTexts(std::uint64_t freeBytes, std::uint64_t totalBytes, AboutSystemTexts& texts)
{
    char text[64];
    // Multiplying before dividing keeps the whole percent: 3 GiB free of 8 GiB gives 300 / 8 = 37,
    // with the fraction dropped. A total of 0 gives 0 instead of a division by zero.
    const unsigned percent = totalBytes == 0 ? 0u : static_cast<unsigned>(freeBytes * 100 / totalBytes);
    std::snprintf(text, sizeof text, "%u %%", percent);
    texts.resources = text;
    std::snprintf(text, sizeof text, ProgramUsesFrench() ? "%" PRIu64 " Ko libres" : "%" PRIu64 " Kb Free",
                  freeBytes / 1024);
    texts.memory = text;
}

std::string DisplayText(int width, int height, int depth)
{
    if (width <= 0 || height <= 0) return "???";
    char text[64];
    std::snprintf(text, sizeof text, "%d x %d, %d bits", width, height, depth);
    return text;
}

AboutSystemTexts ReadAboutSystemTexts()
{
    AboutSystemTexts texts;
    struct utsname name {};
    texts.processor = ProcessorText(::uname(&name) == 0 ? name.machine : "");
    // The screen as the preparer knows it, never the name of the toolkit's
    // plugin that drives it.
    const QScreen* screen = QGuiApplication::primaryScreen();
    texts.display =
        screen ? DisplayText(screen->size().width(), screen->size().height(), screen->depth()) : DisplayText(0, 0, 0);
    struct sysinfo info {};
    if (::sysinfo(&info) == 0) {
        // sysinfo counts in units of mem_unit bytes, and a unit of 0 is taken as one byte. The
        // counts are widened to 64 bits before the multiplication, so large sizes do not overflow
        // where long has 32 bits.
        const std::uint64_t unit = info.mem_unit == 0 ? 1 : info.mem_unit;
        FormatMemoryTexts((static_cast<std::uint64_t>(info.freeram) + info.bufferram) * unit,
                          static_cast<std::uint64_t>(info.totalram) * unit, texts);
    } else {
        FormatMemoryTexts(0, 0, texts);
    }
    return texts;
}

int RunAboutDialog()
{
    AboutDialog dialog;
    return dialog.Run();
}

int RunSupportDialog()
{
    SupportDialog dialog;
    return dialog.Run();
}

void OpenVersionNoteWindow(FrameHost* frame)
{
    auto* window = new VersionNoteWindow(frame);
    const std::string title = ProgramUsesFrench() ? "Note de Version" : "Version Note";
    // On failure no window has taken the object over, so it is deleted here.
    if (!CreateObjectWindow(WindowKind::Document, EventRect{30, 30, 500, 200}, title, nullptr, window)) {
        delete window;
        return;
    }
    window->ShowWhole();
    window->TakeFocus();
}

}  // namespace quillon
