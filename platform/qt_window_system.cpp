// Qt implementation of the window system: widgets bound to framework
// objects, Qt events turned into framework events, dialogs from
// definitions, controls, timers and the input-waiting test.
#include "platform/qt_window_system.h"

#include <QApplication>
#include <QPointer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWheelEvent>
#include <QScrollBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTimerEvent>

#include <cstdlib>

#include "platform/qt_text.h"

#include <memory>
#include <typeinfo>

namespace quillon {

namespace {

// Binds framework objects to Qt widgets and carries events between them. Each window has a
// NativeWindow record in windows_, found by its widget, and the record's address is the handle the
// framework uses. Qt events reach eventFilter, are turned into WindowEvents and go out through
// Dispatch, while dialog controls dispatch from their own signals. DestroyWindow marks the record
// and tells the object, and the record is freed when the widget is really gone. Since handlers can
// destroy their window, code that continues after a dispatch checks the destroyed mark.
const QEvent::Type kUserEventType = static_cast<QEvent::Type>(QEvent::User + 19);

// Carries a framework event through Qt's queue. Without its own clone() the copy would be a bare
// QEvent, WholeCopyOf would reject it, and the event would run in the middle of the input test.
class UserEvent final : public QEvent {
public:
    UserEvent(int number, long data) : QEvent(kUserEventType), number(number), data(data) {}
    UserEvent* clone() const override { return new UserEvent(*this); }
    int number;
    long data;
};

// A dialog whose every ending goes through the framework: Escape is the
// Cancel control, the close box is the close event.
class FrameworkDialog final : public QDialog {
public:
    FrameworkDialog(QWidget* parent, QtWindowSystem& system) : QDialog(parent), system_(system) {}
    // QDialog calls this for Escape. The base version is not called, so Qt doesn't close the
    // dialog by itself: the framework's handler decides whether it ends.
    void reject() override
    {
        const WindowHandle self = system_.HandleOf(this);
        // No handle means that the dialog is already ending, and a second event would come too
        // late.
        if (!self) return;
        WindowEvent e;
        if (system_.Control(self, kDialogCancel)) {
            e.kind = static_cast<int>(EventKind::Control);
            e.controlId = kDialogCancel;
        } else {
            e.kind = static_cast<int>(EventKind::Close);
        }
        DispatchWindowEvent(self, e);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Ignored first, so that the dialog stays open unless the handler destroys it.
        event->ignore();
        const WindowHandle self = system_.HandleOf(this);
        if (!self) return;
        WindowEvent e;
        e.kind = static_cast<int>(EventKind::Close);
        DispatchWindowEvent(self, e);
    }

private:
    QtWindowSystem& system_;
};

int ButtonNumber(Qt::MouseButton button)
{
    switch (button) {
        case Qt::RightButton:
            return 1;
        case Qt::MiddleButton:
            return 2;
        default:
            // The left button is 0. So are mouse moves, which carry no button of their own.
            return 0;
    }
}

}  // namespace

// Named keys are handled before the text, because their text is empty or differs between
// platforms. A result of 0 means that the key has no character, and the event filter then leaves
// it to Qt.
int CharacterOf(const QKeyEvent& key)
{
    switch (key.key()) {
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Delete:
            return 127;
        case Qt::Key_Up:
            return kKeyUp;
        case Qt::Key_Down:
            return kKeyDown;
        case Qt::Key_Right:
            return kKeyRight;
        case Qt::Key_Left:
            return kKeyLeft;
        case Qt::Key_PageUp:
            return kKeyPageUp;
        case Qt::Key_PageDown:
            return kKeyPageDown;
        case Qt::Key_Home:
            return kKeyHome;
        case Qt::Key_End:
            return kKeyEnd;
        case Qt::Key_Insert:
            return kKeyInsert;
        default:
            break;
    }
    // The function keys are consecutive in Qt and in the framework's codes, so F5 becomes kKeyF1 +
    // 4.
    if (key.key() >= Qt::Key_F1 && key.key() <= Qt::Key_F12) return kKeyF1 + (key.key() - Qt::Key_F1);
    const std::string text = ToAnsi(key.text());
    if (text.empty()) return 0;
    // Read as unsigned so that accented letters stay positive: é is 233, not -23. Of a longer text
    // the first character counts.
    return static_cast<unsigned char>(text[0]);
}

namespace {

// A copy of the event with all its data, or nothing when its class does
// not copy itself whole (Qt's private event classes inherit the bare
// QEvent copy, which drops the data that their handlers read).
std::unique_ptr<QEvent> WholeCopyOf(const QEvent& event)
{
    std::unique_ptr<QEvent> copy(event.clone());
    if (!copy) return nullptr;
    const QEvent& copied = *copy;
    // Compared through references, so typeid gives the real classes. A class that inherits clone()
    // from its base is found out here.
    if (typeid(copied) != typeid(event)) return nullptr;
    return copy;
}

// Mouse moves, button releases and the wheel are not listed, so moving the pointer alone doesn't
// count as waiting input.
bool IsUserInput(QEvent::Type type)
{
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Close:
        case QEvent::ShortcutOverride:
            return true;
        default:
            return false;
    }
}

}  // namespace

// The QApplication must exist already, since its focus signal is connected here.
QtWindowSystem::QtWindowSystem()
{
    connect(qApp, &QApplication::focusChanged, this, &QtWindowSystem::OnFocusChanged);
}

