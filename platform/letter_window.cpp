// The letter window over Qt: a strip of mode buttons over a plain-text
// edit in a document window of the frame. Preview mode shows the letter the
// template makes for the return at this moment; edit mode shows the
// template, which Preview Mode saves before it shows the letter again.
#include "platform/letter_window.h"

#include <QEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <fstream>
#include <iterator>
#include <sstream>

#include "core/files/file_bytes.h"
#include "core/settings/message_box.h"
#include "core/settings/resource_files.h"
#include "core/text/charset.h"
#include "core/ui/menu_commands.h"
#include "platform/escape_filter.h"
#include "platform/qt_text.h"
#include "platform/qt_window_system.h"

namespace quillon {

namespace {

// Fills one edit from two sources: the template file that templateName names and the letter that
// evaluate makes. A button goes through OnControl to SetLetterMode, which reloads the edit in
// full, so typed text survives only if SaveTemplate wrote it first. All letter windows share these
// hooks, and either may be empty: without templateName, Open reports that it cannot open the file;
// without evaluate, the preview stays blank.
LetterHooks g_hooks;

constexpr int kTemplateGroup = 2100;
constexpr int kFrenchTemplates = 100;
constexpr int kMaxTemplateLine = 1024;
// One limit for CanRead and TemplateText, so a file that passes the check is not refused for its
// size when it is loaded.
constexpr std::size_t kMaxTemplateBytes = std::size_t{1024} * 1024;
constexpr int kStripHeight = 24;
constexpr int kButtonWidth = 100;
// texts: 3005/1-4
constexpr int kButtonTexts = 3005;
constexpr int kCannotOpen = 24;
constexpr int kRestoreQuestion = 90;

// Null when the installed window system is not the Qt one; Widget then returns null and OnCreate
// builds no controls.
QtWindowSystem* QtSystem()
{
    return dynamic_cast<QtWindowSystem*>(GetWindowSystem());
}

// A regular file within the templates' size only: a FIFO in the template's
// place is refused at once, and a template that could not be shown whole is
// never shown (and saved) cut.
bool CanRead(const std::string& name)
{
    return ReadFileBytes(name, kMaxTemplateBytes).status == FileReadStatus::kOk;
}

// The template's lines, each cut at 1024 characters, in the platform's set.
QString TemplateText(const std::string& name)
{
    const FileBytes file = ReadFileBytes(name, kMaxTemplateBytes);
    std::istringstream in(std::string(file.bytes.begin(), file.bytes.end()));
    std::string line;
    QStringList lines;
    while (std::getline(in, line)) {
        // Takes off the CR of a CRLF file. getline gives no extra line for a final newline, so
        // "a\r\nb\r\n" shows as the two lines a and b.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(FromAnsi(OemToAnsi(line.substr(0, kMaxTemplateLine))));
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

void SetLetterHooks(const LetterHooks& hooks)
{
    g_hooks = hooks;
}

LetterWindow::LetterWindow(ReturnDocument& document, const Location& location, FrameHost* frame, std::string name)
    : DocumentView(document, location), frame_(frame), name_(std::move(name))
{}

// Returns null after a message when there is no readable template, before any window is made. If
// the window cannot be created, the object is deleted here, so the caller has nothing to free in
// either case.
LetterWindow* LetterWindow::Open(ReturnDocument& document, const Location& location, FrameHost* frame)
{
    const std::string name = g_hooks.templateName ? g_hooks.templateName(location.form) : std::string();
    if (name.empty() || !CanRead(name)) {
        ShowInformation(kCannotOpen, name);
        return nullptr;
    }
    auto* window = new LetterWindow(document, location, frame, name);
    if (!CreateObjectWindow(WindowKind::Document, EventRect{30, 30, 500, 200}, name, nullptr, window)) {
        delete window;
        return nullptr;
    }
    window->Focus();
    return window;
}

LetterWindow::~LetterWindow()
{
    // The document must not keep a pointer to a view that is gone; if another view is active by
    // now, it is left alone.
    if (document().activeView() == this) document().SetActiveView(nullptr);
}

QWidget* LetterWindow::Widget() const
{
    QtWindowSystem* system = QtSystem();
    return system != nullptr ? system->WidgetOf(Window()) : nullptr;
}

QPushButton* LetterWindow::Button(int id) const
{
    // The indexes follow the order of kButtons in OnCreate, on which SetLetterMode relies too.
    switch (id) {
        case kEditMode:
            return buttons_[0];
        case kPreviewMode:
            return buttons_[1];
        case kRestore:
            return buttons_[2];
        case kEvaluate:
            return buttons_[3];
        default:
            return nullptr;
    }
}

void LetterWindow::OnCreate()
{
    QWidget* widget = Widget();
    // With no widget, edit_ stays null, and SetLetterMode then only records the mode.
    if (widget == nullptr) return;
    auto* strip = new QWidget(widget);
    strip->setFixedHeight(kStripHeight);
    strip->setAutoFillBackground(true);
    QPalette grey = strip->palette();
    grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    strip->setPalette(grey);
    // Lefts are pixels with buttons 100 wide, so the strip stays empty from 200 to 300, between
    // the mode buttons and the two that show in edit mode only. The text numbers belong to group
    // 3005.
    const struct {
        int id;
        int left;
        int text;
    } kButtons[] = {
        {.id = kEditMode, .left = 0, .text = 1},
        {.id = kPreviewMode, .left = 100, .text = 2},
        {.id = kRestore, .left = 300, .text = 3},
        {.id = kEvaluate, .left = 400, .text = 4},
    };
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(FromAnsi(GetText(kButtonTexts, kButtons[i].text)), strip);
        button->setGeometry(kButtons[i].left, 0, kButtonWidth, kStripHeight);
        button->setObjectName(QStringLiteral("LetterButton%1").arg(kButtons[i].id));
        const int id = kButtons[i].id;
        QObject::connect(button, &QPushButton::clicked, button, [this, id] { OnControl(id, 0); });
        buttons_[i] = button;
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    edit_ = new QPlainTextEdit(widget);
    edit_->setObjectName(QStringLiteral("LetterText"));
    edit_->setFont(font);
    edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit_->setMinimumHeight(34);
    edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The edit holds the keyboard focus, so Esc is caught there and handed to OnChar as character
    // 27, which closes the window. The filter is a child of the edit and goes with it.
    edit_->installEventFilter(new EscapeFilter([this] { OnChar(27, false, false); }, edit_));
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip);
    layout->addWidget(edit_);
    // Focus given to the document window lands in the text.
    widget->setFocusProxy(edit_);
    // Has to be last, since it uses the edit and all four buttons.
    SetLetterMode(0);
}

// Mode 1 is editing, any other value the preview. Both branches replace the whole text, also when
// the mode does not change; RestoreTemplate uses this to reload.
void LetterWindow::SetLetterMode(int mode)
{
    mode_ = mode;
    if (edit_ == nullptr) return;
    const bool editing = mode == 1;
    buttons_[0]->setEnabled(!editing);
    buttons_[1]->setEnabled(editing);
    buttons_[2]->setVisible(editing);
    buttons_[3]->setVisible(editing);
    buttons_[3]->setEnabled(false);
    if (editing) {
        edit_->setReadOnly(false);
        edit_->setPlainText(TemplateText(name_));
        return;
    }
    std::string text;
    edit_->setReadOnly(true);
    if (g_hooks.evaluate == nullptr || !g_hooks.evaluate(document(), location.form, text)) {
        edit_->clear();
        return;
    }
    // Drops one final newline, which the edit would show as an empty last line.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    edit_->setPlainText(FromAnsi(OemToAnsi(text)));
}

// The reverse of TemplateText: each line is converted back and ended with LF, the last one too, so
// "a" and "b" are written as "a\nb\n". Binary mode keeps the line ends as they are on every
// platform.
bool LetterWindow::SaveTemplate()
{
    std::string bytes;
    const QStringList lines = edit_->toPlainText().split(QLatin1Char('\n'));
    for (const QString& line : lines) bytes += AnsiToOem(ToAnsi(line)) + "\n";
    std::ofstream out(name_, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing before the test brings out errors of buffered writes; a file that could not be
    // opened fails here as well.
    if (!out.flush()) {
        ShowInformation(kCannotOpen, name_);
        return false;
    }
    return true;
}

void LetterWindow::RestoreTemplate()
{
    if (AskYesNo(kRestoreQuestion, name_) != kButtonYes) return;
    // Form 3 reads template 3 in English and 103 in French.
    const int index = location.form + (ProgramUsesFrench() ? kFrenchTemplates : 0);
    const auto bytes = Resources().Read(kTemplateGroup, static_cast<std::uint16_t>(index));
    // Checked before the file is opened, because opening truncates it: a missing resource leaves
    // the user's template as it was.
    if (!bytes) {
        ShowInformation(kCannotOpen, name_);
        return;
    }
    std::ofstream out(name_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    if (!out.flush()) ShowInformation(kCannotOpen, name_);
    // Closed before SetLetterMode, which reads the same file again, directly or through the
    // evaluation.
    out.close();
    SetLetterMode(mode_);
}

void LetterWindow::OnControl(int id, long)
{
    switch (id) {
        case kEditMode:
            SetLetterMode(1);
            return;
        case kPreviewMode:
            // Saved from edit mode only. In the preview the edit holds the finished letter, which
            // would overwrite the template.
            if (mode_ == 1) (void)SaveTemplate();
            SetLetterMode(0);
            return;
        case kRestore:
            RestoreTemplate();
            return;
        default:
            return;
    }
}

void LetterWindow::OnFocus(bool gained)
{
    if (gained) {
        document().SetActiveView(this);
        ShowStatusText();
    } else if (document().activeView() == this) {
        document().SetActiveView(nullptr);
    }
    WindowObject::OnFocus(gained);
}

void LetterWindow::ShowStatusText()
{
    if (frame_ != nullptr) frame_->SetStatusPaneText(kPaneMessages, GetText(1000, 9));
}

void LetterWindow::OnChar(int character, bool, bool)
{
    if (character == 27) OnClose();
}

void LetterWindow::OnClose()
{
    WindowObject::OnClose();
}

void LetterWindow::OnCommand(long tag, bool, bool)
{
    // A command that comes as a window event carries no extra value; 1 is passed, which for
    // kEnableWindowCommand means enable.
    OnCommand(static_cast<int>(tag), 1);
}

void LetterWindow::OnCommand(int command, int extra)
{
    // The message pane is shared by all windows, so only the one with the focus rewrites its text
    // in the new language.
    if (command == kLanguageChangedCommand && IsFocusWindow()) {
        ShowStatusText();
    } else if (command == kEnableWindowCommand) {
        if (QWidget* widget = Widget()) widget->setEnabled(extra == 1);
    }
}

void LetterWindow::Activate(int)
{
    Focus();
}

void LetterWindow::UpdateMenus()
{
    if (frame_ != nullptr) frame_->EnableMenuItem(commands::kFilePrintForm, true);
}

}  // namespace quillon
