// The report window over Qt: a read-only text edit in a document window of
// the frame, filled from a temporary text file that the report runner
// writes at every focus gain (lines longer than 499 characters become
// several paragraphs; a last line without its line end is not shown).
#include "platform/report_window.h"

#include "core/settings/form_lists.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <cctype>
#include <functional>

#include "core/files/data_stream.h"
#include "core/settings/resource_files.h"
#include "core/files/temp_stream.h"
#include "core/model/form_registry.h"
#include "core/ui/menu_commands.h"
#include "platform/escape_filter.h"
#include "platform/qt_text.h"
#include "platform/qt_window_system.h"

namespace quillon {

namespace {

// The status-bar text of report windows, read again when the language changes.
std::string& StatusText()
{
    // The string is built on the first call and returned by reference, so ReadStatusText writes
    // the same text that ShowStatusText later shows. Report windows share it; none keeps a copy of
    // its own.
    static std::string text;
    return text;
}

void ReadStatusText()
{
    StatusText() = GetText(1000, 7);
}

// Stays null until SetReportRunner is called. Refill tests for that and then shows an empty report
// instead of calling through a null pointer.
ReportRunner g_runner = nullptr;

// The cast gives null when there is no window system or when it is not the Qt one; Widget() passes
// that null on to its callers.
QtWindowSystem* QtSystem()
{
    return dynamic_cast<QtWindowSystem*>(GetWindowSystem());
}

}  // namespace

void SetReportRunner(ReportRunner runner)
{
    g_runner = runner;
}

ReportWindow::ReportWindow(ReturnDocument& document, const Location& location, FrameHost* frame)
    : DocumentView(document, location), frame_(frame)
{
    ReadStatusText();
}

// The object comes first because the window is bound to it. OpenLargeEnough needs the edit and the
// font measures that OnCreate stores, so it has to follow the window's creation. Taking the focus
// comes last, and the focus gain is what fills the text through Refill.
ReportWindow* ReportWindow::Open(ReturnDocument& document, const Location& location, FrameHost* frame)
{
    auto* window = new ReportWindow(document, location, frame);
    if (!CreateObjectWindow(WindowKind::Document, EventRect{30, 30, 500, 200}, "", nullptr, window)) {
        // Without a window there is no window destruction that would make the object delete
        // itself, so it is deleted here.
        delete window;
        return nullptr;
    }
    window->OpenLargeEnough();
    window->Focus();
    return window;
}

ReportWindow::~ReportWindow()
{
    // The document must not keep a pointer to a view that is going away. Another view may already
    // have become the active one, and that one is left in place.
    if (document().activeView() == this) document().SetActiveView(nullptr);
}

QWidget* ReportWindow::Widget() const
{
    QtWindowSystem* system = QtSystem();
    return system != nullptr ? system->WidgetOf(Window()) : nullptr;
}

QTextEdit* CreateReportTextEdit(QWidget* window, std::function<void()> onEscape, int& characterWidth, int& lineHeight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    const QFontMetrics metrics(font);
    lineHeight = metrics.leading() + metrics.ascent() + metrics.descent();
    // The font has a fixed pitch, so the width of one letter serves for the columns of a whole
    // line.
    characterWidth = metrics.horizontalAdvance(QLatin1Char('W'));
    auto* edit = new QTextEdit(window);
    edit->setObjectName(QStringLiteral("ReportText"));
    edit->setReadOnly(true);
    edit->setFont(font);
    edit->setAcceptRichText(false);
    // The text is 100 characters wide whatever its longest line.
    edit->setLineWrapMode(QTextEdit::FixedPixelWidth);
    // With a character width of 8 pixels the lines wrap at 800 pixels, however wide the window is;
    // a narrower window scrolls sideways.
    edit->setLineWrapColumnOrWidth(100 * characterWidth);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Both colours are set together, so that a dark desktop theme cannot leave light text on the
    // white ground.
    QPalette colours = edit->palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    edit->setPalette(colours);
    // The filter is a child of the edit and is deleted with it.
    edit->installEventFilter(new EscapeFilter(std::move(onEscape), edit));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit);
    // Focus given to the window passes on to the edit, so that arrow keys and Escape arrive there.
    window->setFocusProxy(edit);
    return edit;
}