QtWindowSystem::~QtWindowSystem()
{
    for (auto& [key, native] : windows_) {
        // The objects may live longer than the window system, so each is told to drop its handle
        // before the records go.
        if (native->object) native->object->ForgetWindow();
        if (native->widget) native->widget->removeEventFilter(this);
    }
    // Events still held back belong to this object and were never returned to Qt.
    for (auto& [receiver, event] : deferred_) delete event;
}

namespace {

// A document window opened where it would reach past the work area's right
// or bottom edge is moved back, then made smaller where the area is smaller
// than the window, so that no part of a form opens out of sight. An area
// not shown yet (no size) keeps the window as asked.
QRect InsideArea(QRect window, QSize area)
{
    // QRect's right edge is left + width - 1, so a window that just fits is left alone. In an area
    // 800 wide, a window 200 wide at 700 moves to 600, and one 1000 wide moves to 0 and shrinks to
    // 800.
    if (area.width() > 0 && window.right() >= area.width()) {
        window.moveLeft(std::max(0, area.width() - window.width()));
        window.setWidth(std::min(window.width(), area.width()));
    }
    if (area.height() > 0 && window.bottom() >= area.height()) {
        window.moveTop(std::max(0, area.height() - window.height()));
        window.setHeight(std::min(window.height(), area.height()));
    }
    return window;
}

// A document window (a form view, a report) asks for the size it was
// opened with, so that Cascade and Tile leave it that large where the
// area has room.
class DocumentWidget final : public QWidget {
public:
    explicit DocumentWidget(QSize opened) : opened_(opened) {}
    QSize sizeHint() const override { return opened_; }

private:
    QSize opened_;
};

}  // namespace

// Registers a widget and sends its Create event. The record is complete before the event goes out,
// so the create handler can already use the handle. It may also destroy the window, which is why
// callers look at the destroyed mark of the handle they get back.
WindowHandle QtWindowSystem::AdoptWidget(QWidget* widget, ObjectBase* object, bool ownsWidget)
{
    auto native = std::make_unique<NativeWindow>();
    native->widget = widget;
    native->object = object;
    native->ownsWidget = ownsWidget;
    WindowHandle handle = native.get();
    windows_[widget] = std::move(native);
    // From here on the widget's events pass through eventFilter.
    widget->installEventFilter(this);
    connect(widget, &QObject::destroyed, this, &QtWindowSystem::OnWidgetDestroyed);
    WindowEvent create;
    create.kind = static_cast<int>(EventKind::Create);
    // A document widget sits in its subwindow frame, which has no record, so its Create event
    // carries no parent.
    create.parent = widget->parentWidget() ? HandleOf(widget->parentWidget()) : nullptr;
    Dispatch(handle, create);
    return handle;
}

// Makes the widget for the kind asked for, registers it and shows it. Null comes back when the
// place for it is missing or when the object ended the window in its create handler.
WindowHandle QtWindowSystem::CreateObjectWindow(WindowKind kind, EventRect rect, const std::string& title,
                                                WindowHandle parent, ObjectBase* object)
{
    QWidget* parentWidget = WidgetOf(parent);
    QWidget* widget = nullptr;
    switch (kind) {
        case WindowKind::Document: {
            // Document windows live in the work area and can't be made before it is set.
            if (!documentArea_) return nullptr;
            widget = new DocumentWidget(QSize(std::max(rect.Width(), 80), std::max(rect.Height(), 60)));
            // Closing must not delete the widget behind the framework's back; DestroyWindow does
            // that. The frame below gets the same setting.
            widget->setAttribute(Qt::WA_DeleteOnClose, false);
            QMdiSubWindow* frame = documentArea_->addSubWindow(widget);
            frame->setAttribute(Qt::WA_DeleteOnClose, false);
            frame->setGeometry(
                InsideArea(QRect(rect.left, rect.top, std::max(rect.Width(), 80), std::max(rect.Height(), 60)),
                           documentArea_->isVisible() ? documentArea_->viewport()->size() : QSize()));
            // The title bar's close box reaches the object as a close event.
            frame->installEventFilter(this);
            break;
        }
        case WindowKind::Child:
            if (!parentWidget) return nullptr;
            widget = new QWidget(parentWidget);
            widget->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
            break;
        case WindowKind::TopLevel:
            widget = new QWidget(parentWidget, Qt::Window);
            widget->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
            break;
    }
    widget->setWindowTitle(FromAnsi(title));
    widget->setFocusPolicy(Qt::StrongFocus);
    WindowHandle handle = AdoptWidget(widget, object, true);
    // Shown after Create, so that the handler can finish its setup before anything is seen. For a
    // document it is the frame around the widget that must be shown.
    if (handle && !handle->destroyed) (kind == WindowKind::Document ? widget->parentWidget() : widget)->show();
    return handle && !handle->destroyed ? handle : nullptr;
}

WindowHandle QtWindowSystem::HandleOf(const QWidget* widget) const
{
    auto it = windows_.find(widget);
    // A window on its way out has no handle any more, so late signals and events don't find it.
    if (it == windows_.end() || it->second->destroyed) return nullptr;
    return it->second.get();
}

QWidget* QtWindowSystem::WidgetOf(WindowHandle window) const
{
    return window ? window->widget.data() : nullptr;
}

ObjectBase* QtWindowSystem::ObjectOf(WindowHandle window) const
{
    return window ? window->object : nullptr;
}

