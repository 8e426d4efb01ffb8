// Drop-down lists and modeless dialogs over Qt: a QComboBox registered as a
// control of the window, whose activation is sent to the window's object.
#include "platform/window_controls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include "platform/qt_text.h"
#include "platform/qt_window_system.h"

namespace quillon {
namespace {

// Gives views drop-down lists, edit notifications and modeless dialogs through window handles and
// control ids. Each function first asks for the Qt window system, and without it, or without the
// widget or control, does nothing or returns an empty result. A list is created and registered
// under its id, later found again by that id, and filled or selected with its signals blocked.
// User actions travel the other way, from a Qt signal to a control event for the window's object.
QtWindowSystem* System()
{
    return dynamic_cast<QtWindowSystem*>(GetWindowSystem());
}

QComboBox* ComboOf(WindowHandle window, int id)
{
    QtWindowSystem* system = System();
    // An id that belongs to another kind of control also gives null.
    return system && window ? qobject_cast<QComboBox*>(system->Control(window, id)) : nullptr;
}

// A choice by the user goes to the object of the window the list is in.
void Connect(QComboBox* combo, WindowHandle window, int id)
{
    // Filling a list connects it again each time, which also covers lists not created here. The
    // mark keeps one connection, since a second would send every choice twice.
    if (combo->property("quillonConnected").toBool()) return;
    combo->setProperty("quillonConnected", true);
    QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo, [window, id, combo](int line) {
        QtWindowSystem* system = System();
        // The handle and id were captured earlier, so both are checked again: the event goes out
        // only if this id still means this very list.
        if (!system || !system->WidgetOf(window) || system->Control(window, id) != combo) return;
        WindowEvent e;
        e.kind = static_cast<int>(EventKind::Control);
        e.controlId = id;
        e.controlInfo = line;
        DispatchWindowEvent(window, e);
    });
}

}  // namespace

bool AddDropDownList(WindowHandle window, int id, EventRect rect)
{
    QtWindowSystem* system = System();
    QWidget* widget = system ? system->WidgetOf(window) : nullptr;
    if (!widget) return false;
    auto* combo = new QComboBox(widget);
    combo->setObjectName(QStringLiteral("DropDown%1").arg(id));
    // The rectangle includes the drop height, so the closed list takes at most its natural height:
    // 100 with a hint of 24 gives 24.
    combo->setGeometry(rect.left, rect.top, rect.Width(), std::min(rect.Height(), combo->sizeHint().height()));
    combo->setFocusPolicy(Qt::ClickFocus);
    // Qt does not show a child by itself when its parent is already visible.
    combo->show();
    window->controls[id] = combo;
    Connect(combo, window, id);
    return true;
}

void SetDropDownLines(WindowHandle window, int id, const std::vector<std::string>& lines)
{
    QComboBox* combo = ComboOf(window, id);
    if (!combo) return;
    Connect(combo, window, id);
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (const std::string& line : lines) combo->addItem(FromAnsi(line));
    // Adding the first line to an empty list selects it, so the choice is cleared afterwards.
    combo->setCurrentIndex(-1);
}

void SelectDropDownLine(WindowHandle window, int id, int line)
{
    if (QComboBox* combo = ComboOf(window, id)) {
        const QSignalBlocker quiet(combo);
        // With three lines, 2 selects the last; 3 or a negative number clears the choice.
        combo->setCurrentIndex(line >= 0 && line < combo->count() ? line : -1);
    }
}

int SelectedDropDownLine(WindowHandle window, int id)
{
    QComboBox* combo = ComboOf(window, id);
    return combo ? combo->currentIndex() : -1;
}

std::vector<std::string> DropDownLines(WindowHandle window, int id)
{
    std::vector<std::string> lines;
    if (QComboBox* combo = ComboOf(window, id))
        for (int i = 0; i < combo->count(); ++i) lines.push_back(ToAnsi(combo->itemText(i)));
    return lines;
}

void WatchEditControl(WindowHandle window, int id)
{
    QtWindowSystem* system = System();
    auto* edit = system && window ? qobject_cast<QLineEdit*>(system->Control(window, id)) : nullptr;
    if (!edit) return;
    // This signal comes from the user's editing, not from text set by the program. Each call adds
    // a connection, so watch a control once.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [window, id, edit] {
        QtWindowSystem* now = System();
        if (!now || !now->WidgetOf(window) || now->Control(window, id) != edit) return;
        WindowEvent e;
        e.kind = static_cast<int>(EventKind::Control);
        e.controlId = id;
        DispatchWindowEvent(window, e);
    });
}

void KeepOwnKeys(WindowHandle window)
{
    QtWindowSystem* system = System();
    if (QWidget* widget = system ? system->WidgetOf(window) : nullptr) widget->setProperty("quillonOwnKeys", true);
}

WindowHandle ShowModelessDialog(const DialogDefinition& definition, ObjectBase* object)
{
    QtWindowSystem* system = System();
    return system ? system->ShowModelessDialog(definition, object) : nullptr;
}

void RaiseWindow(WindowHandle window)
{
    QtWindowSystem* system = System();
    if (QWidget* widget = system ? system->WidgetOf(window) : nullptr) {
        widget->raise();
        // Raising changes only the stacking order; activation asks for the keyboard focus as well.
        widget->activateWindow();
    }
}

}  // namespace quillon