namespace {

// Calls back with the point of a double click on the watched widget.
class DoubleClickFilter final : public QObject {
public:
    DoubleClickFilter(std::function<void(QPoint)> onDoubleClick, QObject* parent)
        : QObject(parent), onDoubleClick_(std::move(onDoubleClick))
    {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true keeps the double click from the text edit, which would otherwise select
        // the word under the mouse. The point is relative to the watched widget; OnCreate watches
        // the viewport, whose coordinates cursorForPosition expects.
        if (event->type() == QEvent::MouseButtonDblClick) {
            onDoubleClick_(static_cast<QMouseEvent*>(event)->position().toPoint());
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QPoint)> onDoubleClick_;
};

// Lines and columns the window opens with, so that a report line of the
// usual length shows whole.
constexpr int kShownColumns = 90;
constexpr int kShownLines = 24;

}  // namespace

// Searches in two passes. The first cuts the line into runs of letters and digits, puts them in
// lower case and looks up those that start with "to" and have at least three characters. The
// second runs when none of them is a registered form, and compares the line with the names in the
// form lists, with case counting.
std::uint16_t ReportWindow::FormNamedIn(std::string_view line)
{
    std::string word;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        // One blank is read past the end of the line, so that a word standing last is also
        // completed and looked up.
        const char c = i < line.size() ? line[i] : ' ';
        if (std::isalnum(static_cast<unsigned char>(c))) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            continue;
        }
        if (word.size() > 2 && word.compare(0, 2, "to") == 0) {
            const std::uint16_t form = FindFormNumber(word);
            if (form != kNoFormNumber) return form;
        }
        word.clear();
    }
    // Else the form whose forms-manager label or title the line names as a
    // whole word, the longest such name first ("T4A" before "T4").
    std::uint16_t found = kNoFormNumber;
    std::size_t longest = 0;
    // Tells whether the line holds the name as a whole word and the name is longer than the best
    // one so far. In "T4A slip" the name "T4" is found at 0, but the "A" after it is no boundary,
    // so the search goes on from the next position. Names of equal length leave the first match
    // standing, and names of one character are passed over.
    const auto names = [&](const std::string& name) {
        if (name.size() <= longest || name.size() < 2) return false;
        for (std::size_t at = line.find(name); at != std::string_view::npos; at = line.find(name, at + 1)) {
            const auto boundary = [&](std::size_t i) {
                return i >= line.size() || !std::isalnum(static_cast<unsigned char>(line[i]));
            };
            if ((at == 0 || boundary(at - 1)) && boundary(at + name.size())) return true;
        }
        return false;
    };
    const FormLists& lists = ProgramFormLists();
    for (const std::vector<FormListEntry>* entries : {&lists.tree, &lists.extra}) {
        for (const FormListEntry& entry : *entries) {
            // A negative number stands for no form here; the cast below would turn -1 into 65535.
            if (entry.form < 0) continue;
            for (const std::string* name : {&entry.label, &entry.title}) {
                if (names(*name)) {
                    found = static_cast<std::uint16_t>(entry.form);
                    // Raising the bar at once lets an entry's title still win over its own label
                    // when it is longer.
                    longest = name->size();
                }
            }
        }
    }
    return found;
}

// Does nothing unless the window sits directly in an MDI subwindow. The wanted text area is
// enlarged by the scroll bars and by the subwindow's own border and title: 90 columns of 8 pixels,
// a bar of 16 and a border of 8 give a width of 744.
void OpenTextWindowLargeEnough(QWidget* window, QTextEdit* edit, int characterWidth, int lineHeight, int columns,
                               int lines)
{
    auto* sub = window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
    if (!sub || !edit) return;
    const int frameWidth = sub->width() - window->width();
    const int frameHeight = sub->height() - window->height();
    QSize wanted(columns * characterWidth + edit->verticalScrollBar()->sizeHint().width() + frameWidth,
                 lines * lineHeight + edit->horizontalScrollBar()->sizeHint().height() + frameHeight);
    if (QMdiArea* area = sub->mdiArea()) wanted = wanted.boundedTo(area->viewport()->size());
    sub->resize(wanted);
}

void ReportWindow::OpenLargeEnough()
{
    OpenTextWindowLargeEnough(Widget(), edit_, characterWidth_, lineHeight_, kShownColumns, kShownLines);
}