void QtWindowSystem::BindObject(WindowHandle window, ObjectBase* object)
{
    if (window) window->object = object;
}

void QtWindowSystem::Dispatch(WindowHandle window, WindowEvent event)
{
    DispatchWindowEvent(window, event);
}

// Builds the dialog from its items: the first is the dialog itself, the rest are controls in
// order. That order matters, since it forms the radio groups and ties labels to fields. Controls
// are entered in the native record, where Control() looks them up.
QWidget* QtWindowSystem::BuildDialog(const DialogDefinition& definition, NativeWindow& native)
{
    // A dialog opened from another dialog is owned by it; the first by the frame.
    QWidget* parent = dialogParent_.data();
    // Without an owner among the open dialogs, the new one could fall behind the dialog that
    // opened it.
    if (WindowHandle owner = ActiveModalDialog(); owner && owner->widget) parent = owner->widget;
    auto* dialog = new FrameworkDialog(parent, *this);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setModal(true);
    QFont font = dialog->font();
    font.setFamily(QStringLiteral("Sans Serif"));
    font.setBold(true);
    font.setPointSize(8);
    dialog->setFont(font);
    const DialogItem& self = definition.items.front();
    dialog->setWindowTitle(FromAnsi(self.text));
    dialog->setFixedSize(std::max(self.rect.Width(), 60), std::max(self.rect.Height(), 40));
    // Holds the radio group being filled. Neighbouring radio buttons share a group and any other
    // item ends it: two radio buttons, a text and a third button give a group of two and a group
    // of one.
    QButtonGroup* radios = nullptr;
    QLabel* pendingLabel = nullptr;
    for (std::size_t i = 1; i < definition.items.size(); ++i) {
        const DialogItem& item = definition.items[i];
        const QString text = FromAnsi(item.text);
        QWidget* control = nullptr;
        if (item.kind != DialogItemKind::RadioButton) radios = nullptr;
        switch (item.kind) {
            case DialogItemKind::Dialog:
                break;
            case DialogItemKind::Button:
            case DialogItemKind::DefaultButton: {
                auto* button = new QPushButton(text, dialog);
                // In a QDialog push buttons are auto-default, so Enter would press the button with
                // the focus. Switched off, it goes to the default button.
                button->setAutoDefault(false);
                button->setDefault(item.kind == DialogItemKind::DefaultButton);
                const int id = item.id;
                QObject::connect(button, &QPushButton::clicked, this, [this, dialog, id] {
                    WindowEvent e;
                    e.kind = static_cast<int>(EventKind::Control);
                    e.controlId = id;
                    // The handle is looked up at the click and not captured, because the dialog
                    // has no record yet while it is being built.
                    Dispatch(HandleOf(dialog), e);
                });
                control = button;
                break;
            }
            case DialogItemKind::CheckBox:
            case DialogItemKind::RadioButton: {
                QAbstractButton* button = nullptr;
                if (item.kind == DialogItemKind::CheckBox) {
                    button = new QCheckBox(text, dialog);
                } else {
                    button = new QRadioButton(text, dialog);
                    if (!radios) radios = new QButtonGroup(dialog);
                    radios->addButton(button);
                }
                const int id = item.id;
                // The clicked signal comes from user action and not from setChecked, so a program
                // that sets a box doesn't receive its own change as an event.
                QObject::connect(button, &QAbstractButton::clicked, this, [this, dialog, id] {
                    WindowEvent e;
                    e.kind = static_cast<int>(EventKind::Control);
                    e.controlId = id;
                    Dispatch(HandleOf(dialog), e);
                });
                control = button;
                break;
            }
            case DialogItemKind::GroupBox:
                control = new QGroupBox(text, dialog);
                // Put beneath its siblings, so that the frame doesn't cover controls placed inside
                // it.
                control->lower();
                break;
            case DialogItemKind::StaticText: {
                auto* label = new QLabel(text, dialog);
                label->setWordWrap(false);
                control = label;
                break;
            }
            case DialogItemKind::Edit:
            case DialogItemKind::PasswordEdit: {
                auto* edit = new QLineEdit(text, dialog);
                // A limit of 0 leaves the field's own maximum in place.
                if (item.limit > 0) edit->setMaxLength(item.limit);
                if (item.kind == DialogItemKind::PasswordEdit) edit->setEchoMode(QLineEdit::Password);
                control = edit;
                break;
            }
            case DialogItemKind::ListBox: {
                auto* list = new QListWidget(dialog);
                const int id = item.id;
                const auto send = [this, dialog, id](long information) {
                    WindowEvent e;
                    e.kind = static_cast<int>(EventKind::Control);
                    e.controlId = id;
                    e.controlInfo = information;
                    Dispatch(HandleOf(dialog), e);
                };
                // A click sends the row, counted from 0. A double click sends -2, which can't be
                // mistaken for a row or for the -1 of an empty selection.
                QObject::connect(list, &QListWidget::itemClicked, this,
                                 [list, send](QListWidgetItem*) { send(list->currentRow()); });
                QObject::connect(list, &QListWidget::itemDoubleClicked, this, [send](QListWidgetItem*) { send(-2); });
                control = list;
                break;
            }
            case DialogItemKind::DropDown: {
                auto* combo = new QComboBox(dialog);
                const int id = item.id;
                // The activated signal reports a choice by the user. Changes made through
                // SelectItem don't raise it.
                QObject::connect(combo, qOverload<int>(&QComboBox::activated), this, [this, dialog, id](int index) {
                    WindowEvent e;
                    e.kind = static_cast<int>(EventKind::Control);
                    e.controlId = id;
                    e.controlInfo = index;
                    Dispatch(HandleOf(dialog), e);
                });
                control = combo;
                break;
            }
            case DialogItemKind::Icon: {
                auto* label = new QLabel(dialog);
                // The item's text names the picture. A name not matched below shows the
                // information icon.
                QStyle::StandardPixmap kind = QStyle::SP_MessageBoxInformation;
                if (item.text == "stop")
                    kind = QStyle::SP_MessageBoxCritical;
                else if (item.text == "question")
                    kind = QStyle::SP_MessageBoxQuestion;
                else if (item.text == "exclamation")
                    kind = QStyle::SP_MessageBoxWarning;
                label->setPixmap(dialog->style()->standardIcon(kind).pixmap(32, 32));
                control = label;
                break;
            }
        }
        // A Dialog item after the first makes no control and is passed over.
        if (!control) continue;
        control->setGeometry(item.rect.left, item.rect.top, item.rect.Width(), item.rect.Height());
        control->setVisible(!item.hidden);
        control->setEnabled(!item.disabled);
        // Items with id 0 can't be addressed later. When an id occurs twice the first control
        // keeps it, though a click on the second still reports the same id.
        if (item.id != 0 && !native.controls.count(item.id)) native.controls[item.id] = control;
        // A static text's mnemonic moves the focus to the control after it.
        if (pendingLabel) {
            pendingLabel->setBuddy(control);
            pendingLabel = nullptr;
        }
        // A label needs a buddy for its mnemonic to work. With a text such as "&Name" it waits
        // here until the next control is made.
        if (item.kind == DialogItemKind::StaticText && item.text.find('&') != std::string::npos)
            pendingLabel = static_cast<QLabel*>(control);
    }
    return dialog;
}

