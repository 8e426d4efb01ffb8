// The window system over Qt Widgets: native windows bound to framework
// objects, the translation of Qt events into the framework's events, modal
// dialogs built from dialog definitions, controls by id, timers, user
// events and the input-waiting test. Private to platform/ and app/.
#pragma once

#include <QMdiArea>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

#include "core/ui/window_system.h"

class QEventLoop;
class QKeyEvent;
class QMdiArea;

namespace quillon {

// The framework's character code of a key press: its character, or the
// code of a key without one (Tab, Enter, arrows, pages, F1 to F12); 0 none.
int CharacterOf(const QKeyEvent& key);

// What the window system keeps per window.
struct NativeWindow {
    QPointer<QWidget> widget;
    ObjectBase* object = nullptr;
    std::map<int, QPointer<QWidget>> controls;  // dialog controls by id
    std::map<int, int> timers;                  // framework id -> Qt timer id
    QEventLoop* modalLoop = nullptr;
    bool destroyed = false;
    bool ownsWidget = true;  // false for windows the caller keeps (the frame)
};

class QtWindowSystem final : public QObject, public WindowSystem {
    Q_OBJECT
public:
    QtWindowSystem();
    ~QtWindowSystem() override;

    // Makes a native window for a widget the caller built (frame, views)
    // and binds the object to it. Qt events of the widget reach the object
    // through the dispatcher from now on; the create event is sent.
    WindowHandle AdoptWidget(QWidget* widget, ObjectBase* object, bool ownsWidget);
    [[nodiscard]] WindowHandle HandleOf(const QWidget* widget) const;
    [[nodiscard]] QWidget* WidgetOf(WindowHandle window) const;
    // The widget a modal dialog is centred on and owned by (the frame).
    void SetDialogParent(QWidget* parent) { dialogParent_ = parent; }
    [[nodiscard]] QWidget* DialogParent() const { return dialogParent_; }

    // The frame's document area, where document windows open.
    void SetDocumentArea(QMdiArea* area) { documentArea_ = area; }

    // WindowSystem
    WindowHandle CreateObjectWindow(WindowKind kind, EventRect rect, const std::string& title, WindowHandle parent,
                                    ObjectBase* object) override;
    ObjectBase* ObjectOf(WindowHandle window) const override;
    void BindObject(WindowHandle window, ObjectBase* object) override;
    bool RunModalDialog(const DialogDefinition& definition, ObjectBase* object) override;
    void DestroyWindow(WindowHandle window) override;
    void MoveWindow(WindowHandle window, EventRect rect) override;
    EventRect WindowRect(WindowHandle window) const override;
    EventRect ParentClientRect(WindowHandle window) const override;
    void ShowWindow(WindowHandle window, bool show) override;
    void SetWindowTitle(WindowHandle window, const std::string& text) override;
    void FocusWindow(WindowHandle window) override;
    WindowHandle FocusedWindow() const override;
    void SetControlText(WindowHandle window, int id, const std::string& text) override;
    std::string ControlText(WindowHandle window, int id) const override;
    void SetControlChecked(WindowHandle window, int id, bool checked) override;
    bool IsControlChecked(WindowHandle window, int id) const override;
    void EnableControl(WindowHandle window, int id, bool enable) override;
    void FocusControl(WindowHandle window, int id) override;
    void Beep() override;
    void ShowControl(WindowHandle window, int id, bool show) override;
    void SetControlItems(WindowHandle window, int id, const std::vector<std::string>& items) override;
    int SelectedItem(WindowHandle window, int id) const override;
    void WatchEditChanges(WindowHandle window, int id) override;
    void SelectItem(WindowHandle window, int id, int index) override;
    void StartTimer(WindowHandle window, int id, int milliseconds) override;
    void StopTimer(WindowHandle window, int id) override;
    void PostUserEvent(WindowHandle window, int number, long data) override;
    bool IsUserInputWaiting() const override;

    // Builds the dialog from its definition as a modeless window bound to
    // the object (create event sent, then shown); it lives until its
    // window is destroyed. Null when it could not be built.
    WindowHandle ShowModelessDialog(const DialogDefinition& definition, ObjectBase* object);

    // The control of a dialog window by id (tests and dialogs that fill lists).
    [[nodiscard]] QWidget* Control(WindowHandle window, int id) const;
    // The native window of the dialog now shown modally; null when none.
    [[nodiscard]] WindowHandle ActiveModalDialog() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Dispatch(WindowHandle window, WindowEvent event);
    void OnFocusChanged(QWidget* old, QWidget* now);
    void OnWidgetDestroyed(QObject* widget);
    QWidget* BuildDialog(const DialogDefinition& definition, NativeWindow& native);
    // The dialog built, registered and sent its Create event; nothing for a
    // definition that is not a dialog. The handle is marked destroyed when
    // the dialog ended in its create handler.
    NativeWindow* OpenDialog(const DialogDefinition& definition, ObjectBase* object, bool modal);

    std::map<const QObject*, std::unique_ptr<NativeWindow>> windows_;
    std::vector<NativeWindow*> modalStack_;
    QPointer<QWidget> dialogParent_;
    QPointer<QMdiArea> documentArea_;
    // The input test's deferred events, put back into the queue afterwards.
    mutable bool checkingInput_ = false;
    mutable bool inputSeen_ = false;
    mutable std::vector<std::pair<QPointer<QObject>, QEvent*>> deferred_;
};

}  // namespace quillon