// Creates the edit and stores the font measures that OpenLargeEnough uses later. Escape in the
// edit goes through OnChar, so it closes the window the same way as a character event sent to the
// object.
void ReportWindow::OnCreate()
{
    QWidget* widget = Widget();
    if (!widget) return;
    edit_ = CreateReportTextEdit(
        widget, [this] { OnChar(27, false, false); }, characterWidth_, lineHeight_);
    // A double click on a line that names a form opens that form.
    edit_->viewport()->installEventFilter(new DoubleClickFilter(
        [this](QPoint at) {
            const std::uint16_t form = FormNamedIn(edit_->cursorForPosition(at).block().text().toStdString());
            if (form == kNoFormNumber) return;
            const Location target = InitLocationCell(form, 0, 0, location.side);
            // The form opens from the event loop, after the double click has been handled, because
            // opening it moves the focus away from this edit. With the edit as context, the call
            // is dropped if the edit is destroyed first.
            QTimer::singleShot(0, edit_, [this, target] { document().OpenFormView(target); });
        },
        edit_));
}

QStringList ReportWindow::ParagraphsOf(DataStream& text)
{
    QStringList paragraphs;
    std::string line;
    while (text.ReadLine(line, kMaxLineLength) >= 0) paragraphs.push_back(FromAnsi(line));
    return paragraphs;
}

// Lets the runner write into a temporary stream and reads the lines back from it. If the stream
// cannot be made, the former title and text stay. The text is replaced as a whole, so the scroll
// position and selection in the edit do not survive a focus gain.
void ReportWindow::Refill()
{
    QStringList paragraphs;
    std::string title;
    const bool made = WithTempFileStream<TextFileStream>([&](TextFileStream& stream) {
        if (g_runner != nullptr) g_runner(stream, location.form, title, document());
        // What the runner wrote has to be flushed before the stream goes back to its start, since
        // the reading begins there.
        stream.Flush();
        stream.Seek(0, SeekOrigin::kStart);
        paragraphs = ParagraphsOf(stream);
    });
    if (!made) return;
    SetObjectTitle(document().GetClientFileName(location.side) + " - " + document().GetSideTitle(location.side) +
                   " : " + title);
    if (edit_ != nullptr) edit_->setPlainText(paragraphs.join(QLatin1Char('\n')));
}

// A window without a document only passes the event to its base. On a loss the active view is
// cleared just when it is still this one, so that a view which has taken over in the meantime
// keeps its place.
void ReportWindow::OnFocus(bool gained)
{
    if (!HasDocument()) {
        WindowObject::OnFocus(gained);
        return;
    }
    if (gained) {
        Refill();
        document().SetActiveView(this);
        ShowStatusText();
    } else if (document().activeView() == this) {
        document().SetActiveView(nullptr);
    }
    WindowObject::OnFocus(gained);
}

void ReportWindow::ShowStatusText()
{
    if (frame_ != nullptr) frame_->SetStatusPaneText(kPaneMessages, StatusText());
}

void ReportWindow::OnChar(int character, bool, bool)
{
    if (character == 27) OnClose();
}

// This one override answers the close of both base classes and sends both to the window object's
// closing.
void ReportWindow::OnClose()
{
    WindowObject::OnClose();
}

// Passes 1 as the extra value, which means "enable" should the tag be kEnableWindowCommand.
void ReportWindow::OnCommand(long tag, bool, bool)
{
    OnCommand(static_cast<int>(tag), 1);
}

void ReportWindow::OnCommand(int command, int extra)
{
    if (command == kLanguageChangedCommand) {
        ReadStatusText();
        // The text is shared, but the status pane belongs to the focused window, so a report
        // window in the background leaves the pane alone.
        if (IsFocusWindow()) ShowStatusText();
    } else if (command == kEnableWindowCommand) {
        if (QWidget* widget = Widget()) widget->setEnabled(extra == 1);
    }
}

// The cell is ignored, as the report is plain text without cells.
void ReportWindow::Activate(int)
{
    Focus();
}

void ReportWindow::UpdateMenus()
{
    if (frame_ != nullptr) frame_->EnableMenuItem(commands::kFilePrintForm, true);
}

}  // namespace quillon