// Opens either kind of dialog without showing it. The returned handle may already be marked
// destroyed, which both callers handle.
NativeWindow* QtWindowSystem::OpenDialog(const DialogDefinition& definition, ObjectBase* object, bool modal)
{
    // BuildDialog reads the first item without a check, so a definition that doesn't start with a
    // Dialog item is refused here.
    if (definition.items.empty() || definition.items.front().kind != DialogItemKind::Dialog) return nullptr;
    auto native = std::make_unique<NativeWindow>();
    NativeWindow* handle = native.get();
    // The controls exist before the Create event, so the create handler can fill and check them.
    QWidget* dialog = BuildDialog(definition, *handle);
    // Changed before the dialog is shown, since Qt applies modality at that point.
    if (!modal) static_cast<QDialog*>(dialog)->setModal(false);
    handle->widget = dialog;
    handle->object = object;
    if (modal) handle->ownsWidget = false;  // deleted by the modal loop once it has ended
    windows_[dialog] = std::move(native);
    dialog->installEventFilter(this);
    connect(dialog, &QObject::destroyed, this, &QtWindowSystem::OnWidgetDestroyed);

    WindowEvent create;
    create.kind = static_cast<int>(EventKind::Create);
    create.parent = dialogParent_ ? HandleOf(dialogParent_) : nullptr;
    Dispatch(handle, create);
    return handle;
}

// Returns when the dialog has ended. False means that it could not be opened; how the user ended
// it is not part of the result.
bool QtWindowSystem::RunModalDialog(const DialogDefinition& definition, ObjectBase* object)
{
    NativeWindow* handle = OpenDialog(definition, object, true);
    if (!handle) return false;
    QWidget* dialog = handle->widget;
    if (handle->destroyed) {
        // A modal dialog is not deleted by DestroyWindow, so it is done here. The destroyed signal
        // then frees the record.
        delete dialog;  // the dialog ended in its create handler
        return true;
    }

    // The window that had the keys gets them back when the dialog ends, as
    // its owner does on the desktop; with no window manager (or one that
    // activates nothing) no window would be active and keys would be lost.
    const QPointer<QWidget> owner = QApplication::activeWindow();
    QEventLoop loop;
    // Lets DestroyWindow stop this loop. It must be set before the loop runs, or the dialog could
    // end without releasing its caller.
    handle->modalLoop = &loop;
    modalStack_.push_back(handle);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    // Events are handled here until the dialog is destroyed. A dialog opened from this one runs
    // its own loop inside, and this one can't return before that has ended.
    loop.exec(QEventLoop::DialogExec);
    // Taken off the stack before the delete, because OnWidgetDestroyed keeps the records of
    // dialogs that are still on it.
    modalStack_.pop_back();
    QPointer<QWidget> ended = handle->widget;
    delete ended.data();  // its destroyed signal forgets the handle
    // Steps in only when no window is active, so a window that has taken the focus by itself keeps
    // it.
    if (owner && owner != dialog && !QApplication::activeWindow()) owner->activateWindow();
    return true;
}

WindowHandle QtWindowSystem::ShowModelessDialog(const DialogDefinition& definition, ObjectBase* object)
{
    NativeWindow* handle = OpenDialog(definition, object, false);
    // A dialog that ended in its create handler is not shown, and its handle must not reach the
    // caller.
    if (!handle || handle->destroyed) return nullptr;
    handle->widget->show();
    handle->widget->raise();
    return handle;
}

