// The applicable forms window over Qt: a read-only text edit on a cyan
// ground in a document window of the frame, titled with the return's side.
#include "platform/applicable_forms_window.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include "core/document/form_position.h"
#include "core/settings/resource_files.h"
#include "platform/escape_filter.h"
#include "platform/qt_text.h"
#include "platform/qt_window_system.h"

namespace quillon {

namespace {

// Shared by all windows of this kind; while it is null, Refill still sets the title and status
// text but lists nothing.
ApplicableFormsLister g_lister = nullptr;

// The status text shared by every such window, read again when the
// language changes.
std::string& StatusText()
{
    static std::string text;
    return text;
}

void ReadStatusText()
{
    StatusText() = GetText(1000, 8);
}

}  // namespace

void SetApplicableFormsLister(ApplicableFormsLister lister)
{
    g_lister = lister;
}

ApplicableFormsWindow::ApplicableFormsWindow(ActiveDocument active, FrameHost* frame)
    : active_(std::move(active)), frame_(frame)
{
    ReadStatusText();
}

// The explicit Refill after TakeFocus fills the window without relying on the focus gain having
// reached OnFocus. When creation fails, no window will delete the object, so it is deleted here.
ApplicableFormsWindow* ApplicableFormsWindow::Open(ActiveDocument active, FrameHost* frame)
{
    auto* window = new ApplicableFormsWindow(std::move(active), frame);
    if (!CreateObjectWindow(WindowKind::Document, EventRect{30, 30, 500, 200}, "", nullptr, window)) {
        delete window;
        return nullptr;
    }
    window->TakeFocus();
    window->Refill();
    return window;
}

// Null when the window system is not the Qt one or has no widget for this window; OnCreate then
// leaves `edit_` null, which Refill checks.
QWidget* ApplicableFormsWindow::Widget() const
{
    auto* system = dynamic_cast<QtWindowSystem*>(GetWindowSystem());
    return system != nullptr ? system->WidgetOf(Window()) : nullptr;
}

void ApplicableFormsWindow::OnCreate()
{
    QWidget* widget = Widget();
    if (widget == nullptr) return;
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    const QFontMetrics metrics(font);
    lineHeight_ = metrics.leading() + metrics.ascent() + metrics.descent();
    characterWidth_ = metrics.horizontalAdvance(QLatin1Char('W'));
    edit_ = new QTextEdit(widget);
    edit_->setObjectName(QStringLiteral("ApplicableFormsText"));
    edit_->setReadOnly(true);
    edit_->setFont(font);
    edit_->setAcceptRichText(false);
    edit_->setLineWrapMode(QTextEdit::NoWrap);
    edit_->document()->setDocumentMargin(5);
    edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette colours = edit_->palette();
    colours.setColor(QPalette::Base, QColor(0, 255, 255));
    colours.setColor(QPalette::Text, Qt::black);
    edit_->setPalette(colours);
    // The edit holds the keyboard focus, so Escape arrives there; the filter passes it on as
    // character 27, which OnChar turns into OnClose. The edit is the filter's parent and deletes
    // it.
    edit_->installEventFilter(new EscapeFilter([this] { OnChar(27, false, false); }, edit_));
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit_);
    // Focus given to the window's widget goes on to the edit, so that scrolling keys work at once.
    widget->setFocusProxy(edit_);
}

// Rebuilds title, list and status text from whichever return is active now. With no return the
// text is emptied and the title stays as it was.
void ApplicableFormsWindow::Refill()
{
    if (edit_ == nullptr) return;
    ReturnDocument* document = active_ ? active_() : nullptr;
    if (document == nullptr) {
        edit_->clear();
        return;
    }
    const int side = document->currentSide();
    SetPositionSide(side, document->position());
    SetObjectTitle(document->GetClientFileName(side) + " - " + document->GetSideTitle(side) + " : " +
                   (ProgramUsesFrench() ? "Formulaires Applicables" : "Show applicable form"));
    QStringList paragraphs;
    if (g_lister != nullptr)
        for (const std::string& line : g_lister(*document, side)) paragraphs.push_back(FromAnsi(line));
    // One line per paragraph, set as plain text so that characters such as "<" in a form's name
    // are not read as markup.
    edit_->setPlainText(paragraphs.join(QLatin1Char('\n')));
    ShowStatusText();
}

void ApplicableFormsWindow::OnFocus(bool gained)
{
    if (gained) Refill();
    WindowObject::OnFocus(gained);
}

void ApplicableFormsWindow::ShowStatusText()
{
    if (frame_ != nullptr) frame_->SetStatusPaneText(kPaneMessages, StatusText());
}

void ApplicableFormsWindow::OnChar(int character, bool, bool)
{
    if (character == 27) OnClose();
}

// Each window rereads the shared text, but just the focused one may put it in the frame's pane.
// Title and list change language at the next Refill.
void ApplicableFormsWindow::OnCommand(long tag, bool, bool)
{
    if (tag == kLanguageChangedCommand) {
        ReadStatusText();
        if (IsFocusWindow()) ShowStatusText();
    }
}

}  // namespace quillon
