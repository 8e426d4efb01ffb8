// The services of the window system that the window-object framework, the
// application object and the dialogs use: windows bound to objects, modal
// dialogs built from definitions, controls by id, focus, timers and the
// "user input is waiting" test. The platform layer implements it over Qt;
// this header has no Qt and no implementation.
#pragma once

#include <string>
#include <vector>

#include "core/ui/window_object.h"

namespace quillon {

// Kinds of windows the framework creates.
enum class WindowKind {
    Document,  // a child window of the frame's document area, with a title bar
    Child,     // a plain child window of its parent
    TopLevel,  // a window of its own on the desktop
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // Creates a window of the kind, binds the object to it and sends it the
    // create event; the window is shown. Null when it cannot be created
    // (the object then stays without a window).
    virtual WindowHandle CreateObjectWindow(WindowKind kind, EventRect rect, const std::string& title,
                                            WindowHandle parent, ObjectBase* object) = 0;

    // The object bound to a window; null for none or a window of no object.
    [[nodiscard]] virtual ObjectBase* ObjectOf(WindowHandle window) const = 0;
    // Binds an object to an existing window (its events go to the object).
    virtual void BindObject(WindowHandle window, ObjectBase* object) = 0;

    // Builds the dialog from its definition, binds it to the object, sends
    // it the create event and runs it modally until its window is
    // destroyed. Returns false when the dialog could not be created.
    virtual bool RunModalDialog(const DialogDefinition& definition, ObjectBase* object) = 0;

    // Destroys a window: the object receives the destroy event first.
    virtual void DestroyWindow(WindowHandle window) = 0;

    virtual void MoveWindow(WindowHandle window, EventRect rect) = 0;
    [[nodiscard]] virtual EventRect WindowRect(WindowHandle window) const = 0;
    // The client rectangle of the window's parent (the screen for a top window).
    [[nodiscard]] virtual EventRect ParentClientRect(WindowHandle window) const = 0;
    virtual void ShowWindow(WindowHandle window, bool show) = 0;
    virtual void SetWindowTitle(WindowHandle window, const std::string& text) = 0;
    virtual void FocusWindow(WindowHandle window) = 0;
    [[nodiscard]] virtual WindowHandle FocusedWindow() const = 0;

    // Controls of a dialog window, addressed by id; unknown ids do nothing.
    virtual void SetControlText(WindowHandle window, int id, const std::string& text) = 0;
    [[nodiscard]] virtual std::string ControlText(WindowHandle window, int id) const = 0;
    virtual void SetControlChecked(WindowHandle window, int id, bool checked) = 0;
    [[nodiscard]] virtual bool IsControlChecked(WindowHandle window, int id) const = 0;
    virtual void EnableControl(WindowHandle window, int id, bool enable) = 0;
    virtual void FocusControl(WindowHandle window, int id) = 0;
    virtual void ShowControl(WindowHandle window, int id, bool show) { (void)window, (void)id, (void)show; }
    // The warning sound of a refused entry.
    virtual void Beep() {}
    // The entries of a list box or drop-down; a change of the chosen entry
    // by the user reaches the dialog as a control event of the list with
    // the entry's index as its information (a double click: -2).
    virtual void SetControlItems(WindowHandle window, int id, const std::vector<std::string>& items)
    {
        (void)window, (void)id, (void)items;
    }
    // From now on a change the user makes in the edit reaches the dialog as
    // a control event of the edit with the information kEditChanged.
    virtual void WatchEditChanges(WindowHandle window, int id) { (void)window, (void)id; }
    static constexpr long kEditChanged = -3;
    // The chosen entry, -1 for none; selecting sends no event.
    [[nodiscard]] virtual int SelectedItem(WindowHandle window, int id) const { return (void)window, (void)id, -1; }
    virtual void SelectItem(WindowHandle window, int id, int index) { (void)window, (void)id, (void)index; }

    // Timers: a timer event with the id every period until stopped.
    virtual void StartTimer(WindowHandle window, int id, int milliseconds) = 0;
    virtual void StopTimer(WindowHandle window, int id) = 0;

    // Queues a user event to the window's object.
    virtual void PostUserEvent(WindowHandle window, int number, long data) = 0;

    // Whether a key press, mouse-button press, focus change or close
    // request waits in the queue. Removes nothing and never blocks.
    [[nodiscard]] virtual bool IsUserInputWaiting() const = 0;
};

// The program-wide window system; null until the platform layer sets it.
void SetWindowSystem(WindowSystem* system);
[[nodiscard]] WindowSystem* GetWindowSystem();

}  // namespace quillon