// Ends a window in a fixed order: mark, timers, Destroy event, unbinding, modal loop, widget. The
// record outlives the call and goes with the widget, so a handler further up the stack can still
// test its handle.
void QtWindowSystem::DestroyWindow(WindowHandle window)
{
    if (!window || window->destroyed) return;
    // Set first, so that a second call from the destroy handler returns at once and no further
    // events find the window.
    window->destroyed = true;
    for (auto& [id, qtTimer] : window->timers)
        if (window->widget) window->widget->killTimer(qtTimer);
    window->timers.clear();
    WindowEvent destroy;
    destroy.kind = static_cast<int>(EventKind::Destroy);
    DispatchWindowEvent(window, destroy);
    // A window object deletes itself in its destroy handler (and unbinds
    // itself); an object that lives on forgets the window here.
    if (window->object) {
        window->object->ForgetWindow();
        window->object = nullptr;
    }
    // Only asks the loop to stop. RunModalDialog continues after the current handlers have
    // returned.
    if (window->modalLoop) window->modalLoop->quit();
    if (window->widget) {
        window->widget->removeEventFilter(this);
        window->widget->hide();
        // Modal dialogs stop here hidden, as RunModalDialog deletes them itself.
        if (window->ownsWidget) {
            QWidget* outer = window->widget;
            if (auto* frame = qobject_cast<QMdiSubWindow*>(outer->parentWidget())) {
                // The window that was active before it takes the focus, as
                // when a window is closed (a slip gives it back to its table).
                QMdiArea* area = frame->mdiArea();
                // Read before the hide, which can itself change the active subwindow.
                const bool active = area && area->activeSubWindow() == frame;
                frame->hide();
                if (active) area->activatePreviousSubWindow();
                // The frame is deleted in place of the widget, which goes with it as its child.
                outer = frame;
            }
            // Deleted later, because this call often comes from one of the widget's own events.
            // Deleting at once would pull the widget from under the code that is still running.
            outer->deleteLater();
        }
    }
}

// Runs while the QObject is being destroyed, so the pointer serves as a key for the lookup and
// nothing is called on it.
void QtWindowSystem::OnWidgetDestroyed(QObject* widget)
{
    auto it = windows_.find(widget);
    if (it == windows_.end()) return;
    NativeWindow* window = it->second.get();
    // Reached without DestroyWindow when Qt deletes the widget, for instance together with its
    // parent. The object then gets its Destroy event here, and a waiting modal loop is stopped.
    if (!window->destroyed) {
        window->destroyed = true;
        WindowEvent destroy;
        destroy.kind = static_cast<int>(EventKind::Destroy);
        DispatchWindowEvent(window, destroy);
        if (window->object) window->object->ForgetWindow();
        if (window->modalLoop) window->modalLoop->quit();
    }
    // The handle stays valid while a modal loop still unwinds over it.
    if (std::find(modalStack_.begin(), modalStack_.end(), window) == modalStack_.end())
        windows_.erase(it);
    else
        window->widget = nullptr;
}

void QtWindowSystem::MoveWindow(WindowHandle window, EventRect rect)
{
    // Negative sizes from a reversed rectangle become 0.
    if (QWidget* w = WidgetOf(window))
        w->setGeometry(rect.left, rect.top, std::max(rect.Width(), 0), std::max(rect.Height(), 0));
}

EventRect QtWindowSystem::WindowRect(WindowHandle window) const
{
    const QWidget* w = WidgetOf(window);
    if (!w) return {};
    const QRect r = w->geometry();
    // Framework rectangles end one past the last pixel, while QRect::right() is the last pixel
    // itself. A window at 10 and 100 wide gives a right edge of 110, where QRect would say 109. A
    // null window gives an empty rectangle.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Gives the area in which a window is placed. For a top window that is in screen coordinates, for
// a child it starts at 0,0 in its parent, matching what MoveWindow expects for each.
EventRect QtWindowSystem::ParentClientRect(WindowHandle window) const
{
    const QWidget* w = WidgetOf(window);
    if (!w) return {};
    if (w->isWindow()) {
        // A top window is centred on its owner's frame, else on the screen.
        if (const QWidget* owner = w->parentWidget()) {
            const QRect r = owner->window()->geometry();
            return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        }
        const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
        // The fixed size serves when Qt reports no screen at all.
        const QRect r = screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
        return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
    // A widget that isn't a window has a parent, so no check is needed here.
    const QRect r = w->parentWidget()->rect();
    return {0, 0, r.width(), r.height()};
}

void QtWindowSystem::ShowWindow(WindowHandle window, bool show)
{
    if (QWidget* w = WidgetOf(window)) w->setVisible(show);
}

void QtWindowSystem::SetWindowTitle(WindowHandle window, const std::string& text)
{
    if (QWidget* w = WidgetOf(window)) w->setWindowTitle(FromAnsi(text));
}

void QtWindowSystem::FocusWindow(WindowHandle window)
{
    if (QWidget* w = WidgetOf(window)) {
        w->activateWindow();
        w->setFocus(Qt::OtherFocusReason);
    }
}

WindowHandle QtWindowSystem::FocusedWindow() const
{
    // The focus is often on a control without a record, so the search climbs until it meets a
    // registered window. A focused field in a dialog thus gives the dialog's handle.
    for (const QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (WindowHandle h = HandleOf(w)) return h;
    return nullptr;
}

QWidget* QtWindowSystem::Control(WindowHandle window, int id) const
{
    if (!window) return nullptr;
    auto it = window->controls.find(id);
    // The result is null for an unknown id and for a control that Qt has deleted. The control
    // methods below build on this: for such an id they do nothing or return an empty value.
    return it == window->controls.end() ? nullptr : it->second.data();
}

WindowHandle QtWindowSystem::ActiveModalDialog() const
{
    // Searched from the innermost dialog outwards. A destroyed one can still be on the stack while
    // its loop unwinds, and must not become the owner of a new dialog.
    for (auto it = modalStack_.rbegin(); it != modalStack_.rend(); ++it)
        if (!(*it)->destroyed) return *it;
    return nullptr;
}

void QtWindowSystem::SetControlText(WindowHandle window, int id, const std::string& text)
{
    QWidget* c = Control(window, id);
    const QString t = FromAnsi(text);
    // Tried class by class, as the id alone doesn't tell the kind of control. Push buttons, check
    // boxes and radio buttons share QAbstractButton. Text set here doesn't raise the event of
    // WatchEditChanges, which follows typing.
    if (auto* edit = qobject_cast<QLineEdit*>(c))
        edit->setText(t);
    else if (auto* label = qobject_cast<QLabel*>(c))
        label->setText(t);
    else if (auto* button = qobject_cast<QAbstractButton*>(c))
        button->setText(t);
    else if (auto* group = qobject_cast<QGroupBox*>(c))
        group->setTitle(t);
    else if (auto* combo = qobject_cast<QComboBox*>(c))
        combo->setCurrentText(t);
}

std::string QtWindowSystem::ControlText(WindowHandle window, int id) const
{
    const QWidget* c = Control(window, id);
    if (auto* edit = qobject_cast<const QLineEdit*>(c)) return ToAnsi(edit->text());
    if (auto* label = qobject_cast<const QLabel*>(c)) return ToAnsi(label->text());
    if (auto* button = qobject_cast<const QAbstractButton*>(c)) return ToAnsi(button->text());
    if (auto* group = qobject_cast<const QGroupBox*>(c)) return ToAnsi(group->title());
    if (auto* combo = qobject_cast<const QComboBox*>(c)) return ToAnsi(combo->currentText());
    if (auto* list = qobject_cast<const QListWidget*>(c))
        return list->currentItem() ? ToAnsi(list->currentItem()->text()) : std::string();
    return {};
}

void QtWindowSystem::SetControlChecked(WindowHandle window, int id, bool checked)
{
    if (auto* button = qobject_cast<QAbstractButton*>(Control(window, id))) {
        if (auto* group = button->group(); group && !checked && button->isChecked()) {
            // An exclusive group refuses to uncheck its checked button, so the rule is lifted for
            // a moment. Afterwards no button of the group is checked.
            group->setExclusive(false);
            button->setChecked(false);
            group->setExclusive(true);
        } else {
            button->setChecked(checked);
        }
    }
}

bool QtWindowSystem::IsControlChecked(WindowHandle window, int id) const
{
    auto* button = qobject_cast<const QAbstractButton*>(Control(window, id));
    return button && button->isChecked();
}

void QtWindowSystem::EnableControl(WindowHandle window, int id, bool enable)
{
    if (QWidget* c = Control(window, id)) c->setEnabled(enable);
}

void QtWindowSystem::FocusControl(WindowHandle window, int id)
{
    if (QWidget* c = Control(window, id)) c->setFocus(Qt::OtherFocusReason);
}

void QtWindowSystem::Beep()
{
    QApplication::beep();
}

void QtWindowSystem::ShowControl(WindowHandle window, int id, bool show)
{
    if (QWidget* c = Control(window, id)) c->setVisible(show);
}

void QtWindowSystem::SetControlItems(WindowHandle window, int id, const std::vector<std::string>& items)
{
    QWidget* c = Control(window, id);
    if (auto* list = qobject_cast<QListWidget*>(c)) {
        // Signals are blocked during the refill, so that listeners don't see the half-built list.
        // The blocker ends with this scope.
        const QSignalBlocker quiet(list);
        list->clear();
        for (const std::string& item : items) list->addItem(FromAnsi(item));
    } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
        const QSignalBlocker quiet(combo);
        combo->clear();
        for (const std::string& item : items) combo->addItem(FromAnsi(item));
        // A combo box selects its first item by itself when it is filled. The selection is
        // removed, so that SelectedItem gives -1 until something is chosen.
        combo->setCurrentIndex(-1);
    }
}

// Sends a Control event with kEditChanged for each edit by the user. Every call adds a connection,
// so call it once per field; a second call would send each change twice.
void QtWindowSystem::WatchEditChanges(WindowHandle window, int id)
{
    auto* edit = qobject_cast<QLineEdit*>(Control(window, id));
    if (!edit) return;
    QWidget* dialog = WidgetOf(window);
    QObject::connect(edit, &QLineEdit::textEdited, this, [this, dialog, id](const QString&) {
        WindowEvent e;
        e.kind = static_cast<int>(EventKind::Control);
        e.controlId = id;
        e.controlInfo = WindowSystem::kEditChanged;
        Dispatch(HandleOf(dialog), e);
    });
}

int QtWindowSystem::SelectedItem(WindowHandle window, int id) const
{
    const QWidget* c = Control(window, id);
    if (auto* list = qobject_cast<const QListWidget*>(c)) return list->currentRow();
    if (auto* combo = qobject_cast<const QComboBox*>(c)) return combo->currentIndex();
    // The same -1 as for a list or combo box without a selection.
    return -1;
}

void QtWindowSystem::SelectItem(WindowHandle window, int id, int index)
{
    QWidget* c = Control(window, id);
    if (auto* list = qobject_cast<QListWidget*>(c)) {
        // Blocked so that a selection made by the program isn't reported as a change. An index of
        // -1 clears the selection.
        const QSignalBlocker quiet(list);
        list->setCurrentRow(index);
    } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(index);
    }
}

void QtWindowSystem::StartTimer(WindowHandle window, int id, int milliseconds)
{
    QWidget* w = WidgetOf(window);
    if (!w) return;
    // Restarting an id replaces its timer. Without the stop the old Qt timer would tick on, with
    // no entry left to end it by.
    StopTimer(window, id);
    // The framework's ids are its own and Qt assigns others. The map joins the two, and
    // eventFilter uses it to translate a tick back.
    window->timers[id] = w->startTimer(milliseconds);
}

void QtWindowSystem::StopTimer(WindowHandle window, int id)
{
    if (!window) return;
    auto it = window->timers.find(id);
    if (it == window->timers.end()) return;
    if (window->widget) window->widget->killTimer(it->second);
    window->timers.erase(it);
}

void QtWindowSystem::PostUserEvent(WindowHandle window, int number, long data)
{
    // Qt takes ownership of the event and delivers it from the event loop, so the handler never
    // runs inside this call. Without a widget nothing is posted.
    if (QWidget* w = WidgetOf(window)) QCoreApplication::postEvent(w, new UserEvent(number, data));
}

bool QtWindowSystem::IsUserInputWaiting() const
{
    // Qt keeps no queue that can be inspected without taking events out of
    // it, so the test lets the event loop run once with a filter that holds
    // back every event (timer ticks are skipped) and notes user input among
    // them. The held events go back into the queue in their order: nothing
    // is lost and no window handler of the program runs during the test
    // (the few events of Qt's own that cannot be held are in eventFilter).
    if (checkingInput_) return false;
    checkingInput_ = true;
    inputSeen_ = false;
    // On the application object the filter sees the events of every object in this thread, before
    // the filters of the single widgets.
    qApp->installEventFilter(const_cast<QtWindowSystem*>(this));
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    qApp->removeEventFilter(const_cast<QtWindowSystem*>(this));
    // Cleared before the events go back, so that they are handled in the usual way at their next
    // delivery.
    checkingInput_ = false;
    std::vector<std::pair<QPointer<QObject>, QEvent*>> held;
    // The list is emptied into a local one first, so the next test starts with nothing held.
    held.swap(deferred_);
    for (auto& [receiver, event] : held) {
        // Posting hands the event over to Qt. If the receiver has been destroyed meanwhile there
        // is nobody to take it, and it is freed here.
        if (receiver)
            QCoreApplication::postEvent(receiver, event);
        else
            delete event;
    }
    return inputSeen_;
}

// Reports focus per window, not per control. Each side is traced up to the nearest registered
// window, and moving between two fields of one dialog gives the same handle twice and sends
// nothing.
void QtWindowSystem::OnFocusChanged(QWidget* old, QWidget* now)
{
    WindowHandle lost = nullptr;
    WindowHandle gained = nullptr;
    for (const QWidget* w = old; w && !lost; w = w->parentWidget()) lost = HandleOf(w);
    for (const QWidget* w = now; w && !gained; w = w->parentWidget()) gained = HandleOf(w);
    if (lost == gained) return;
    // The loss is reported before the gain, so the old window can finish its work first.
    if (lost) {
        WindowEvent e;
        e.kind = static_cast<int>(EventKind::Focus);
        e.gained = false;
        Dispatch(lost, e);
    }
    if (gained) {
        WindowEvent e;
        e.kind = static_cast<int>(EventKind::Focus);
        e.gained = true;
        Dispatch(gained, e);
    }
}

// Works in three stages: close events of document frames, the hold-back during the input test, and
// the translation for registered windows. Returning true keeps the event from the widget; false
// lets Qt handle it as well.
bool QtWindowSystem::eventFilter(QObject* watched, QEvent* event)
{
    // The frame has no record, so its close is passed to the window inside. During the input test
    // it is skipped here and held back like the rest.
    if (!checkingInput_ && event->type() == QEvent::Close) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(watched)) {
            if (WindowHandle inner = HandleOf(frame->widget())) {
                event->ignore();
                WindowEvent e;
                e.kind = static_cast<int>(EventKind::Close);
                Dispatch(inner, e);
                return true;
            }
            // A frame whose content isn't registered closes in Qt's own way.
            return false;
        }
    }
    if (checkingInput_) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Timer) return true;  // a periodic tick may be skipped; it comes again
        if (IsUserInput(type)) inputSeen_ = true;
        // Every event is held back, paint and resize included: the check
        // only looks at the queue, and no handler runs in the middle of a
        // recalculation. A held event goes back as a copy, since Qt
        // deletes the one it delivers.
        if (std::unique_ptr<QEvent> copy = WholeCopyOf(*event)) {
            // The copy now belongs to deferred_, until it is posted again or deleted.
            deferred_.emplace_back(watched, copy.release());
            return true;
        }
        // Qt's own events without a public class (a deferred update of a
        // region, a queued call) cannot be copied: a copy would be a bare
        // event of their type without their data. They are Qt's
        // bookkeeping and go on now; what they start (a repaint) is only
        // posted, and runs after the check.
        return false;
    }
    auto it = windows_.find(watched);
    // Frames and other unregistered objects pass through untouched, and so does a window that has
    // been destroyed.
    if (it == windows_.end() || it->second->destroyed) return false;
    WindowHandle handle = it->second.get();
    WindowEvent e;
    switch (event->type()) {
        case QEvent::Resize: {
            const auto* resize = static_cast<QResizeEvent*>(event);
            e.kind = static_cast<int>(EventKind::Size);
            e.width = resize->size().width();
            e.height = resize->size().height();
            Dispatch(handle, e);
            // Passed on, since Qt still has its own work to do for the new size.
            return false;
        }
        case QEvent::Paint: {
            const QRect r = static_cast<QPaintEvent*>(event)->rect();
            e.kind = static_cast<int>(EventKind::Update);
            // Turned into the form that ends one past the last pixel, as in WindowRect.
            e.rect = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
            Dispatch(handle, e);
            return false;
        }
        case QEvent::Close:
            if (qobject_cast<QDialog*>(static_cast<QWidget*>(watched)))
                return false;  // the dialog's own close handler reports it
            // The close is only a request. The window stays until its handler calls DestroyWindow.
            event->ignore();
            e.kind = static_cast<int>(EventKind::Close);
            Dispatch(handle, e);
            return true;
        case QEvent::Wheel: {
            // The wheel works the window's own scroll bars, as their arrows
            // do: the desktop's lines per notch, down for a notch towards
            // the user; a window without such a bar lets the wheel go on.
            auto* bars = static_cast<QWidget*>(watched);
            const auto* wheel = static_cast<QWheelEvent*>(event);
            const QPoint delta = wheel->angleDelta();
            const bool vertical = std::abs(delta.y()) >= std::abs(delta.x());
            const QScrollBar* bar = bars->findChild<QScrollBar*>(
                vertical ? QStringLiteral("VerticalBar") : QStringLiteral("HorizontalBar"), Qt::FindDirectChildrenOnly);
            // The bars are found by object name among the direct children, so a bar that belongs
            // to a child window isn't used.
            if (!bar || bar->isHidden()) return false;
            // A notch is 120 units. One notch towards the user is -120, and with three lines per
            // notch that makes -3: action 2 is sent three times. A positive count sends action 1.
            const int steps = (vertical ? delta.y() : delta.x()) / 120 * QApplication::wheelScrollLines();
            e.kind = static_cast<int>(vertical ? EventKind::VScroll : EventKind::HScroll);
            e.scrollAction = steps > 0 ? 1 : 2;
            // A scroll handler may destroy the window, so the mark is tested before each step. The
            // record can still be read, because the widget is deleted later.
            for (int i = 0; i < std::abs(steps) && !handle->destroyed; ++i) Dispatch(handle, e);
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            e.kind = static_cast<int>(event->type() == QEvent::MouseButtonPress     ? EventKind::MouseDown
                                      : event->type() == QEvent::MouseButtonRelease ? EventKind::MouseUp
                                      : event->type() == QEvent::MouseMove          ? EventKind::MouseMove
                                                                                    : EventKind::MouseDouble);
            // The position is relative to the window, with fractions of a pixel dropped.
            e.point = {static_cast<int>(mouse->position().x()), static_cast<int>(mouse->position().y())};
            e.shift = mouse->modifiers() & Qt::ShiftModifier;
            e.control = mouse->modifiers() & Qt::ControlModifier;
            e.button = ButtonNumber(mouse->button());
            Dispatch(handle, e);
            // Not consumed, so that Qt can still do its own part, such as giving the focus on a
            // click.
            return false;
        }
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            e.kind = static_cast<int>(EventKind::Char);
            e.character = CharacterOf(*key);
            e.shift = key->modifiers() & Qt::ShiftModifier;
            e.control = key->modifiers() & Qt::ControlModifier;
            // Keys without a character, such as Shift alone, are left to Qt.
            if (e.character == 0) return false;
            Dispatch(handle, e);
            // A window that keeps its keys passes none on to its parent.
            return watched->property("quillonOwnKeys").toBool();
        }
        case QEvent::Timer: {
            const int qtTimer = static_cast<QTimerEvent*>(event)->timerId();
            // The tick carries Qt's number, so the framework's id is searched by value. A timer
            // not in the map belongs to the widget itself and goes on to it.
            for (const auto& [id, running] : handle->timers) {
                if (running == qtTimer) {
                    e.kind = static_cast<int>(EventKind::Timer);
                    e.timerId = id;
                    Dispatch(handle, e);
                    // Leaves the loop at once: the handler may have started or stopped timers, and
                    // the map being walked may have changed.
                    return true;
                }
            }
            return false;
        }
        default:
            break;
    }
    if (event->type() == kUserEventType) {
        const auto* user = static_cast<UserEvent*>(event);
        e.kind = static_cast<int>(EventKind::User);
        e.userNumber = user->number;
        e.userData = user->data;
        Dispatch(handle, e);
        // Consumed here, as the widget has no use for the framework's event type.
        return true;
    }
    return false;
}

}  // namespace quillon
